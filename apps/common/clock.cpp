/*
 * Scales std::clock ticks to milliseconds in 64 bits, dropping the fraction.
 */
#include "apps/common/clock.h"

#include <ctime>

namespace vtr::app {

std::int64_t processMillis() {
    return static_cast<std::int64_t>(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

}  // namespace vtr::app
