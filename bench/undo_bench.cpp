// What keeping a copy for undo costs, and what an undo costs, as whole vellomar-cli processes on
// projects of 1,000 to 1,000,000 entries: a copy of 1,000 new identifiers that keeps its record
// against the same copy with --no-undo, paired in each iteration; and "undo" against the atomic
// rewrite of the files it puts back. Each round begins after the target was rewritten and synced,
// as a real copy leaves it; the copy's undo folder is at its limits, as after long use.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kCli = VELLOMAR_CLI_PATH;
const std::vector<std::string> kLanguages{"0009-English"};
constexpr int kSizes[] = {1'000, 10'000, 100'000, 1'000'000};
constexpr int kSelected = 1'000;
constexpr const char* kMillion = "1000000";  // the run the bounds are for

// The file of 1,000 identifiers of `n` the source has and the target lacks, one a line.
fs::path IdsFile(const bench::ScratchDir& dir, int n)
{
    std::string ids;
    for (int i = 0; i < kSelected; ++i) {
        const std::string number = std::to_string(i * (n / kSelected));
        ids += "IDS_OTHER_" + std::string(number.size() < 5 ? 5 - number.size() : 0, '0') + number + "\n";
    }
    const fs::path file = dir.path() / "ids.txt";
    bench::WriteAll(file, ids);
    return file;
}

double Seconds(const bench::ProcessRun& run)
{
    return run.status == 0 ? run.seconds : -1;
}

// A target of `n` entries, a source of as many others, and the command that copies 1,000 of them.
struct CopyOf1000 {
    CopyOf1000(int n, const std::string& tag)
        : source(bench::CachedProject("other-source", kLanguages.front(), n, "IDS_OTHER_")),
          target(bench::CachedProject("target", kLanguages.front(), n), tag, kLanguages), lists(tag + "-ids"),
          command{kCli, "copy", source.string(), target.dir().string(), "--ids-from", IdsFile(lists, n).string()}
    {}
    fs::path source;
    bench::WorkingTarget target;
    bench::ScratchDir lists;
    std::vector<std::string> command;
};

void BM_CopyKeepingUndo(benchmark::State& state)
{
    const CopyOf1000 run(static_cast<int>(state.range(0)), "undo-keep");
    const bench::WorkingTarget& target = run.target;
    const std::vector<std::string>& copy = run.command;
    std::vector<std::string> withoutUndo = copy;
    withoutUndo.push_back("--no-undo");
    // The undo folder at its limits first, as after long use: each copy kept then prunes the oldest.
    for (int i = 0; i < 11; ++i) {
        target.PutBack();
        if (bench::RunProcess(copy).status != 0) {
            state.SkipWithError("the copy failed");
            return;
        }
    }
    double keeping = 0;
    double notKeeping = 0;
    bool keepingFirst = true;
    for (auto _ : state) {
        // Each goes first in every other round, so that neither has the other's cache to itself.
        double kept = 0;
        double plain = 0;
        for (const bool keeps : {keepingFirst, !keepingFirst}) {
            target.PutBack();
            (keeps ? kept : plain) = Seconds(bench::RunProcess(keeps ? copy : withoutUndo));
        }
        keepingFirst = !keepingFirst;
        if (kept < 0 || plain < 0) {
            state.SkipWithError("the copy failed");
            return;
        }
        state.SetIterationTime(kept);
        keeping += kept;
        notKeeping += plain;
    }
    state.counters["x_no_undo"] = notKeeping > 0 ? keeping / notKeeping : 0;
}

void BM_Undo(benchmark::State& state)
{
    const CopyOf1000 run(static_cast<int>(state.range(0)), "undo");
    const bench::WorkingTarget& target = run.target;
    const std::vector<std::string>& copy = run.command;
    using Clock = std::chrono::steady_clock;
    double undoing = 0;
    double rewriting = 0;
    for (auto _ : state) {
        target.PutBack();
        std::vector<std::string> originals;
        for (const fs::path& file : target.files())
            originals.push_back(bench::FastRead(file));
        const bool copied = bench::RunProcess(copy).status == 0;
        ::sync();
        const double undone = Seconds(bench::RunProcess({kCli, "undo", target.dir().string()}));
        // The baseline: the same files put back by the atomic rewrite of their bytes.
        ::sync();
        const auto t0 = Clock::now();
        bool rewritten = true;
        for (size_t i = 0; i < originals.size(); ++i)
            rewritten = bench::AtomicRewrite(target.files()[i], originals[i]) && rewritten;
        const double baseline = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!copied || undone < 0 || !rewritten) {
            state.SkipWithError(!copied ? "the copy failed" : undone < 0 ? "the undo failed" : "the baseline failed");
            return;
        }
        state.SetIterationTime(undone);
        undoing += undone;
        rewriting += baseline;
    }
    state.counters["x_baseline"] = rewriting > 0 ? undoing / rewriting : 0;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (const int n : kSizes)
        b->Arg(n);
}

BENCHMARK(BM_CopyKeepingUndo)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Undo)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(
        argc, argv,
        {
            {"BM_CopyKeepingUndo", "the same copy with --no-undo", 1.1, "x_no_undo", "x", kMillion},
            {"BM_Undo", "atomic rewrite of the files it puts back", 2.0, "x_baseline", "x", kMillion},
        });
}
