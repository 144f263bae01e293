// vellomar-cli at scale, as whole processes: list, diff and copy on projects of 1,000 to
// 1,000,000 entries, each run against a baseline of the unavoidable file work in the same
// iteration, both after the target was rewritten and synced as a real copy leaves it. Peak memory
// is the child's own (ru_maxrss from wait4), against the bytes of the four files. Projects are
// generated once and kept between runs (see CachedProject).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kLanguage = "0009-English";
const std::string kCli = VELLOMAR_CLI_PATH;
constexpr int kSizes[] = {1'000, 10'000, 100'000, 1'000'000};
constexpr int kSelected = 1'000;
constexpr const char* kMillion = "1000000";  // the run the bounds are for

fs::path DefaultFile(const fs::path& project)
{
    return project / "String Tables" / "Default.shl";
}
fs::path ValueFile(const fs::path& project)
{
    return project / "String Tables" / kLanguage / "value.shl";
}
std::uint64_t ProjectBytes(const fs::path& project)
{
    return bench::FileSize(DefaultFile(project)) + bench::FileSize(ValueFile(project));
}
bool ReadProject(const fs::path& project)
{
    const std::string def = bench::FastRead(DefaultFile(project));
    const std::string val = bench::FastRead(ValueFile(project));
    benchmark::DoNotOptimize(def.data());
    benchmark::DoNotOptimize(val.data());
    return !def.empty() && !val.empty();
}

// A project a copy writes to: a scratch copy of `pristine`, put back before every run.
class WorkingTarget {
public:
    WorkingTarget(const fs::path& pristine, const std::string& tag) : m_scratch(tag), m_dir(m_scratch.path() / "target")
    {
        fs::create_directories(ValueFile(m_dir).parent_path());
        m_default = bench::ReadAll(DefaultFile(pristine));
        m_value = bench::ReadAll(ValueFile(pristine));
        PutBack();
    }
    const fs::path& dir() const { return m_dir; }
    std::uint64_t PristineBytes() const { return m_default.size() + m_value.size(); }
    // As a copy leaves them, and then synced: each file replaced by a new one renamed over it,
    // and everything written flushed to disk. A round then meets the page cache a real copy and
    // its sync leave behind (where memory for large pages is to be had only by compacting), and no
    // timed flush pays for writing back what the reset left dirty.
    void PutBack() const
    {
        bench::AtomicRewrite(DefaultFile(m_dir), m_default);
        bench::AtomicRewrite(ValueFile(m_dir), m_value);
        ::sync();
    }

private:
    bench::ScratchDir m_scratch;
    fs::path m_dir;
    std::string m_default;
    std::string m_value;
};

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
        const bench::ProcessRun run = bench::RunProcess(argv);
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

void BM_List(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const WorkingTarget target(bench::CachedProject("target", kLanguage, n), "list");
    const std::string def = DefaultFile(target.dir()).string();
    CompareProcess(
        state, [&] { target.PutBack(); }, {kCli, "list", target.dir().string()},
        [&] {
            return bench::RunProcess({"/usr/bin/wc", "-l", def}).status == 0;
        });
}

void BM_Diff(benchmark::State& state)
{
    // The same identifiers on both sides, one text in a hundred changed.
    const int n = static_cast<int>(state.range(0));
    const fs::path source = bench::CachedProject("changed-source", kLanguage, n, "IDS_STRING_", 100);
    const WorkingTarget target(bench::CachedProject("target", kLanguage, n), "diff");
    CompareProcess(
        state, [&] { target.PutBack(); }, {kCli, "diff", source.string(), target.dir().string()},
        [&] { return ReadProject(source) && ReadProject(target.dir()); });
}

void BM_CopyNew1000(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path source = bench::CachedProject("other-source", kLanguage, n, "IDS_OTHER_");
    const WorkingTarget target(bench::CachedProject("target", kLanguage, n), "copy-new");
    const bench::ScratchDir lists("copy-new-ids");
    std::string ids;
    for (int i = 0; i < kSelected; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IDS_OTHER_%05d\n", i * (n / kSelected));
        ids += name;
    }
    const fs::path idsFile = lists.path() / "ids.txt";
    bench::WriteAll(idsFile, ids);
    const fs::path t = target.dir();
    CompareProcess(
        state, [&] { target.PutBack(); }, {kCli, "copy", source.string(), t.string(), "--ids-from", idsFile.string()},
        [&] {
            const bool sourceRead = ReadProject(source);
            const std::string def = bench::FastRead(DefaultFile(t));
            const std::string val = bench::FastRead(ValueFile(t));
            return sourceRead && bench::AtomicRewrite(ValueFile(t), val) && bench::AtomicRewrite(DefaultFile(t), def);
        },
        ProjectBytes(source) + target.PristineBytes());
    target.PutBack();
}

void BM_CopyAll(benchmark::State& state)
{
    // Every source entry into a target of one entry: the result is about the source's size.
    const int n = static_cast<int>(state.range(0));
    const fs::path source = bench::CachedProject("other-source", kLanguage, n, "IDS_OTHER_");
    const WorkingTarget target(bench::CachedProject("target", kLanguage, 1), "copy-all");
    const fs::path t = target.dir();
    // The result's sizes, from one run before the timed ones.
    target.PutBack();
    if (bench::RunProcess({kCli, "copy", source.string(), t.string(), "--all"}).status != 0) {
        state.SkipWithError("the command failed");
        return;
    }
    const std::string defResult(bench::FileSize(DefaultFile(t)), 'x');
    const std::string valResult(bench::FileSize(ValueFile(t)), 'x');
    CompareProcess(
        state, [&] { target.PutBack(); }, {kCli, "copy", source.string(), t.string(), "--all"},
        [&] {
            return ReadProject(source) && bench::AtomicRewrite(ValueFile(t), valResult) &&
                   bench::AtomicRewrite(DefaultFile(t), defResult);
        },
        ProjectBytes(source) + target.PristineBytes());
    target.PutBack();
}

// Each size once per benchmark; a million-entry run takes a second or more, so few iterations.
void Sizes(benchmark::internal::Benchmark* b)
{
    for (const int n : kSizes)
        b->Arg(n);
}

BENCHMARK(BM_List)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Diff)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CopyNew1000)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CopyAll)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(
        argc, argv,
        {
            // The bounds are for a million entries; smaller runs show how each cost grows.
            {"BM_List", "wc -l of Default.shl", 5.0, "x_baseline", "x", kMillion},
            {"BM_Diff", "read the four files", 5.0, "x_baseline", "x", kMillion},
            {"BM_CopyNew1000", "read the sources + read and atomically rewrite both target files", 2.0, "x_baseline",
             "x", kMillion},
            {"BM_CopyNew1000", "peak memory over the four files' bytes", 1.5, "x_memory", "x", kMillion},
            {"BM_CopyAll", "read the sources + atomically write files of the result's size", 3.0, "x_baseline", "x",
             kMillion},
            {"BM_CopyAll", "peak memory over the four files' bytes", 2.0, "x_memory", "x", kMillion},
        });
}
