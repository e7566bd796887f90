# velmora_compile_together(<target> <file>...)
#
# Compiles the files of <target> as one translation unit (a unity build group,
# in the order of the target's sources), so that the headers they share are
# parsed, and their inline code compiled, once for all of them. Files named in
# no group compile on their own, as a new file does. With -DVELMORA_UNITY=OFF
# every file compiles on its own.
#
# The files of a group share one file scope: what a file keeps to itself (in
# an unnamed namespace, `static`, a constant, a `using`) the files after it
# see as well. The compiler refuses a name only where both files define it
# alike (one variable, one type, one function signature twice); an overload
# is no error, and a call may silently reach the other file's function: a
# helper ShowRunStyle(int, int) called with two bytes runs another file's
# ShowRunStyle(uint8_t, uint8_t), the better match. Nor does a header that a
# file forgets fail while a file before it includes it. scripts/check_groups.sh
# (part of scripts/check.sh, which the test command runs on its build) holds
# the groups: every file compiles on its own, no other file of its group
# declares a name that a file keeps to itself, no file uses a name another
# file of its group keeps to itself, no file leaves a macro defined at its
# end, no name is taken by `using` for two things, and a `using namespace` at
# file scope reaches only files after it that use that namespace as well. A
# file that needs such a name moves to another group or out of all.
#
# In a library, files form a group only where every program that links one of
# them links them all, so that each program links the same code as when they
# compile apart. Relative names are taken from the calling folder.
function(velmora_compile_together target)
  if(NOT VELMORA_UNITY)
    return()
  endif()
  # GCC warns of a class derived from one of an unnamed namespace when both
  # stand in an included file, as a header would share them; the files of a
  # group are included files, and every test fixture of theirs is such a base.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(files "")
  foreach(file ${ARGN})
    get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${path})
  endforeach()
  list(GET ARGN 0 first)
  get_filename_component(group ${first} NAME_WE)
  set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
endfunction()
