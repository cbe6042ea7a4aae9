// Pieces every benchmark program here shares: the full 119-row table of real
// parts, process CPU time and resident memory, and the run that turns one
// benchmark's CPU time into a FIGURE line.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "sim/axon.h"
#include "sim/circuit.h"
#include "sim/connection_table.h"
#include "sim/soma.h"

namespace kinetra::bench {

inline std::string partName(const char* family, int i) {
  return std::string(family) + "_" + std::to_string(i);
}

// 119 rows, every part's inputs before its outputs, as the connection rules
// order them, ending in the four probes.
inline std::vector<std::pair<std::string, std::string>> chainRows() {
  const auto n = partName;
  std::vector<std::pair<std::string, std::string>> rows;
  for (int k = 1; k <= 25; ++k) rows.emplace_back(n("Step", k), n("Synapse", k));
  for (int k = 26; k <= 45; ++k) rows.emplace_back(n("Step", k - 25), n("Synapse", k));
  for (int k = 1; k <= 25; ++k) rows.emplace_back(n("Synapse", k), n("Dendrite", k));
  for (int k = 1; k <= 25; ++k) rows.emplace_back(n("Dendrite", k), n("Soma", (k - 1) % 10 + 1));
  for (int k = 1; k <= 10; ++k) rows.emplace_back(n("Soma", k), n("Axon", k));
  for (int k = 1; k <= 10; ++k) rows.emplace_back(n("Axon", k), n("Axon", k + 10));
  const char* probes[] = {"Scope_Blue", "Scope_Red", "Scope_Green", "Scope_Black"};
  for (int k = 0; k < 4; ++k) rows.emplace_back(n("Axon", k + 11), probes[k]);
  return rows;
}

// The chain rows into `grid` from row 1, every source port 0.
inline void fillChainTable(ConnectionTable& grid) {
  int row = 1;
  for (const auto& [source, sink] : chainRows()) {
    grid.setCell(ConnectionTable::ColSource, row, source);
    grid.setCell(ConnectionTable::ColSink, row, sink);
    grid.setCell(ConnectionTable::ColSourcePort, row, "0");
    ++row;
  }
}

// Presses "Rst" on the chain's somas and axons, so their constants are those
// of the reset dimensions.
inline void resetChainDimensions(Circuit& circuit) {
  for (int k = 1; k <= 10; ++k)
    static_cast<SomaPart&>(circuit.directory.find(partName("Soma", k))).TSomaFrame1.btnResetDimensionsClick();
  for (int k = 1; k <= 25; ++k)
    static_cast<AxonPart&>(circuit.directory.find(partName("Axon", k))).TAxonFrame1.btnResetDimensionsClick();
}

// CPU time of the calling thread, in seconds.
inline double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// How often the calling thread has gone to sleep of its own accord (and so
// woken again): its voluntary context switches; 0 where they cannot be read.
inline long threadWakeups() {
  long switches = 0;
  if (FILE* f = std::fopen("/proc/thread-self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &switches) == 1) break;
    std::fclose(f);
  }
  return switches;
}

// Resident memory of this process, in MB (2^20 bytes); 0 where it cannot be read.
inline double residentMegabytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs the benchmarks the command line selects (all by default) through
// `reporter`; takes out of argc/argv the flags it knows.
inline void runBenchmarks(int& argc, char** argv, benchmark::BenchmarkReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}

// Console output as usual, and keeps the CPU time per iteration of one
// benchmark — CPU time, so other load on the machine does not count.
class CpuTimeReporter : public benchmark::ConsoleReporter {
 public:
  explicit CpuTimeReporter(std::string function) : function_(std::move(function)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.run_name.function_name == function_)
        cpuTime_ = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // In the benchmark's own unit; 0 if it did not run.
  double cpuTime() const { return cpuTime_; }

 private:
  std::string function_;
  double cpuTime_ = 0.0;
};

// The main of a dispatcher benchmark: runs them all, then prints `figure` as
// the nanoseconds one row of the full table costs per tick of `function`
// (which must report in ns over the whole table).
inline int runDispatchFigure(int argc, char** argv, const char* function, const char* figure) {
  CpuTimeReporter reporter(function);
  runBenchmarks(argc, argv, reporter);
  std::printf("FIGURE %s %.2f ns\n", figure, reporter.cpuTime() / ConnectionTable::kMaxConnections);
  return 0;
}

}  // namespace kinetra::bench
