// Whether a standard stream is a terminal: progress is shown to a person only, never written
// into a file or a pipe.
#pragma once

namespace vtr::app {

bool standardErrorIsTerminal();

}  // namespace vtr::app
