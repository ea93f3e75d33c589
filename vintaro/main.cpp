/*
 * Starts the interactive solver on the standard streams. Without arguments it goes straight to a
 * session with the default table file name; with arguments it goes to the option parser, or
 * refuses them in a build without options. Either way the work runs inside the guard, and its
 * result becomes the exit status.
 */
#include <iostream>

#include "cli/face.h"
#include "core/clock.h"
#include "core/phase2_table.h"
#include "core/vintaro.h"
#include "vintaro/session.h"
#ifdef VINTARO_WITH_OPTIONS
#include "vintaro/options.h"
#endif

int vintaro::vintaroMain() {
    return vintaro_cli::runSession(std::cin, std::cout, std::cerr, vintaro_core::processMillis,
                                   vintaro_core::kTableFileName);
}

int main(int argc, char** argv) {
    return vintaro_face::runGuarded("vintaro", std::cout, std::cerr, [&] {
        // Started without arguments, the program is exactly the interactive solver.
        if (argc <= 1) return vintaro::vintaroMain();
#ifdef VINTARO_WITH_OPTIONS
        return vintaro_cli::runWithOptions(argc, argv, std::cin, std::cout, std::cerr);
#else
        static_cast<void>(argv);
        return vintaro_face::refuseArguments("vintaro", std::cerr);
#endif
    });
}
