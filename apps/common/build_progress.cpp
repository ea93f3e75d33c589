#include "apps/common/build_progress.h"

#include <chrono>
#include <cstdio>
#include <ostream>

namespace vtr::app {

namespace {

constexpr double kRedrawSeconds = 0.25;
constexpr int kBarWidth = 30;

}  // namespace

BuildProgress::BuildProgress(std::ostream& err, std::string program, std::string file,
                             WallClock clock)
    : err_(err),
      program_(std::move(program)),
      file_(std::move(file)),
      clock_(std::move(clock)),
      start_(clock_()) {}

BuildProgress::~BuildProgress() {
    if (!drawn_) return;
    // Blanks the longest line drawn, then returns to its start.
    const std::size_t width = program_.size() + file_.size() + kBarWidth + 64;
    err_ << '\r' << std::string(width, ' ') << '\r' << std::flush;
}

double BuildProgress::steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BuildProgress::update(double done) {
    const double now = clock_();
    if (drawn_ && now - lastDrawn_ < kRedrawSeconds) return;
    lastDrawn_ = now;
    const int filled = static_cast<int>(done * kBarWidth);
    char figures[64];
    std::snprintf(figures, sizeof figures, "] %3.0f%%  %.0f s", done * 100, now - start_);
    err_ << '\r' << program_ << ": building the lengths table " << file_ << " ["
         << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << figures << std::flush;
    drawn_ = true;
}

}  // namespace vtr::app
