#!/usr/bin/env bash
# Builds everything, checks the code on that build (scripts/check.sh) and
# runs every test: once as built for use, once under AddressSanitizer and
# UndefinedBehaviorSanitizer (leaks included), the suites where threads meet
# once more under ThreadSanitizer, and last each fuzz target for a million
# inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs="$(nproc)"
# The suites wait on the fake controller's line and on their time-outs far
# more than they compute: four run at a time per core.
test_jobs=$((jobs * 4))

export QT_QPA_PLATFORM=offscreen

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j"$jobs"
# The layout of the code, the folders' includes and the files compiled
# together (cmake/CompileTogether.cmake), on the build's compile database.
scripts/check.sh build/test
ctest --test-dir build/test --output-on-failure -j"$test_jobs" --timeout 300

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$test_jobs" --timeout 600

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TSAN=ON -DVELMORA_BUILD_QT=OFF \
  -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan -j"$jobs"
ctest --test-dir build/tsan --output-on-failure -j"$test_jobs" --timeout 600

# The fuzz targets, each for a million inputs.
scripts/fuzz.sh
