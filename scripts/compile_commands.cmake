# Lists the compile commands of a build folder for the checks of
# scripts/check_includes.sh and scripts/check_groups.sh, from its compile
# database: each command with the files it compiles. A unity source (CMake
# writes one per group, unity_<group>_cxx.cxx) compiles the files it
# includes, in their order; any other command compiles its own file.
#
#   cmake -DDATABASE=<build>/compile_commands.json -DOUT=<folder> [-DGROUPS_ONLY=ON] -P compile_commands.cmake
#
# For the n-th command it writes <OUT>/<n>.command (the folder the command
# runs in, then its arguments, one a line) and <OUT>/<n>.files (the file
# compiled, then, for a unity source, its files), and the number of
# commands into <OUT>/count. With GROUPS_ONLY only the unity sources are
# listed. Anything it cannot read is an error.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED DATABASE OR NOT DEFINED OUT)
  message(FATAL_ERROR "compile_commands.cmake: DATABASE and OUT must be given")
endif()
if(NOT EXISTS "${DATABASE}")
  message(FATAL_ERROR "compile_commands.cmake: no compile database ${DATABASE}")
endif()
file(READ "${DATABASE}" database)
string(JSON entries ERROR_VARIABLE json_error LENGTH "${database}")
if(json_error)
  message(FATAL_ERROR "compile_commands.cmake: ${DATABASE}: ${json_error}")
endif()

set(n 0)
if(entries GREATER 0)
  math(EXPR last "${entries} - 1")
  foreach(k RANGE ${last})
    string(JSON entry GET "${database}" ${k})
    string(JSON source GET "${entry}" file)
    set(unity OFF)
    if(source MATCHES "/Unity/unity_[^/]*_cxx\\.cxx$")
      set(unity ON)
    elseif(GROUPS_ONLY)
      continue()
    endif()
    string(JSON folder GET "${entry}" directory)
    string(JSON command ERROR_VARIABLE no_command GET "${entry}" command)
    if(no_command)
      message(FATAL_ERROR "compile_commands.cmake: ${source}: no \"command\" in the compile database")
    endif()
    separate_arguments(arguments UNIX_COMMAND "${command}")
    set(files "")
    if(unity)
      if(NOT EXISTS "${source}")
        message(FATAL_ERROR "compile_commands.cmake: the unity source ${source} is missing")
      endif()
      file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]")
      foreach(line ${includes})
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"[ \t]*$")
          message(FATAL_ERROR "compile_commands.cmake: ${source}: cannot read \"${line}\"")
        endif()
        list(APPEND files "${CMAKE_MATCH_1}")
      endforeach()
      if(NOT files)
        message(FATAL_ERROR "compile_commands.cmake: ${source} includes no file")
      endif()
    endif()
    list(JOIN arguments "\n" arguments)
    list(PREPEND files "${source}")
    list(JOIN files "\n" files)
    file(WRITE "${OUT}/${n}.command" "${folder}\n${arguments}\n")
    file(WRITE "${OUT}/${n}.files" "${files}\n")
    math(EXPR n "${n} + 1")
  endforeach()
endif()
file(WRITE "${OUT}/count" "${n}\n")
