/*
 * Scales std::clock to milliseconds, multiplying before dividing to keep fractions of seconds.
 */
#include "core/clock.h"

#include <ctime>

namespace vintaro_core {

std::int64_t processMillis() {
    return static_cast<std::int64_t>(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

}  // namespace vintaro_core
