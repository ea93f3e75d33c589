#include "apps/vintaro_stats/progress.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>

namespace vtr::app::stats {

namespace {

constexpr double kRedrawSeconds = 0.25;
constexpr int kBarWidth = 30;
// Room for the longest line the bar writes, blanked by finish().
constexpr int kLineWidth = 79;
// The rate is measured over this much of the recent past...
constexpr double kWindowSeconds = 30;
// ...and not at all before this much: the first frames would make it up.
constexpr double kLeastSeconds = 2;

std::string clockText(double seconds) {
    const auto whole = static_cast<std::uint64_t>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                  static_cast<unsigned long long>(whole / 3600),
                  static_cast<unsigned long long>(whole / 60 % 60),
                  static_cast<unsigned long long>(whole % 60));
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::ostream& out, std::uint64_t total, WallClock clock)
    : out_(out), total_(total), clock_(std::move(clock)), start_(clock_()), lastDrawn_(start_) {
    marks_.emplace_back(start_, 0);
}

double ProgressBar::steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ProgressBar::update(std::uint64_t done) {
    const double now = clock_();
    if (now - lastDrawn_ < kRedrawSeconds) return;
    lastDrawn_ = now;
    draw(done, now);
}

void ProgressBar::draw(std::uint64_t done, double now) {
    const double share =
        total_ == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total_);
    marks_.emplace_back(now, done);
    // Keep one mark at or before the window's start, so that the window is always full.
    while (marks_.size() > 2 && now - marks_[1].first >= kWindowSeconds) marks_.pop_front();
    const auto [then, before] = marks_.front();
    const int filled = static_cast<int>(share * kBarWidth);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(kBarWidth - filled), ' ');
    char line[160];
    if (now - start_ < kLeastSeconds || now <= then) {
        std::snprintf(line, sizeof line, "\r[%s] %5.1f%%  - solves/s  ETA -:--:--", bar.c_str(),
                      share * 100);
    } else {
        const double rate = static_cast<double>(done - before) / (now - then);
        std::snprintf(
            line, sizeof line, "\r[%s] %5.1f%%  %.0f solves/s  ETA %s", bar.c_str(), share * 100,
            rate,
            rate > 0 ? clockText(static_cast<double>(total_ - done) / rate).c_str() : "-:--:--");
    }
    out_ << line << std::flush;
    drawn_ = true;
}

void ProgressBar::finish() {
    if (!drawn_) return;
    out_ << '\r' << std::string(kLineWidth, ' ') << '\r' << std::flush;
    drawn_ = false;
}

}  // namespace vtr::app::stats
