// What the benchmarks of the pages share: a run inside the main window on
// virtual time, with the test driver in place of a display, and the
// dispatcher fed one burst over and over.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/ui/TestDriver.h"
#include "platform/ui/Ui.h"

namespace bench {

// The driver of the run RunInMainWindow started.
ui::test::Driver& Driver();

// Parses the benchmark arguments, registers the templates, puts a virtual
// clock in place and runs the main window modally; `arrange` is given the
// driver first, to answer the main window's run (and those it opens) with
// what the benchmarks need and benchmark::RunSpecifiedBenchmarks(). Returns
// main's exit code.
int RunInMainWindow(int argc, char** argv, const std::function<void(ui::test::Driver&)>& arrange);

// Each page made a child of the main window's tab control, as the main
// window makes it when its tab is first chosen, unless it has its window.
void CreatePages(std::initializer_list<ui::Dialog*> pages);

// Routes `burst`, holding `replies` replies, through the dispatcher once per
// iteration. The refreshes the control writes queue for the view run every
// `pumpEvery` iterations, outside the timing.
void RouteRepeatedly(benchmark::State& state, const std::vector<uint8_t>& burst, int replies = 1, int pumpEvery = 4096);

// Runs the queued refreshes outside the timing every `every` iterations.
void PumpNowAndThen(benchmark::State& state, int64_t n, int every);

}  // namespace bench
