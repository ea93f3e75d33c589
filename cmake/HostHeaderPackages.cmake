# Header-only packages for cross builds: their headers do not depend on the target, but the
# build machine's /usr/include must not be on a cross compiler's include path (its C library
# headers would win over the target's). So the headers and CMake package files of just these
# packages are copied into <build>/host-headers/usr, which joins CMAKE_FIND_ROOT_PATH: then
# find_path(xxhash.h), find_package(CLI11 CONFIG) and find_package(nlohmann_json CONFIG) find
# them there and nothing else of the build machine.
set(vintaro_host_headers ${CMAKE_BINARY_DIR}/host-headers/usr)
set(vintaro_host_header_items
    include/xxhash.h
    include/CLI
    share/cmake/CLI11
    include/nlohmann
    share/cmake/nlohmann_json)
foreach(item IN LISTS vintaro_host_header_items)
  if(EXISTS /usr/${item} AND NOT EXISTS ${vintaro_host_headers}/${item})
    get_filename_component(parent ${vintaro_host_headers}/${item} DIRECTORY)
    file(COPY /usr/${item} DESTINATION ${parent})
  endif()
endforeach()
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_BINARY_DIR}/host-headers)
