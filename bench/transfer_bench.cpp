// The ">>" run at scale: 1,000 identifiers appended to, or overwritten in, a 100,000-entry
// target, against reading and atomically rewriting both target files once, in the same run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "transfer/transfer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 100'000;
constexpr int kSelected = 1'000;
const std::string kLanguage = "0009-English";

std::string Identifier(const std::string& prefix, int i)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", i);
    return prefix + digits;
}

// One scratch folder with a target, a source of other identifiers and a source of the target's
// identifiers with other texts; the target's bytes kept to put back before each run.
struct Projects {
    bench::ScratchDir scratch{"transfer"};
    fs::path target = scratch.path() / "target";
    fs::path newSource = scratch.path() / "new-source";
    fs::path sameSource = scratch.path() / "same-source";
    std::string targetDefault, targetValue;
    std::vector<CString> targetIdentifiers;

    Projects()
    {
        bench::WriteProject(target, kLanguage, kEntries);
        bench::WriteProject(newSource, kLanguage, kEntries, "IDS_OTHER_");
        bench::WriteProject(sameSource, "0007-German", kEntries);
        targetDefault = bench::ReadAll(DefaultFile());
        targetValue = bench::ReadAll(ValueFile());
        targetIdentifiers.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i)
            targetIdentifiers.emplace_back(Identifier("IDS_STRING_", i));
    }
    fs::path DefaultFile() const { return target / "String Tables" / "Default.shl"; }
    fs::path ValueFile() const { return target / "String Tables" / kLanguage / "value.shl"; }
    void PutTargetBack() const
    {
        bench::WriteAll(DefaultFile(), targetDefault);
        bench::WriteAll(ValueFile(), targetValue);
    }
};

const Projects& TheProjects()
{
    static const Projects projects;
    return projects;
}

TransferRequest Request(const fs::path& source, const std::string& sourceLanguage,
                        const std::string& prefix, OverwriteMode mode)
{
    const Projects& p = TheProjects();
    TransferRequest request;
    request.sourceDefaultFile = (source / "String Tables" / "Default.shl").string();
    request.sourceValueFile = (source / "String Tables" / sourceLanguage / "value.shl").string();
    request.targetDefaultFile = p.DefaultFile().string();
    request.targetValueFile = p.ValueFile().string();
    request.targetIdentifiers = p.targetIdentifiers;
    for (int i = 0; i < kSelected; ++i)
        request.selectedIdentifiers.emplace_back(Identifier(prefix, i * (kEntries / kSelected)));
    request.mode = mode;
    request.nextEntry = kEntries;
    return request;
}

void RunCase(benchmark::State& state, const TransferRequest& request, EntryAction expected)
{
    const Projects& p = TheProjects();
    for (auto _ : state) {
        state.PauseTiming();
        p.PutTargetBack();
        state.ResumeTiming();
        const TransferResult result = RunTransfer(request, {});
        if (result.failed || result.entries.size() != static_cast<size_t>(kSelected) ||
            result.entries.back().action != expected) {
            state.SkipWithError(("the run did not do its work: " + result.reason).c_str());
            break;
        }
    }
    p.PutTargetBack();
}

void BM_CopyNew1000(benchmark::State& state)
{
    RunCase(state, Request(TheProjects().newSource, kLanguage, "IDS_OTHER_", Skip), EntryAction::Added);
}

void BM_Overwrite1000(benchmark::State& state)
{
    RunCase(state, Request(TheProjects().sameSource, "0007-German", "IDS_STRING_", Overwrite),
            EntryAction::Overwritten);
}

// What our rewrite does, without any parsing: temporary file, flushed, renamed, folder flushed.
bool AtomicRewrite(const fs::path& file, const std::string& bytes)
{
    const std::string temp = file.string() + ".bench-tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), file.c_str()) == 0;
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ok = ::fsync(dir) == 0 && ok;
        ::close(dir);
    }
    return ok;
}

void BM_Baseline_ReadRewriteTarget(benchmark::State& state)
{
    const Projects& p = TheProjects();
    for (auto _ : state) {
        state.PauseTiming();
        p.PutTargetBack();
        state.ResumeTiming();
        const std::string def = bench::ReadAll(p.DefaultFile());
        const std::string val = bench::ReadAll(p.ValueFile());
        if (!AtomicRewrite(p.ValueFile(), val) || !AtomicRewrite(p.DefaultFile(), def)) {
            state.SkipWithError("the baseline rewrite failed");
            break;
        }
    }
}

BENCHMARK(BM_Baseline_ReadRewriteTarget)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CopyNew1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Overwrite1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's mean time per iteration so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto baseline = reporter.times.find("BM_Baseline_ReadRewriteTarget");
    if (baseline == reporter.times.end() || baseline->second <= 0)
        return 0;
    for (const char* name : {"BM_CopyNew1000", "BM_Overwrite1000"}) {
        const auto found = reporter.times.find(name);
        if (found != reporter.times.end())
            std::printf("%s / baseline (read + atomic rewrite of both target files): %.2fx\n", name,
                        found->second / baseline->second);
    }
    return 0;
}
