// The map HUD's benchmarks; each case lives in its own file of this program
// (hud_bench_chat.cpp: the team chat scrolling).
//
// Run: hud_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
