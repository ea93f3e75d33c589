# WebAssembly with Debian's Emscripten (package emscripten): its CMake platform file, code for
# WebAssembly SIMD128, and Node.js (--no-experimental-fetch, so that Emscripten's loader reads
# the .wasm file from disk) to run the tests and the benchmark.
if(NOT VINTARO_EMSCRIPTEN_ROOT)
  execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE root
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed OR NOT EXISTS "${root}/cmake/Modules/Platform/Emscripten.cmake")
    set(root /usr/share/emscripten)
  endif()
  set(VINTARO_EMSCRIPTEN_ROOT "${root}" CACHE PATH "Emscripten's root (em-config EMSCRIPTEN_ROOT)")
endif()

# Emscripten's JavaScript tools need the Node modules that Debian installs apart (node-acorn):
# at configure time through the environment, at build time through a launcher.
set(vintaro_node_modules /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH})
  set(vintaro_node_modules "$ENV{NODE_PATH}")
endif()
set(ENV{NODE_PATH} "${vintaro_node_modules}")
set(CMAKE_C_COMPILER_LAUNCHER env "NODE_PATH=${vintaro_node_modules}")
set(CMAKE_CXX_COMPILER_LAUNCHER env "NODE_PATH=${vintaro_node_modules}")
set(CMAKE_C_LINKER_LAUNCHER env "NODE_PATH=${vintaro_node_modules}")
set(CMAKE_CXX_LINKER_LAUNCHER env "NODE_PATH=${vintaro_node_modules}")

find_program(VINTARO_NODE NAMES node nodejs)
if(VINTARO_NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VINTARO_NODE};--no-experimental-fetch")
endif()

include("${VINTARO_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
# The sysroot keeps its headers in include/, the staged header-only packages of the build machine
# in usr/include/ (cmake/HostHeaderPackages.cmake).
list(APPEND CMAKE_SYSTEM_PREFIX_PATH /usr)

set(CMAKE_CXX_FLAGS_INIT "-msimd128")
set(CMAKE_C_FLAGS_INIT "-msimd128")
