// A progress bar for a long statistics run, drawn on one line of a terminal: the share done, the
// solves per second and the estimated time left. Shown on standard error only, and only when it
// is a terminal, so that nothing of it reaches a file or a pipe. The rate is that of the last
// half minute, so that a run's start or a machine that got busier does not skew it for long, and
// neither it nor the time left is shown before two seconds of solving have passed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <utility>

namespace vtr::app::stats {

class ProgressBar {
  public:
    // Seconds of wall-clock time from any fixed point.
    using WallClock = std::function<double()>;

    // A bar for `total` solves, redrawn on `out` at most every quarter second.
    ProgressBar(std::ostream& out, std::uint64_t total, WallClock clock);

    // `done` solves are finished.
    void update(std::uint64_t done);

    // Clears the bar's line, if a bar was drawn.
    void finish();

    // The steady clock of the process.
    static double steadySeconds();

  private:
    void draw(std::uint64_t done, double now);

    std::ostream& out_;
    std::uint64_t total_;
    WallClock clock_;
    double start_;
    double lastDrawn_;
    // (time, solves done) at each redraw, reaching back over the last kWindowSeconds.
    std::deque<std::pair<double, std::uint64_t>> marks_;
    bool drawn_ = false;
};

}  // namespace vtr::app::stats
