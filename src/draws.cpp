#include <vintaro/draws.h>

#include <random>

#include "src/draw.h"

namespace vtr {

struct ScrambleDraws::Engine {
    std::mt19937 mt;
};

ScrambleDraws::ScrambleDraws(std::uint32_t seed) : engine_(new Engine{std::mt19937(seed)}) {}
ScrambleDraws::~ScrambleDraws() = default;
ScrambleDraws::ScrambleDraws(ScrambleDraws&&) noexcept = default;
ScrambleDraws& ScrambleDraws::operator=(ScrambleDraws&&) noexcept = default;

Scramble ScrambleDraws::next() {
    return detail::drawScramble(engine_->mt);
}

}  // namespace vtr
