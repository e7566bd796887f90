# Precompiled headers: the standard library, and GoogleTest for what links it,
# are parsed once per build instead of once per file; in a test file they are
# most of what the compiler parses. Two headers serve every target, each built
# by a target of its own here. A precompiled header holds only for files
# compiled with the definitions and options it was built with, so a target
# uses the one whose definitions and options it shares (GoogleTest's for the
# tests, their support, the fuzz targets and the benchmarks that link them;
# the standard library's for the rest), and a target that shares neither (the
# Qt view's, the database's) parses its headers as before.
# velmora_precompile_headers(), at the end of the top CMakeLists.txt, hands
# them out once every target is defined.

set(velmora_std_headers
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib> <filesystem> <fstream>
  <functional> <initializer_list> <iterator> <map> <memory> <mutex> <numeric> <optional> <span> <string>
  <string_view> <thread> <utility> <vector>)

# The compile settings a target takes from what it links, as far as they
# decide whether a precompiled header holds for it.
function(velmora_usage_of target out)
  set(usage "")
  get_target_property(links ${target} LINK_LIBRARIES)
  set(seen "")
  while(links)
    list(POP_FRONT links dep)
    # A dependency wrapped in $<LINK_ONLY:...> brings no compile settings, nor
    # does a library named by file. An imported target found in a folder
    # below (Qt's, Google Benchmark's) is not seen from here: its settings
    # are unknown, so no shared header is taken to hold for the target.
    if(dep MATCHES "^\\$<" OR dep IN_LIST seen)
      continue()
    elseif(NOT TARGET ${dep})
      if(dep MATCHES "::")
        list(APPEND usage "unknown=${dep}")
      endif()
      continue()
    endif()
    list(APPEND seen ${dep})
    get_target_property(real ${dep} ALIASED_TARGET)
    if(real)
      set(dep ${real})
    endif()
    foreach(p INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS INTERFACE_POSITION_INDEPENDENT_CODE)
      get_target_property(v ${dep} ${p})
      if(v)
        list(APPEND usage "${p}=${v}")
      endif()
    endforeach()
    get_target_property(more ${dep} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND links ${more})
    endif()
  endwhile()
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(p COMPILE_DEFINITIONS COMPILE_OPTIONS POSITION_INDEPENDENT_CODE AUTOMOC)
    get_target_property(v ${target} ${p})
    # A warning of the target's own (the unity groups' -Wno-subobject-linkage)
    # does not decide whether a precompiled header holds.
    if(v AND p STREQUAL "COMPILE_OPTIONS")
      list(FILTER v EXCLUDE REGEX "^-W[a-z0-9-]+(=.*)?$")
    endif()
    if(v)
      list(APPEND usage "${p}=${v}")
    endif()
    if(p MATCHES "^COMPILE_")
      get_property(v DIRECTORY ${dir} PROPERTY ${p})
      if(v)
        list(APPEND usage "DIRECTORY_${p}=${v}")
      endif()
    endif()
  endforeach()
  list(SORT usage)
  list(REMOVE_DUPLICATES usage)
  set(${out} "${usage}" PARENT_SCOPE)
endfunction()

function(velmora_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    velmora_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(velmora_precompile_headers)
  set(dir ${CMAKE_BINARY_DIR}/precompiled)
  file(CONFIGURE OUTPUT ${dir}/empty.cpp CONTENT "")
  add_library(velmora_pch_std OBJECT ${dir}/empty.cpp)
  target_precompile_headers(velmora_pch_std PRIVATE ${velmora_std_headers})
  add_library(velmora_pch_gtest OBJECT ${dir}/empty.cpp)
  target_link_libraries(velmora_pch_gtest PRIVATE GTest::gtest)
  target_precompile_headers(velmora_pch_gtest PRIVATE ${velmora_std_headers} <gtest/gtest.h>)
  set(owners velmora_pch_std velmora_pch_gtest)
  foreach(owner ${owners})
    velmora_usage_of(${owner} usage_${owner})
  endforeach()

  velmora_targets_in(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    # A target with precompiled headers of its own keeps them.
    get_target_property(type ${target} TYPE)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$" OR target IN_LIST owners OR own
       OR reused)
      continue()
    endif()
    velmora_usage_of(${target} usage)
    foreach(owner ${owners})
      if(usage STREQUAL usage_${owner})
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${owner})
        break()
      endif()
    endforeach()
  endforeach()
endfunction()
