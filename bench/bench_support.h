// Shared pieces of the benchmarks: scratch folders and generated projects of a given size.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace bench {

// A fresh folder under the system's temporary folder, removed when the object goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Writes a project under `dir`: "String Tables/Default.shl" with `entries` entries
// (identifiers "<prefix>00000".., a section with a comment each) and
// "String Tables/<language>/value.shl" with a text for each. CR LF line breaks.
// With `changedEvery` > 0, every changedEvery-th text (0, n, 2n...) reads otherwise.
void WriteProject(const std::filesystem::path& dir, const std::string& language, int entries,
                  const std::string& prefix = "IDS_STRING_", int changedEvery = 0);

// A project as WriteProject writes it, kept between runs under the system's temporary folder
// ("vellomar-bench-cache"), so that a million entries are generated once, not per run. Callers
// must not change it; copy what a benchmark writes to.
std::filesystem::path CachedProject(const std::string& name, const std::string& language, int entries,
                                    const std::string& prefix = "IDS_STRING_", int changedEvery = 0);
// The same with one "value.shl" for each of `languages` (kept apart from the one-language ones).
std::filesystem::path CachedProject(const std::string& name, const std::vector<std::string>& languages, int entries,
                                    const std::string& prefix = "IDS_STRING_", int changedEvery = 0);

// "String Tables/Default.shl" of `project` and the "value.shl" of each of `languages`.
std::vector<std::filesystem::path> TableFiles(const std::filesystem::path& project,
                                              const std::vector<std::string>& languages);

// A project a copy writes to: a scratch copy of the string tables of `pristine` in `languages`,
// put back before every run.
class WorkingTarget {
public:
    WorkingTarget(const std::filesystem::path& pristine, const std::string& tag,
                  const std::vector<std::string>& languages);
    const std::filesystem::path& dir() const { return m_dir; }
    const std::vector<std::filesystem::path>& files() const { return m_files; }
    std::uint64_t PristineBytes() const;
    // As a copy leaves them, and then synced: each file replaced by a new one renamed over it,
    // and everything written flushed to disk. A round then meets the page cache a real copy and
    // its sync leave behind (where memory for large pages is to be had only by compacting), and no
    // timed flush pays for writing back what the reset left dirty. The bytes are read from the
    // cached project each time, not kept: a command's peak memory is measured from its fork, which
    // begins as large as this process is.
    void PutBack() const;

private:
    ScratchDir m_scratch;
    std::filesystem::path m_dir;
    std::vector<std::filesystem::path> m_pristine;  // the cached project's files, never written
    std::vector<std::filesystem::path> m_files;
};

// A process run to its end: its wall time from start to exit and its peak resident memory.
struct ProcessRun {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    double seconds = 0;
    std::uint64_t peakBytes = 0;  // ru_maxrss of the child, from wait4
};
// Runs `argv` with standard input and output on /dev/null, standard error kept.
ProcessRun RunProcess(const std::vector<std::string>& argv);

std::uint64_t FileSize(const std::filesystem::path& file);

std::string ReadAll(const std::filesystem::path& file);
void WriteAll(const std::filesystem::path& file, const std::string& bytes);

// Baseline pieces: the quickest plain read (one buffer, read() to the end), and the rewrite our
// engine does without any parsing (temporary file, flushed, renamed, folder flushed).
std::string FastRead(const std::filesystem::path& file);
bool AtomicRewrite(const std::filesystem::path& file, const std::string& bytes);
// WriteAll, then flushed, so that a reset between timed runs leaves no dirty data behind.
void WriteAllFlushed(const std::filesystem::path& file, const std::string& bytes);

