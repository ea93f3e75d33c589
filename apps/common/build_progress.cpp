#include "apps/common/build_progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>

namespace vtr::app {

namespace {

constexpr double kRedrawSeconds = 0.25;
constexpr int kBarWidth = 30;
// The time left is that of the rate over this much of the recent past...
constexpr double kWindowSeconds = 30;
// ...and not said before this much: the first frames would make it up.
constexpr double kLeastSeconds = 2;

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
    const std::size_t width =
        program_.size() + file_.size() + kBarWidth + 64 + (longestStage_ ? longestStage_ + 2 : 0);
    err_ << '\r' << std::string(width, ' ') << '\r' << std::flush;
}

double BuildProgress::steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BuildProgress::update(double done) {
    const double now = clock_();
    lastDone_ = done;
    if (drawn_ && now - lastDrawn_ < kRedrawSeconds) return;
    draw(now, done);
}

void BuildProgress::stage(std::string words) {
    stage_ = std::move(words);
    longestStage_ = std::max(longestStage_, stage_.size());
    draw(clock_(), lastDone_);
}

void BuildProgress::draw(double now, double done) {
    lastDrawn_ = now;
    marks_.emplace_back(now, done);
    // Keep one mark at or before the window's start, so that the window is always full.
    while (marks_.size() > 2 && now - marks_[1].first >= kWindowSeconds) marks_.pop_front();
    const auto [then, before] = marks_.front();
    const int filled = static_cast<int>(done * kBarWidth);
    char figures[64];
    if (now - start_ >= kLeastSeconds && done > before && done < 1) {
        std::snprintf(figures, sizeof figures, "] %3.0f%%  %.0f s, %.0f s left", done * 100,
                      now - start_, (1 - done) * (now - then) / (done - before));
    } else {
        std::snprintf(figures, sizeof figures, "] %3.0f%%  %.0f s", done * 100, now - start_);
    }
    err_ << '\r' << program_ << ": building the lengths table " << file_
         << (stage_.empty() ? "" : ": ") << stage_ << " ["
         << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << figures << std::flush;
    drawn_ = true;
}

}  // namespace vtr::app
