// The copy across languages at scale: 1,000 identifiers appended to, or overwritten in, a
// 100,000-entry target in three languages, against reading and atomically rewriting its
// "Default.shl" and its three "value.shl" once. Each iteration runs the copy and the baseline in
// turn, so both meet the same load and disk.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "transfer/transfer.h"

using namespace transfer;

namespace {

namespace fs = std::filesystem;

// Also the index after the last generated one, 99,999, so every index fits the five digits
// Identifier pads to.
constexpr int kEntries = 100'000;
// Must not exceed kEntries: Request steps by kEntries / kSelected, here 100, and a step of 0 would
// select one identifier over and over.
constexpr int kSelected = 1'000;
const std::array<std::string, 3> kLanguages{"0007-German", "0009-English", "000C-French"};

// Pads the index with zeros to five digits, so 700 with "IDS_STRING_" gives IDS_STRING_00700.
std::string Identifier(const std::string& prefix, int i)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", i);
    return prefix + digits;
}

void WriteProject(const fs::path& dir, const std::string& prefix = "IDS_STRING_")
{
    for (const std::string& language : kLanguages)
        bench::WriteProject(dir, language, kEntries, prefix);
}

// A target, a source of other identifiers and a source of the target's own identifiers (the same
// generated texts, which Overwrite rewrites all the same); the target's bytes kept to put back.
struct Projects {
    // Stays the first member: members are initialised in declaration order, and the three paths
    // below are built from scratch.path().
    bench::ScratchDir scratch{"languages"};
    fs::path target = scratch.path() / "target";
    fs::path newSource = scratch.path() / "new-source";
    fs::path sameSource = scratch.path() / "same-source";
    std::vector<fs::path> targetFiles;
    std::vector<std::string> targetBytes;
    std::vector<CString> targetIdentifiers;

    Projects()
    {
        WriteProject(target);
        WriteProject(newSource, "IDS_OTHER_");
        WriteProject(sameSource);
        targetFiles.push_back(target / "String Tables" / "Default.shl");
        for (const std::string& language : kLanguages)
            targetFiles.push_back(target / "String Tables" / language / "value.shl");
        // Read before any run changes the target; targetBytes[i] belongs to targetFiles[i], four
        // files in all, and PutTargetBack relies on that pairing.
        for (const fs::path& file : targetFiles)
            targetBytes.push_back(bench::ReadAll(file));
        targetIdentifiers.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i)
            targetIdentifiers.emplace_back(Identifier("IDS_STRING_", i));
    }
    void PutTargetBack() const
    {
        for (size_t i = 0; i < targetFiles.size(); ++i)
            bench::WriteAllFlushed(targetFiles[i], targetBytes[i]);
    }
};

// Built on the first call and shared by both benchmarks, so the projects are generated once per
// process, and not at all if neither benchmark runs.
const Projects& TheProjects()
{
    static const Projects projects;
    return projects;
}

TransferRequest Request(const fs::path& source, const std::string& prefix, OverwriteMode mode)
{
    const Projects& p = TheProjects();
    TransferRequest request = EveryLanguageRequest(CString(source.string()), CString(p.target.string()));
    request.targetIdentifiers = p.targetIdentifiers;
    // Spreads the selection over the whole source: indices 0, 100, 200 and so on up to 99,900.
    for (int i = 0; i < kSelected; ++i)
        request.selectedIdentifiers.emplace_back(Identifier(prefix, i * (kEntries / kSelected)));
    request.mode = mode;
    // Like targetIdentifiers, this describes the target as generated, with indices 0 to 99,999
    // taken. The same request serves every iteration, so it holds only once the files are put
    // back.
    request.nextEntry = kEntries;
    return request;
}

void RunCase(benchmark::State& state, const TransferRequest& request, EntryAction expected)
{
    const Projects& p = TheProjects();
    bench::Compare(
        state, [&] { p.PutTargetBack(); },
        [&] {
            const TransferResult result = RunTransfer(request, {});
            // A run counts only if it covered three languages and reported 1,000 entries, the last
            // with the expected action.
            return !result.failed && request.languages.size() == kLanguages.size() &&
                   result.entries.size() == static_cast<size_t>(kSelected) && result.entries.back().action == expected;
        },
        [&] {
            bool ok = true;
            // The rewrite stands before "&& ok" so that a failure doesn't skip the remaining
            // files.
            for (const fs::path& file : p.targetFiles)
                ok = bench::AtomicRewrite(file, bench::FastRead(file)) && ok;
            return ok;
        });
    // The target is shared, so the next case finds it as generated.
    p.PutTargetBack();
}

void BM_CopyNew1000AllLanguages(benchmark::State& state)
{
    // No target identifier starts with IDS_OTHER_, so even under Skip the entries are added.
    RunCase(state, Request(TheProjects().newSource, "IDS_OTHER_", OverwriteMode::Skip), EntryAction::Added);
}

void BM_Overwrite1000AllLanguages(benchmark::State& state)
{
    RunCase(state, Request(TheProjects().sameSource, "IDS_STRING_", OverwriteMode::Overwrite),
            EntryAction::Overwritten);
}

BENCHMARK(BM_CopyNew1000AllLanguages)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_Overwrite1000AllLanguages)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv)
{
    constexpr const char* kBaseline = "read + atomic rewrite of Default.shl and the three value.shl";
    return bench::RunAndPrintRatios(
        argc, argv, {{"BM_CopyNew1000AllLanguages", kBaseline, 3.0}, {"BM_Overwrite1000AllLanguages", kBaseline, 3.0}});
}