// Runs `measured` and `baseline` in turn in each iteration, each after `prepare` (untimed), so
// that both meet the same load and disk. The benchmark's time (manual) is that of `measured`;
// the counter "x_baseline" is the ratio of the summed times.
template <typename Prepare, typename Measured, typename Baseline>
void Compare(benchmark::State& state, Prepare prepare, Measured measured, Baseline baseline)
{
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    double measuredTotal = 0;
    double baselineTotal = 0;
    for (auto _ : state) {
        prepare();
        const auto t0 = Clock::now();
        const bool measuredOk = measured();
        const auto t1 = Clock::now();
        prepare();
        const auto t2 = Clock::now();
        const bool baselineOk = baseline();
        const auto t3 = Clock::now();
        if (!measuredOk || !baselineOk) {
            state.SkipWithError(measuredOk ? "the baseline failed" : "the operation failed");
            return;
        }
        state.SetIterationTime(seconds(t1 - t0));
        measuredTotal += seconds(t1 - t0);
        baselineTotal += seconds(t3 - t2);
    }
    state.counters["x_baseline"] = baselineTotal > 0 ? measuredTotal / baselineTotal : 0;
}

// Times `measured` (a process run) and `baseline` in turn per iteration; sets x_baseline, the
// per-entry cost and, when `bytes` is given, x_memory: the child's peak memory over those bytes.
template <typename Prepare, typename Baseline>
void CompareProcess(benchmark::State& state, Prepare prepare, const std::vector<std::string>& argv, Baseline baseline,
                    std::uint64_t bytes = 0)
{
    using Clock = std::chrono::steady_clock;
    double measuredTotal = 0;
    double baselineTotal = 0;
    std::uint64_t peak = 0;
    for (auto _ : state) {
        prepare();
        const ProcessRun run = RunProcess(argv);
        prepare();
        const auto t0 = Clock::now();
        const bool baselineOk = baseline();
        const double baselineSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
        if (run.status != 0 || !baselineOk) {
            state.SkipWithError(run.status != 0 ? "the command failed" : "the baseline failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        measuredTotal += run.seconds;
        baselineTotal += baselineSeconds;
        peak = std::max(peak, run.peakBytes);
    }
    const auto entries = static_cast<double>(state.range(0));
    state.counters["x_baseline"] = baselineTotal > 0 ? measuredTotal / baselineTotal : 0;
    state.counters["ns_per_entry"] = measuredTotal / static_cast<double>(state.iterations()) / entries * 1e9;
    if (bytes > 0)
        state.counters["x_memory"] = static_cast<double>(peak) / static_cast<double>(bytes);
}

// Keeps each benchmark's mean time per iteration so that ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // Prints "name / baseline (what): R.RRx" and, with bound > 0, whether R is within it.
    void PrintRatio(const std::string& name, const std::string& baseline, const std::string& what,
                    double bound = 0) const;
    // The same line for a ratio a benchmark measured itself and left in counter `counter`, once
    // for each of its runs (one per argument, "name/argument").
    // With `boundAt`, the bound is judged only for the run of those arguments (the others print
    // their ratio alone).
    void PrintCounter(const std::string& name, const std::string& counter, const std::string& what, double bound = 0,
                      const std::string& unit = "x", const char* boundAt = nullptr) const;

private:
    struct Measured {
        std::string function;
        std::string args;  // "" or the arguments, e.g. "1000000"
        std::map<std::string, double> counters;
    };
    std::map<std::string, double> m_times;
    std::vector<Measured> m_runs;
};

// A benchmark whose "x_baseline" counter is printed after the run, against its bound.
struct Ratio {
    const char* name;
    const char* what;  // what the baseline does
    double bound;      // 0: none set
    const char* counter = "x_baseline";
    const char* unit = "x";         // "x" for a ratio; "ms" for a time with an absolute bound
    const char* boundAt = nullptr;  // the arguments whose run the bound is for ("1000000"); null: every run
};

// The main of a benchmark program: runs what the command line selects, then prints each ratio.
int RunAndPrintRatios(int argc, char** argv, std::initializer_list<Ratio> ratios);

}  // namespace bench
