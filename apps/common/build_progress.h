// The lengths table's build as a person sees it: a bar on standard error, drawn only when that
// is a terminal, so that nothing of it reaches a file or a pipe. Redrawn at most every quarter
// second and cleared when the build is over. The time left comes from the rate of the last half
// minute, and is said only after two seconds.
#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>

namespace vtr::app {

class BuildProgress {
  public:
    // Seconds of wall-clock time from any fixed point.
    using WallClock = std::function<double()>;

    // A bar for building `file`, each line beginning with "program: ".
    BuildProgress(std::ostream& err, std::string program, std::string file, WallClock clock);
    // Clears the bar's line, if one was drawn.
    ~BuildProgress();
    BuildProgress(const BuildProgress&) = delete;
    BuildProgress& operator=(const BuildProgress&) = delete;

    // The share `done` (0 to 1) is built.
    void update(double done);

    // The build's stage in words ("counting", "writing 2.6 GB", "checking"), said after the file
    // from now on; drawn at once.
    void stage(std::string words);

    // The steady clock of the process.
    static double steadySeconds();

  private:
    std::ostream& err_;
    std::string program_;
    std::string file_;
    std::string stage_;
    std::size_t longestStage_ = 0;
    WallClock clock_;
    double start_;
    double lastDrawn_ = -1;
    // (time, share built) at each redraw, reaching back over the last half minute.
    std::deque<std::pair<double, double>> marks_;
    double lastDone_ = 0;
    bool drawn_ = false;

    void draw(double now, double done);
};

}  // namespace vtr::app
