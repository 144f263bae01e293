// Completing an identifier on projects of 1,000 to 1,000,000 entries, as whole processes: the
// hidden helper the completions run (`vellomar-cli __complete identifiers DIR PREFIX`), and the
// bash completion around it (bash started, the completion sourced, a typed line completed). Each
// run stands beside `wc -l` of Default.shl in the same iteration; the bound is the absolute time
// at a million entries, which a shell must not feel. The projects are cli_bench's, kept between
// runs (see CachedProject).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kCli = VELLOMAR_CLI_PATH;
const std::string kBashCompletion = VELLOMAR_BASH_COMPLETION_PATH;
constexpr int kSizes[] = {1'000, 10'000, 100'000, 1'000'000};
// Ten identifiers at every size: IDS_STRING_00990 to IDS_STRING_00999.
constexpr const char* kPrefix = "IDS_STRING_0099";
constexpr const char* kMillion = "1000000";

// Times the process `argv` and, in turn, `wc -l` of the project's Default.shl; sets x_baseline
// and ms, the mean time of one run.
void CompareWithLineCount(benchmark::State& state, const fs::path& project, const std::vector<std::string>& argv)
{
    const std::string defaultFile = (project / "String Tables" / "Default.shl").string();
    double measured = 0;
    double baseline = 0;
    for (auto _ : state) {
        const bench::ProcessRun run = bench::RunProcess(argv);
        const bench::ProcessRun count = bench::RunProcess({"/usr/bin/wc", "-l", defaultFile});
        if (run.status != 0 || count.status != 0) {
            state.SkipWithError(run.status != 0 ? "the completion failed" : "the baseline failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        measured += run.seconds;
        baseline += count.seconds;
    }
    state.counters["x_baseline"] = baseline > 0 ? measured / baseline : 0;
    state.counters["ms"] = measured / static_cast<double>(state.iterations()) * 1e3;
}

void BM_CompleteHelper(benchmark::State& state)
{
    const fs::path project = bench::CachedProject("target", "0009-English", static_cast<int>(state.range(0)));
    CompareWithLineCount(state, project, {kCli, "__complete", "identifiers", project.string(), kPrefix});
}

void BM_CompleteInBash(benchmark::State& state)
{
    const fs::path project = bench::CachedProject("target", "0009-English", static_cast<int>(state.range(0)));
    // The line as typed, its path quoted; the run fails unless the ten identifiers come back.
    const std::string script = "PATH=\"${1%/*}:$PATH\"; source \"$2\"; COMP_LINE=\"vellomar-cli show '$3' $4\"; "
                               "COMP_POINT=${#COMP_LINE}; _vellomar_cli; ((${#COMPREPLY[@]} == 10))";
    CompareWithLineCount(
        state, project,
        {"/bin/bash", "--norc", "-c", script, "bash", kCli, kBashCompletion, project.string(), kPrefix});
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (const int n : kSizes)
        b->Arg(n);
}

BENCHMARK(BM_CompleteHelper)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_CompleteInBash)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv,
                                    {
                                        {"BM_CompleteHelper", "wc -l of Default.shl", 0, "x_baseline"},
                                        {"BM_CompleteHelper", "one completion, absolute", 100.0, "ms", "ms", kMillion},
                                        {"BM_CompleteInBash", "wc -l of Default.shl", 0, "x_baseline"},
                                        {"BM_CompleteInBash", "one completion, absolute", 100.0, "ms", "ms", kMillion},
                                    });
}
