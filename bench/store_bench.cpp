// The store at scale: listing, reading and writing a 100,000-entry project, each against a
// baseline that does only the unavoidable file work, measured in the same run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

// The quickest plain read: one buffer of the file's size, read() until the end.
std::string FastRead(const fs::path& file)
{
    std::string bytes;
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        return bytes;
    bytes.resize(static_cast<size_t>(fs::file_size(file)));
    size_t used = 0;
    while (used < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n <= 0)
            break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(used);
    return bytes;
}

// Puts a file's bytes back and flushes them, so that no dirty data of the reset is left for
// the timed write's flush to pay for.
void ResetFile(const fs::path& file, const std::string& bytes)
{
    bench::WriteAll(file, bytes);
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

size_t CountLines(const std::string& bytes)
{
    return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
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

void BM_Baseline_ReadCountLines(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CountLines(FastRead(TheProject().defaultFile)));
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
        if (!AtomicRewrite(p.valueFile, FastRead(p.valueFile))) {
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
    ResetFile(p.valueFile, p.valueBytes);
}

void BM_WriteValueNewKey(benchmark::State& state)
{
    const Project& p = TheProject();
    for (auto _ : state) {
        state.PauseTiming();
        ResetFile(p.valueFile, p.valueBytes);
        state.ResumeTiming();
        if (!WriteValue(p.Value(), "IDS_NEW_ONE", "a new text")) {
            state.SkipWithError(StoreLastError().c_str());
            break;
        }
    }
    ResetFile(p.valueFile, p.valueBytes);
}

// A transfer's pattern: 3,000 edits (half overwritten, half new) to one file, one rewrite.
void BM_Batch3000Edits(benchmark::State& state)
{
    const Project& p = TheProject();
    for (auto _ : state) {
        state.PauseTiming();
        ResetFile(p.valueFile, p.valueBytes);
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
    ResetFile(p.valueFile, p.valueBytes);
}

void BM_Baseline_ReadCountCrOnly(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string bytes = FastRead(TheProject().crOnlyFile);
        benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), '\r'));
    }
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
BENCHMARK(BM_ReadMissInLongLine)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
    {"BM_ReadMissInCrOnly", "BM_Baseline_ReadCountCrOnly", "read + count CRs of the same file", 0.0},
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

    for (const Ratio& r : kRatios) {
        const auto found = reporter.times.find(r.name);
        const auto base = reporter.times.find(r.baseline);
        if (found == reporter.times.end() || base == reporter.times.end() || base->second <= 0)
            continue;
        const double ratio = found->second / base->second;
        std::printf("%s / baseline (%s): %.2fx", r.name, r.what, ratio);
        if (r.bound > 0)
            std::printf("  (bound %.0fx: %s)", r.bound, ratio <= r.bound ? "within" : "EXCEEDED");
        std::printf("\n");
    }
    return 0;
}
