# Holds the seed corpora of fuzz/corpus to what fuzz_seeds writes from the
# code as it stands (a routing row added moves the rows' seeds after it):
#
#   cmake -DSEEDS=<fuzz_seeds> -DCORPUS=<fuzz/corpus> -DFRESH=<folder> -P CheckSeeds.cmake
#
# writes the seeds afresh into FRESH (emptied first) and compares the two
# folders file by file. A seed that differs, one the corpus lacks and one
# fuzz_seeds no longer writes each fail the check by name.
#
#   cmake -DSEEDS=<fuzz_seeds> -DFRESH=<folder> -DUNWRITABLE=<target>/<seed> -P CheckSeeds.cmake
#
# puts a folder where that seed goes, and holds that fuzz_seeds then fails
# rather than leave a corpus short of a seed behind a success.
cmake_minimum_required(VERSION 3.25)

foreach(var SEEDS FRESH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckSeeds.cmake needs -D${var}=")
  endif()
endforeach()

file(REMOVE_RECURSE "${FRESH}")

if(DEFINED UNWRITABLE)
  file(MAKE_DIRECTORY "${FRESH}/${UNWRITABLE}")
  execute_process(COMMAND "${SEEDS}" "${FRESH}" RESULT_VARIABLE result ERROR_VARIABLE told)
  if(result EQUAL 0)
    message(FATAL_ERROR "fuzz_seeds could not write ${UNWRITABLE} and still succeeded")
  endif()
  string(FIND "${told}" "${UNWRITABLE}" named)
  if(named EQUAL -1)
    message(FATAL_ERROR "fuzz_seeds failed (${result}) without naming ${UNWRITABLE}: ${told}")
  endif()
  file(REMOVE_RECURSE "${FRESH}")
  return()
endif()

if(NOT DEFINED CORPUS)
  message(FATAL_ERROR "CheckSeeds.cmake needs -DCORPUS=")
endif()
execute_process(COMMAND "${SEEDS}" "${FRESH}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SEEDS} ${FRESH} failed: ${result}")
endif()

file(GLOB_RECURSE fresh RELATIVE "${FRESH}" "${FRESH}/*")
file(GLOB_RECURSE kept RELATIVE "${CORPUS}" "${CORPUS}/*")
list(SORT fresh)
list(SORT kept)
set(differ "")
set(missing "")
set(stale "")
foreach(seed IN LISTS fresh)
  if(NOT EXISTS "${CORPUS}/${seed}")
    list(APPEND missing "${seed}")
    continue()
  endif()
  file(SHA256 "${FRESH}/${seed}" written)
  file(SHA256 "${CORPUS}/${seed}" stored)
  if(NOT written STREQUAL stored)
    list(APPEND differ "${seed}")
  endif()
endforeach()
foreach(seed IN LISTS kept)
  if(NOT seed IN_LIST fresh)
    list(APPEND stale "${seed}")
  endif()
endforeach()

set(report "")
macro(report_seeds heading seeds)
  if(NOT "${${seeds}}" STREQUAL "")
    string(APPEND report "\n  ${heading}:")
    foreach(seed IN LISTS ${seeds})
      string(APPEND report "\n    ${seed}")
    endforeach()
  endif()
endmacro()
report_seeds("differ" differ)
report_seeds("missing from the corpus" missing)
report_seeds("no longer written" stale)
if(NOT report STREQUAL "")
  message(FATAL_ERROR "the seeds in ${CORPUS} are not the ones fuzz_seeds writes now:${report}\n"
                      "Write them afresh with `${SEEDS} ${CORPUS}` and remove the seeds no longer written.")
endif()
file(REMOVE_RECURSE "${FRESH}")
