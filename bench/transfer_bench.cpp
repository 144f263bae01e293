// The ">>" run at scale: 1,000 identifiers appended to, or overwritten in, a 100,000-entry
// target, in the chosen language and across three, against reading and atomically rewriting
// every target file once. Each iteration runs the transfer and the baseline in turn, so both meet
// the same load and disk.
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

constexpr int kEntries = 100'000;
constexpr int kSelected = 1'000;
const std::string kLanguage = "0009-English";
const std::vector<std::string> kThreeLanguages{"0007-German", "0009-English", "000C-French"};

std::string Identifier(const std::string& prefix, int i)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", i);
    return prefix + digits;
}

// One scratch folder with a target in `languages`, a source of other identifiers in them and a
// source of the target's identifiers with other texts (in `sameLanguages`); the target's bytes
// kept to put back before each run.
struct Projects {
    bench::ScratchDir scratch{"transfer"};
    fs::path target = scratch.path() / "target";
    fs::path newSource = scratch.path() / "new-source";
    fs::path sameSource = scratch.path() / "same-source";
    std::vector<fs::path> targetFiles;  // "Default.shl", then each language's "value.shl"
    std::vector<std::string> targetBytes;
    std::vector<CString> targetIdentifiers;

    Projects(const std::vector<std::string>& languages, const std::vector<std::string>& sameLanguages)
    {
        for (const std::string& language : languages) {
            bench::WriteProject(target, language, kEntries);
            bench::WriteProject(newSource, language, kEntries, "IDS_OTHER_");
        }
        for (const std::string& language : sameLanguages)
            bench::WriteProject(sameSource, language, kEntries);
        targetFiles.push_back(target / "String Tables" / "Default.shl");
        for (const std::string& language : languages)
            targetFiles.push_back(target / "String Tables" / language / "value.shl");
        for (const fs::path& file : targetFiles)
            targetBytes.push_back(bench::ReadAll(file));
        targetIdentifiers.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i)
            targetIdentifiers.emplace_back(Identifier("IDS_STRING_", i));
    }
    // Flushed, so that no timed flush (ours or the baseline's) also pays for writing back what
    // the reset left dirty.
    void PutTargetBack() const
    {
        for (size_t i = 0; i < targetFiles.size(); ++i)
            bench::WriteAllFlushed(targetFiles[i], targetBytes[i]);
    }
};

// The copy of the chosen language overwrites from German into English.
const Projects& OneLanguage()
{
    static const Projects projects({kLanguage}, {"0007-German"});
    return projects;
}

const Projects& ThreeLanguages()
{
    static const Projects projects(kThreeLanguages, kThreeLanguages);
    return projects;
}

// The request of a run from `source` into the projects' target: in its one language (the source's
// in `sourceLanguage`) or in every language both have.
TransferRequest Request(const Projects& p, const fs::path& source, const std::string& sourceLanguage,
                        const std::string& prefix, OverwriteMode mode)
{
    TransferRequest request =
        p.targetFiles.size() > 2
            ? EveryLanguageRequest(CString(source.string()), CString(p.target.string()))
            : OneLanguageRequest((source / "String Tables" / "Default.shl").string(),
                                 (source / "String Tables" / sourceLanguage / "value.shl").string(),
                                 p.targetFiles[0].string(), p.targetFiles[1].string(), {sourceLanguage, kLanguage});
    request.targetIdentifiers = p.targetIdentifiers;
    for (int i = 0; i < kSelected; ++i)
        request.selectedIdentifiers.emplace_back(Identifier(prefix, i * (kEntries / kSelected)));
    request.mode = mode;
    request.nextEntry = kEntries;
    return request;
}

// The run and its baseline in turn, each on the target as it was put back (untimed).
void RunCase(benchmark::State& state, const Projects& p, const TransferRequest& request, EntryAction expected)
{
    bench::Compare(
        state, [&] { p.PutTargetBack(); },
        [&] {
            const TransferResult result = RunTransfer(request, {});
            return !result.failed && request.languages.size() + 1 == p.targetFiles.size() &&
                   result.entries.size() == static_cast<size_t>(kSelected) && result.entries.back().action == expected;
        },
        [&] {
            bool ok = true;
            for (const fs::path& file : p.targetFiles)
                ok = bench::AtomicRewrite(file, bench::FastRead(file)) && ok;
            return ok;
        });
    p.PutTargetBack();
}

void BM_CopyNew1000(benchmark::State& state)
{
    const Projects& p = OneLanguage();
    RunCase(state, p, Request(p, p.newSource, kLanguage, "IDS_OTHER_", OverwriteMode::Skip), EntryAction::Added);
}

void BM_Overwrite1000(benchmark::State& state)
{
    const Projects& p = OneLanguage();
    RunCase(state, p, Request(p, p.sameSource, "0007-German", "IDS_STRING_", OverwriteMode::Overwrite),
            EntryAction::Overwritten);
}

void BM_CopyNew1000AllLanguages(benchmark::State& state)
{
    const Projects& p = ThreeLanguages();
    RunCase(state, p, Request(p, p.newSource, {}, "IDS_OTHER_", OverwriteMode::Skip), EntryAction::Added);
}

void BM_Overwrite1000AllLanguages(benchmark::State& state)
{
    const Projects& p = ThreeLanguages();
    RunCase(state, p, Request(p, p.sameSource, {}, "IDS_STRING_", OverwriteMode::Overwrite), EntryAction::Overwritten);
}

BENCHMARK(BM_CopyNew1000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_Overwrite1000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_CopyNew1000AllLanguages)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_Overwrite1000AllLanguages)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv)
{
    constexpr const char* kBaseline = "read + atomic rewrite of both target files";
    constexpr const char* kBaselineAll = "read + atomic rewrite of Default.shl and the three value.shl";
    return bench::RunAndPrintRatios(argc, argv,
                                    {{"BM_CopyNew1000", kBaseline, 3.0},
                                     {"BM_Overwrite1000", kBaseline, 3.0},
                                     {"BM_CopyNew1000AllLanguages", kBaselineAll, 3.0},
                                     {"BM_Overwrite1000AllLanguages", kBaselineAll, 3.0}});
}
