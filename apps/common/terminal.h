// The standard streams as the platform has them: whether standard error is a terminal (progress
// is shown to a person only, never written into a file or a pipe), and standard output written
// byte for byte where the platform would translate line ends.
#pragma once

namespace vtr::app {

bool standardErrorIsTerminal();

// From now on standard output is written as it is: on Windows, where text mode turns every "\n"
// into "\r\n", it goes to binary mode; elsewhere nothing changes. For formats that spell their
// own line ends (CSV's CRLF).
void writeStandardOutputAsIs();

}  // namespace vtr::app
