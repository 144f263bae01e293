// The ">>" run at scale: 1,000 identifiers appended to, or overwritten in, a 100,000-entry
// target, against reading and atomically rewriting both target files once. Each iteration runs
// the transfer and the baseline in turn, so both meet the same load and disk.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "transfer/transfer.h"

using namespace transfer;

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
    // Flushed, so that no timed flush (ours or the baseline's) also pays for writing back what
    // the reset left dirty.
    void PutTargetBack() const
    {
        bench::WriteAllFlushed(DefaultFile(), targetDefault);
        bench::WriteAllFlushed(ValueFile(), targetValue);
    }
};

const Projects& TheProjects()
{
    static const Projects projects;
    return projects;
}

TransferRequest Request(const fs::path& source, const std::string& sourceLanguage, const std::string& prefix,
                        OverwriteMode mode)
{
    const Projects& p = TheProjects();
    TransferRequest request =
        OneLanguageRequest((source / "String Tables" / "Default.shl").string(),
                           (source / "String Tables" / sourceLanguage / "value.shl").string(), p.DefaultFile().string(),
                           p.ValueFile().string(), {sourceLanguage, kLanguage});
    request.targetIdentifiers = p.targetIdentifiers;
    for (int i = 0; i < kSelected; ++i)
        request.selectedIdentifiers.emplace_back(Identifier(prefix, i * (kEntries / kSelected)));
    request.mode = mode;
    request.nextEntry = kEntries;
    return request;
}

// The run and its baseline in turn, each on the target as it was put back (untimed).
void RunCase(benchmark::State& state, const TransferRequest& request, EntryAction expected)
{
    const Projects& p = TheProjects();
    bench::Compare(
        state, [&] { p.PutTargetBack(); },
        [&] {
            const TransferResult result = RunTransfer(request, {});
            return !result.failed && result.entries.size() == static_cast<size_t>(kSelected) &&
                   result.entries.back().action == expected;
        },
        [&] {
            const std::string def = bench::FastRead(p.DefaultFile());
            const std::string val = bench::FastRead(p.ValueFile());
            return bench::AtomicRewrite(p.ValueFile(), val) && bench::AtomicRewrite(p.DefaultFile(), def);
        });
    p.PutTargetBack();
}

void BM_CopyNew1000(benchmark::State& state)
{
    RunCase(state, Request(TheProjects().newSource, kLanguage, "IDS_OTHER_", OverwriteMode::Skip), EntryAction::Added);
}

void BM_Overwrite1000(benchmark::State& state)
{
    RunCase(state, Request(TheProjects().sameSource, "0007-German", "IDS_STRING_", OverwriteMode::Overwrite),
            EntryAction::Overwritten);
}

BENCHMARK(BM_CopyNew1000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_Overwrite1000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv)
{
    constexpr const char* kBaseline = "read + atomic rewrite of both target files";
    return bench::RunAndPrintRatios(argc, argv,
                                    {{"BM_CopyNew1000", kBaseline, 3.0}, {"BM_Overwrite1000", kBaseline, 3.0}});
}
