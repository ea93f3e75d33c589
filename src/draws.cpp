/*
 * Hands out seeded MT19937 scrambles one at a time, keeping the engine behind a pointer that is
 * null once the object has been moved from.
 */
#include <vintaro/draws.h>

#include <random>
#include <stdexcept>

#include "src/draw.h"
#include "src/messages.h"

namespace vtr {

struct ScrambleDraws::Engine {
    std::mt19937 mt;
};

ScrambleDraws::ScrambleDraws(std::uint32_t seed) : engine_(new Engine{std::mt19937(seed)}) {}
ScrambleDraws::~ScrambleDraws() = default;
ScrambleDraws::ScrambleDraws(ScrambleDraws&&) noexcept = default;
ScrambleDraws& ScrambleDraws::operator=(ScrambleDraws&&) noexcept = default;

Scramble ScrambleDraws::next() {
    // Checked first because the next line dereferences the pointer.
    if (!engine_) throw std::logic_error(detail::message::movedFromDraws());
    return detail::drawScramble(engine_->mt);
}

}  // namespace vtr
