// What src/kernels_body.h uses, included by each level's source before its target region, so
// that the standard library and the shared headers are compiled for the baseline only.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "src/constants.h"
#include "src/isa.h"
#include "src/kernels.h"
#include "src/lanes/lanes.h"
