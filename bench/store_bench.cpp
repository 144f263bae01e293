// The store at scale: listing, reading and writing a 100,000-entry project, each against a
// baseline that does only the unavoidable file work, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "store/string_tables.h"
#include "store/table_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 100'000;
constexpr int kBatchEdits = 3'000;
const std::string kLanguage = "0009-English";

std::string Identifier(int i)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", i);
    return "IDS_STRING_" + std::string(digits);
}

struct Project {
    bench::ScratchDir scratch{"store"};
    fs::path defaultFile = scratch.path() / "String Tables" / "Default.shl";
    fs::path valueFile = scratch.path() / "String Tables" / kLanguage / "value.shl";
    fs::path crOnlyFile = scratch.path() / "cr-only.shl";
    fs::path longLineFile = scratch.path() / "long-line.shl";
    std::string valueBytes;

    Project()
    {
        bench::WriteProject(scratch.path(), kLanguage, kEntries);
        valueBytes = bench::ReadAll(valueFile);
        // Bad input of the same order of size: 10 MB of CR-only lines, and one 10 MB line.
        std::string cr = "[Data]\r";
        while (cr.size() < 10'000'000)
            cr += "k=v\r";
        bench::WriteAll(crOnlyFile, cr);
        bench::WriteAll(longLineFile, "[Data]\n" + std::string(10'000'000, 'x'));
    }
    CString Default() const { return CString(defaultFile.string()); }
    CString Value() const { return CString(valueFile.string()); }
};

const Project& TheProject()
{
    static const Project project;
    return project;
}

size_t CountLines(const std::string& bytes)
{
    return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

void BM_Baseline_ReadCountLines(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CountLines(bench::FastRead(TheProject().defaultFile)));
}

void BM_ListEntries(benchmark::State& state)
{
    for (auto _ : state) {
        const auto entries = ListEntries(TheProject().Default());
        if (entries.size() != static_cast<size_t>(kEntries)) {
            state.SkipWithError("wrong number of entries");
            break;
        }
    }
}

void BM_Baseline_ReadRewriteValue(benchmark::State& state)
{
    const Project& p = TheProject();
    for (auto _ : state) {
        if (!bench::AtomicRewrite(p.valueFile, bench::FastRead(p.valueFile))) {
            state.SkipWithError("the baseline rewrite failed");
            break;
        }
    }
}

void BM_ReadValue(benchmark::State& state)
{
    // The last identifier: the whole file stands before it.
    const CString id(Identifier(kEntries - 1));
    for (auto _ : state) {
        if (ReadValue(TheProject().Value(), id).IsEmpty()) {
            state.SkipWithError("value not found");
            break;
        }
    }
}

void BM_WriteValue(benchmark::State& state)
{
    const Project& p = TheProject();
    const CString id(Identifier(kEntries - 1));
    int n = 0;
    for (auto _ : state) {
        if (!WriteValue(p.Value(), id, CString("changed " + std::to_string(n++)))) {
            state.SkipWithError(StoreLastError().c_str());
            break;
        }
    }
    bench::WriteAllFlushed(p.valueFile, p.valueBytes);
}

void BM_WriteValueNewKey(benchmark::State& state)
{
    const Project& p = TheProject();
    for (auto _ : state) {
        state.PauseTiming();
        bench::WriteAllFlushed(p.valueFile, p.valueBytes);
        state.ResumeTiming();
        if (!WriteValue(p.Value(), "IDS_NEW_ONE", "a new text")) {
            state.SkipWithError(StoreLastError().c_str());
            break;
        }
    }
    bench::WriteAllFlushed(p.valueFile, p.valueBytes);
}

// A transfer's pattern: 3,000 edits (half overwritten, half new) to one file, one rewrite.
void BM_Batch3000Edits(benchmark::State& state)
{
    const Project& p = TheProject();
    for (auto _ : state) {
        state.PauseTiming();
        bench::WriteAllFlushed(p.valueFile, p.valueBytes);
        state.ResumeTiming();
        TableFile file = TableFile::Open(p.Value());
        bool ok = true;
        for (int i = 0; i < kBatchEdits / 2; ++i) {
            const CString id(Identifier(i * (kEntries / (kBatchEdits / 2))));
            ok = ok && !ReadValue(file, id).IsEmpty() && WriteValue(file, id, "overwritten");
            ok = ok && WriteValue(file, CString("IDS_ADDED_" + std::to_string(i)), "added");
        }
        if (!ok || !file.Commit()) {
            state.SkipWithError("the batch failed");
            break;
        }
    }
    bench::WriteAllFlushed(p.valueFile, p.valueBytes);
}

void ReadAndCount(benchmark::State& state, const fs::path& file, char lineEnd)
{
    for (auto _ : state) {
        const std::string bytes = bench::FastRead(file);
        benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), lineEnd));
    }
}

void BM_Baseline_ReadCountCrOnly(benchmark::State& state)
{
    ReadAndCount(state, TheProject().crOnlyFile, '\r');
}

void BM_Baseline_ReadCountLongLine(benchmark::State& state)
{
    ReadAndCount(state, TheProject().longLineFile, '\n');
}

void BM_ReadMissInCrOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadValue(CString(TheProject().crOnlyFile.string()), "missing"));
}

void BM_ReadMissInLongLine(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadValue(CString(TheProject().longLineFile.string()), "missing"));
}

BENCHMARK(BM_Baseline_ReadCountLines)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListEntries)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Baseline_ReadRewriteValue)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadValue)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WriteValue)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteValueNewKey)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Batch3000Edits)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Baseline_ReadCountCrOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReadMissInCrOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Baseline_ReadCountLongLine)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReadMissInLongLine)->Unit(benchmark::kMillisecond)->MinTime(1.0);

struct Ratio {
    const char* name;
    const char* baseline;
    const char* what;
    double bound;
};

constexpr Ratio kRatios[] = {
    {"BM_ListEntries", "BM_Baseline_ReadCountLines", "read Default.shl + count its lines", 3.0},
    {"BM_ReadValue", "BM_Baseline_ReadRewriteValue", "read + atomic rewrite of value.shl", 2.0},
    {"BM_WriteValue", "BM_Baseline_ReadRewriteValue", "read + atomic rewrite of value.shl", 2.0},
    {"BM_WriteValueNewKey", "BM_Baseline_ReadRewriteValue", "read + atomic rewrite of value.shl", 2.0},
    {"BM_Batch3000Edits", "BM_Baseline_ReadRewriteValue", "read + atomic rewrite of value.shl", 3.0},
    {"BM_ReadMissInCrOnly", "BM_Baseline_ReadCountCrOnly", "read + count CRs of the same 10 MB file", 0.0},
    {"BM_ReadMissInLongLine", "BM_Baseline_ReadCountLongLine", "read + count LFs of the same 10 MB line", 0.0},
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Ratio& r : kRatios)
        reporter.PrintRatio(r.name, r.baseline, r.what, r.bound);
    return 0;
}
