// Uniform random scrambles, drawn exactly as the statistics program draws them, so that a seed
// names the same scrambles in every program and interface. One object belongs to one thread.
#pragma once

#include <vintaro/puzzle.h>

#include <cstdint>
#include <memory>

namespace vtr {

// MT19937 seeded with `seed`; each dial takes the next output's share of 2^32 in twelfths, the
// four outputs above 12 twelfths drawn again.
class ScrambleDraws {
  public:
    explicit ScrambleDraws(std::uint32_t seed);
    ~ScrambleDraws();
    ScrambleDraws(ScrambleDraws&&) noexcept;
    ScrambleDraws& operator=(ScrambleDraws&&) noexcept;
    Scramble next();

  private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace vtr
