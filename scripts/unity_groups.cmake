# Lists the unity groups of a build folder for scripts/check_groups.sh, from
# what the build compiles: every unity source of the compile database (CMake
# writes one per group, unity_<group>_cxx.cxx) with its compile command and
# the files it includes, in their order.
#
#   cmake -DDATABASE=<build>/compile_commands.json -DOUT=<folder> -P unity_groups.cmake
#
# For the n-th group it writes <OUT>/<n>.command (the folder the command runs
# in, then its arguments, one a line) and <OUT>/<n>.files (the unity source,
# then its files). Anything it cannot read is an error.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED DATABASE OR NOT DEFINED OUT)
  message(FATAL_ERROR "unity_groups.cmake: DATABASE and OUT must be given")
endif()
if(NOT EXISTS "${DATABASE}")
  message(FATAL_ERROR "unity_groups.cmake: no compile database ${DATABASE}")
endif()
file(READ "${DATABASE}" database)
string(JSON entries ERROR_VARIABLE json_error LENGTH "${database}")
if(json_error)
  message(FATAL_ERROR "unity_groups.cmake: ${DATABASE}: ${json_error}")
endif()

set(n 0)
if(entries GREATER 0)
  math(EXPR last "${entries} - 1")
  foreach(k RANGE ${last})
    string(JSON source GET "${database}" ${k} file)
    if(NOT source MATCHES "/Unity/unity_[^/]*_cxx\\.cxx$")
      continue()
    endif()
    string(JSON folder GET "${database}" ${k} directory)
    string(JSON command ERROR_VARIABLE no_command GET "${database}" ${k} command)
    if(no_command)
      message(FATAL_ERROR "unity_groups.cmake: ${source}: no \"command\" in the compile database")
    endif()
    separate_arguments(arguments UNIX_COMMAND "${command}")
    if(NOT EXISTS "${source}")
      message(FATAL_ERROR "unity_groups.cmake: the unity source ${source} is missing")
    endif()
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]")
    set(files "")
    foreach(line ${includes})
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"[ \t]*$")
        message(FATAL_ERROR "unity_groups.cmake: ${source}: cannot read \"${line}\"")
      endif()
      list(APPEND files "${CMAKE_MATCH_1}")
    endforeach()
    if(NOT files)
      message(FATAL_ERROR "unity_groups.cmake: ${source} includes no file")
    endif()
    list(JOIN arguments "\n" arguments)
    list(JOIN files "\n" files)
    file(WRITE "${OUT}/${n}.command" "${folder}\n${arguments}\n")
    file(WRITE "${OUT}/${n}.files" "${source}\n${files}\n")
    math(EXPR n "${n} + 1")
  endforeach()
endif()
file(WRITE "${OUT}/count" "${n}\n")
