#include <iostream>

#include "cli/face.h"
#include "core/clock.h"
#include "core/phase2_table.h"
#include "core/vintaro.h"
#include "vintaro/session.h"

int vintaro::vintaroMain() {
    return vintaro_cli::runSession(std::cin, std::cout, std::cerr, vintaro_core::processMillis,
                                   vintaro_core::kTableFileName);
}

int main() {
    return vintaro_face::runGuarded("vintaro", std::cout, std::cerr,
                                    [] { return vintaro::vintaroMain(); });
}
