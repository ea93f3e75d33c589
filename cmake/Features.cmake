# Optional pieces of the build: each feature is on when its dependency was found; otherwise the
# build goes on without it, and the summary at the end of configuring names, per missing
# feature, the Debian package that brings it.

# vintaro_feature(VAR FOUND PACKAGE DESCRIPTION): sets VAR to ON or OFF by FOUND (any true value)
# and records the feature for the summary.
function(vintaro_feature var found package description)
  if(found)
    set(${var} ON PARENT_SCOPE)
  else()
    set(${var} OFF PARENT_SCOPE)
    set_property(GLOBAL APPEND PROPERTY VINTARO_MISSING_FEATURES "${description}|${package}")
  endif()
endfunction()

# vintaro_python_imports(VAR PYTHON STATEMENT): sets VAR to ON when the interpreter PYTHON runs
# STATEMENT (such as "import numpy") without error, OFF otherwise.
function(vintaro_python_imports var python statement)
  execute_process(COMMAND "${python}" -c "${statement}"
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    set(${var} OFF PARENT_SCOPE)
  else()
    set(${var} ON PARENT_SCOPE)
  endif()
endfunction()

# vintaro_python_feature(VAR PYTHON STATEMENT PACKAGE DESCRIPTION): vintaro_feature, found when
# the interpreter PYTHON runs STATEMENT without error.
function(vintaro_python_feature var python statement package description)
  vintaro_python_imports(found "${python}" "${statement}")
  vintaro_feature(feature "${found}" "${package}" "${description}")
  set(${var} ${feature} PARENT_SCOPE)
endfunction()

# Prints what was left out and how to get it, once, at the end of configuring.
function(vintaro_feature_summary)
  get_property(missing GLOBAL PROPERTY VINTARO_MISSING_FEATURES)
  if(NOT missing)
    message(STATUS "Vintaro: every feature is built")
    return()
  endif()
  set(packages "")
  foreach(entry IN LISTS missing)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 description)
    list(GET parts 1 package)
    message(STATUS "Vintaro: left out ${description} (Debian package: ${package})")
    list(APPEND packages ${package})
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(JOIN packages " " packages)
  message(STATUS "Vintaro: scripts/setup.sh --tests installs them (apt-get install ${packages})")
endfunction()
