// Whether a standard stream is a terminal: progress is shown to a person only, never written
// into a file or a pipe.
#pragma once

namespace vintaro_face {

bool standardErrorIsTerminal();

}  // namespace vintaro_face
