// The store at scale: listing, reading and writing a 100,000-entry project, each against a
// baseline that does only the unavoidable file work. Each iteration runs the operation and its
// baseline one after the other, so both meet the same load and disk; the ratio of their summed
// times is the counter "x_baseline", printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "store/string_tables.h"
#include "store/table_file.h"

using namespace store;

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

bool ReadAndCount(const fs::path& file, char lineEnd)
{
    const std::string bytes = bench::FastRead(file);
    benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), lineEnd));
    return !bytes.empty();
}

bool ReadAndRewrite(const fs::path& file)
{
    return bench::AtomicRewrite(file, bench::FastRead(file));
}

void Nothing()
{}

void PutValueFileBack()
{
    bench::AtomicRewrite(TheProject().valueFile, TheProject().valueBytes);
}

void BM_ListEntries(benchmark::State& state)
{
    const Project& p = TheProject();
    bench::Compare(
        state, Nothing, [&] { return ListEntries(p.Default()).size() == static_cast<size_t>(kEntries); },
        [&] { return ReadAndCount(p.defaultFile, '\n'); });
}

void BM_ReadValue(benchmark::State& state)
{
    // The last identifier: the whole file stands before it.
    const Project& p = TheProject();
    const CString id(Identifier(kEntries - 1));
    bench::Compare(
        state, Nothing, [&] { return !ReadValue(p.Value(), id).IsEmpty(); },
        [&] { return ReadAndRewrite(p.valueFile); });
}

void BM_WriteValue(benchmark::State& state)
{
    const Project& p = TheProject();
    const CString id(Identifier(kEntries - 1));
    bench::Compare(
        state, PutValueFileBack, [&] { return WriteValue(p.Value(), id, "changed"); },
        [&] { return ReadAndRewrite(p.valueFile); });
    PutValueFileBack();
}

void BM_WriteValueNewKey(benchmark::State& state)
{
    const Project& p = TheProject();
    bench::Compare(
        state, PutValueFileBack, [&] { return WriteValue(p.Value(), "IDS_NEW_ONE", "a new text"); },
        [&] { return ReadAndRewrite(p.valueFile); });
    PutValueFileBack();
}

// A transfer's pattern: 3,000 edits (half overwritten, half new) to one file, one rewrite.
bool Batch(const Project& p)
{
    TableFile file;
    bool ok = TableFile::Open(p.Value(), file);
    for (int i = 0; i < kBatchEdits / 2; ++i) {
        const CString id(Identifier(i * (kEntries / (kBatchEdits / 2))));
        ok = ok && !ReadValue(file, id).IsEmpty() && WriteValue(file, id, "overwritten");
        ok = ok && WriteValue(file, CString("IDS_ADDED_" + std::to_string(i)), "added");
    }
    return ok && file.Commit();
}

void BM_Batch3000Edits(benchmark::State& state)
{
    const Project& p = TheProject();
    bench::Compare(
        state, PutValueFileBack, [&] { return Batch(p); }, [&] { return ReadAndRewrite(p.valueFile); });
    PutValueFileBack();
}

void BM_ReadMissInCrOnly(benchmark::State& state)
{
    const Project& p = TheProject();
    bench::Compare(
        state, Nothing, [&] { return ReadValue(CString(p.crOnlyFile.string()), "missing").IsEmpty(); },
        [&] { return ReadAndCount(p.crOnlyFile, '\r'); });
}

void BM_ReadMissInLongLine(benchmark::State& state)
{
    const Project& p = TheProject();
    bench::Compare(
        state, Nothing, [&] { return ReadValue(CString(p.longLineFile.string()), "missing").IsEmpty(); },
        [&] { return ReadAndCount(p.longLineFile, '\n'); });
}

// A Default.shl whose last line, an identifier, is `megabytes` long: the file list reads whole.
fs::path LongLastLineFile(const bench::ScratchDir& scratch, int megabytes)
{
    const fs::path file = scratch.path() / ("last-line-" + std::to_string(megabytes) + "MB.shl");
    std::string bytes = "[Data]\r\nEntry0=IDS_FIRST\r\nEntry1=";
    bytes.append(static_cast<size_t>(megabytes) << 20, 'x');
    bench::WriteAll(file, bytes);
    return file;
}

// The entry list of a file whose last line is 16 MB and of one whose last line is 64 MB, each
// against reading that file and counting its line breaks, in turn in each iteration. A read
// linear in the file costs the same per byte at both lengths: "per_byte_64_vs_16" near 1x. (A
// read that went over the unbroken tail again for each piece read gave 2.3x, and 23x and 55x its
// baselines.)
void BM_ListLongLastLine(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    static const bench::ScratchDir scratch("store-long-line");
    static const fs::path small = LongLastLineFile(scratch, 16);
    static const fs::path large = LongLastLineFile(scratch, 64);
    const auto seconds = [](const auto& run) {
        const auto t0 = Clock::now();
        const bool ok = run();
        return ok ? std::chrono::duration<double>(Clock::now() - t0).count() : -1.0;
    };
    const auto list = [](const fs::path& file) {
        return [&file] {
            size_t bytes = 0;
            std::string error;
            const bool read = ForEachListedEntry(
                CString(file.string()), [&](std::string_view identifier) { bytes += identifier.size(); }, &error);
            return read && bytes > (size_t{16} << 20);
        };
    };
    const auto count = [](const fs::path& file) { return [&file] { return ReadAndCount(file, '\n'); }; };
    double listed[2] = {0, 0};
    double counted[2] = {0, 0};
    for (auto _ : state) {
        const double times[4] = {seconds(list(small)), seconds(count(small)), seconds(list(large)),
                                 seconds(count(large))};
        if (*std::min_element(times, times + 4) < 0) {
            state.SkipWithError("a read failed");
            return;
        }
        listed[0] += times[0];
        counted[0] += times[1];
        listed[1] += times[2];
        counted[1] += times[3];
        state.SetIterationTime(times[0] + times[2]);
    }
    state.counters["x_baseline_16MB"] = listed[0] / counted[0];
    state.counters["x_baseline_64MB"] = listed[1] / counted[1];
    state.counters["per_byte_64_vs_16"] = (listed[1] / counted[1]) / (listed[0] / counted[0]);
}

BENCHMARK(BM_ListEntries)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_ReadValue)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_WriteValue)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_WriteValueNewKey)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_Batch3000Edits)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_ReadMissInCrOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_ReadMissInLongLine)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_ListLongLastLine)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

constexpr std::initializer_list<bench::Ratio> kRatios = {
    {"BM_ListEntries", "read Default.shl + count its lines", 3.0},
    {"BM_ReadValue", "read + atomic rewrite of value.shl", 2.0},
    {"BM_WriteValue", "read + atomic rewrite of value.shl", 2.0},
    {"BM_WriteValueNewKey", "read + atomic rewrite of value.shl", 2.0},
    {"BM_Batch3000Edits", "read + atomic rewrite of value.shl", 3.0},
    {"BM_ReadMissInCrOnly", "read + count CRs of the same 10 MB file", 0.0},
    {"BM_ReadMissInLongLine", "read + count LFs of the same 10 MB line", 0.0},
    {"BM_ListLongLastLine", "read + count LFs of a file whose last line is 16 MB", 0.0, "x_baseline_16MB"},
    {"BM_ListLongLastLine", "read + count LFs of a file whose last line is 64 MB", 0.0, "x_baseline_64MB"},
    {"BM_ListLongLastLine", "cost per byte of a 64 MB last line over a 16 MB one, each against its baseline", 1.5,
     "per_byte_64_vs_16"},
};

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv, kRatios);
}
