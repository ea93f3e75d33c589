// The puzzle's symmetries and the classes of cosets they make.
//
// The symmetries (turns and reflections of the faces, the exchange of the two faces, negation of
// every dial) keep optimal lengths and map cosets onto cosets; CosetClasses lists the classes of
// cosets they make, which is all a census of every position needs to compute.
//
// Nothing here prints or ends the process. Everything here may be shared between threads.
#pragma once

#include <vintaro/coset.h>
#include <vintaro/puzzle.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vtr {

// A symmetry of the puzzle: dial i of the image is sign[i] times dial source[i] of the original
// (mod 12). It maps each move slot's moves onto one slot's moves, so positions keep their optimal
// lengths, and cosets map onto cosets.
struct Symmetry {
    std::array<int, kDialCount> source{};
    std::array<int, kDialCount> sign{};

    Scramble operator()(const Scramble& scramble) const;
    Coset operator()(const Coset& coset) const;
    friend bool operator==(const Symmetry&, const Symmetry&) = default;
};

// Every symmetry, found from the move slots alone: each signed permutation of the dials that
// maps the set of the slots' moves onto itself. The identity comes first.
const std::vector<Symmetry>& symmetries();

// The classes of cosets under the symmetries, in a fixed order: by their representative, the
// coset of smallest number in the class, ascending.
class CosetClasses {
  public:
    // Enumerates the classes (a fraction of a second).
    CosetClasses();
    ~CosetClasses();
    CosetClasses(CosetClasses&&) noexcept;
    CosetClasses& operator=(CosetClasses&&) noexcept;

    struct Class {
        Coset representative{};
        int size = 0;  // cosets in the class
        friend bool operator==(const Class&, const Class&) = default;
    };

    // The number of classes.
    std::uint64_t count() const;
    // The classes with numbers in [first, end), in order. std::invalid_argument unless
    // first <= end <= count().
    std::vector<Class> range(std::uint64_t first, std::uint64_t end) const;
    // How many cosets those classes hold, their sizes added up; the same arguments.
    std::uint64_t cosets(std::uint64_t first, std::uint64_t end) const;

  private:
    struct Index;
    std::unique_ptr<Index> index_;
};

}  // namespace vtr
