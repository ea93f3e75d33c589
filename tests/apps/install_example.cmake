# Installs the build into a fresh prefix, builds examples/solve_one against it (through the CMake
# package, and once more by hand through pkg-config), and checks that it prints the solution
# the batch mode of the installed vintaro prints for the same scramble.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -P install_example.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
# The man pages are gzipped where gzip is found.
foreach(file bin/vintaro bin/vintaro_stats include/vintaro/vintaro.h include/vintaro/statistics.h
             share/man/man1/vintaro.1 share/man/man1/vintaro_stats.1)
  if(NOT EXISTS ${prefix}/${file} AND NOT (file MATCHES "\\.1$" AND EXISTS ${prefix}/${file}.gz))
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The packages' documents are theirs alone.
if(EXISTS ${prefix}/share/doc OR EXISTS ${prefix}/share/lintian)
  message(FATAL_ERROR "cmake --install put the Debian packages' documents in ${prefix}/share")
endif()

# The library reports and never prints or ends the process: its archive refers to no exit and no
# standard stream.
find_program(NM nm)
if(NM)
  file(GLOB archive ${prefix}/lib*/libvintaro.a ${prefix}/lib/*/libvintaro.a)
  run(${NM} --undefined-only --just-symbols ${archive})
  string(REGEX MATCHALL "(^|\n)(exit|_exit|_Exit|quick_exit|_ZSt4cout|_ZSt4cerr|_ZSt4clog|_ZSt3cin|stdout|stderr)(\n|$)"
         forbidden "${out}")
  if(forbidden)
    message(FATAL_ERROR "the installed library refers to ${forbidden}")
  endif()
endif()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/solve_one -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)

set(scramble 9 1 10 10 1 11 10 2 7 3 1 6 3 2)
string(REPLACE ";" " " line "${scramble}")
file(WRITE ${WORK_DIR}/in.txt "${line}\n")
run(${prefix}/bin/vintaro --batch --input ${WORK_DIR}/in.txt --table ${WORK_DIR}/phase2.table)
string(REGEX REPLACE "^([0-9]+): ([^\n]*)\n$" "Optimal length: \\1\nSolution: \\2\n" expected
       "${out}")
run(${WORK_DIR}/build/solve_one ${scramble})
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "solve_one printed\n${out}\nexpected\n${expected}")
endif()

# Wrong arguments are named in words, with the usage, and status 1.
set(usage "usage: solve_one d0 d1 ... d13  (14 integers, the dials; each is reduced into 0..11)\n")
set(wrong_args
    "1 2 3 4 5 6 7 8 9 10 11 12 13|solve_one: expected 14 integers, got 13\n"
    "|solve_one: expected 14 integers, got 0\n"
    "0 1 2 abc 4 5 6 7 8 9 10 11 12 13|solve_one: dial d3: \"abc\" is not an integer\n"
    "0 1 2 3 4 5 6 7 8 9 10 11 12 1.5|solve_one: dial d13: \"1.5\" is not an integer\n"
    "-99999999999999999999 1 2 3 4 5 6 7 8 9 10 11 12 13|solve_one: dial d0: \"-99999999999999999999\" lies outside the 64-bit integers\n")
foreach(row IN LISTS wrong_args)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 args)
  list(GET row 1 message)
  separate_arguments(args UNIX_COMMAND "${args}")
  execute_process(COMMAND ${WORK_DIR}/build/solve_one ${args} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 1 OR NOT out STREQUAL "" OR NOT err STREQUAL "${message}${usage}")
    message(FATAL_ERROR "solve_one ${args}: status ${status}, printed\n${out}\nand\n${err}")
  endif()
endforeach()

# The same program built by hand with the flags pkg-config gives.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  file(GLOB pc_file ${prefix}/*/vintaro.pc ${prefix}/*/*/vintaro.pc)
  get_filename_component(pc_dir "${pc_file}" DIRECTORY)
  set(ENV{PKG_CONFIG_PATH} ${pc_dir})
  run(${PKG_CONFIG} --cflags --libs vintaro)
  separate_arguments(flags UNIX_COMMAND "${out}")
  run(${CXX} -std=c++20 ${SOURCE_DIR}/examples/solve_one/main.cpp ${flags}
      -o ${WORK_DIR}/solve_one_pc)
  run(${WORK_DIR}/solve_one_pc ${scramble})
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "solve_one built with pkg-config printed\n${out}")
  endif()
endif()
message(STATUS "installed, built and ran solve_one:\n${out}")
