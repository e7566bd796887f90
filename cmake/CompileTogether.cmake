# velmora_compile_together(<target> <file>...)
#
# Compiles the files of <target> as one translation unit (a unity build group,
# in the order of the target's sources), so that the headers they share are
# parsed, and their inline code compiled, once for all of them. Files named in
# no group compile on their own, as a new file does.
#
# The files of a group share one file scope, so they fit one group only where
# no two of them give a name a meaning of their own at file scope (in an
# unnamed namespace, `static`, or by a `using` of different things). Where the
# two stand in one namespace the compiler refuses ("redefinition of ...
# {anonymous}::..."); where they stand in different namespaces it may say
# nothing, and a call in one file reaches the other's function. A file that
# takes such a name moves to another group or out of all. A file with a
# `using namespace` at file scope comes last, or shares its group only with
# files that use the same namespace.
#
# In a library, files form a group only where every program that links one of
# them links them all, so that each program links the same code as when they
# compile apart. Relative names are taken from the calling folder.
function(velmora_compile_together target)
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
