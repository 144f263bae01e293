// vellomar-cli at scale, as whole processes: list, diff, show, check and copy on projects of
// 1,000 to 1,000,000 entries, in one language and in three, each run against a baseline of the
// unavoidable file work in the same iteration, both after the project written to (or read) was
// rewritten and synced as a real copy leaves it. Peak memory is the child's own (ru_maxrss from
// wait4), against the bytes of the files the command reads. Projects are generated once and kept
// between runs (see CachedProject).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kLanguage = "0009-English";
// The copy across every language runs on projects of three, the same three on both sides.
const std::vector<std::string> kOneLanguage{kLanguage};
const std::vector<std::string> kThreeLanguages{"0007-German", "0009-English", "000C-French"};
const std::string kCli = VELLOMAR_CLI_PATH;
constexpr int kSizes[] = {1'000, 10'000, 100'000, 1'000'000};
constexpr int kSelected = 1'000;
constexpr const char* kMillion = "1000000";  // the run the bounds are for

fs::path DefaultFile(const fs::path& project)
{
    return project / "String Tables" / "Default.shl";
}
std::vector<fs::path> ProjectFiles(const fs::path& project, const std::vector<std::string>& languages)
{
    return bench::TableFiles(project, languages);
}
std::uint64_t ProjectBytes(const fs::path& project, const std::vector<std::string>& languages = kOneLanguage)
{
    std::uint64_t bytes = 0;
    for (const fs::path& file : ProjectFiles(project, languages))
        bytes += bench::FileSize(file);
    return bytes;
}
bool ReadProject(const fs::path& project, const std::vector<std::string>& languages = kOneLanguage)
{
    bool read = true;
    for (const fs::path& file : ProjectFiles(project, languages)) {
        const std::string bytes = bench::FastRead(file);
        benchmark::DoNotOptimize(bytes.data());
        read = read && !bytes.empty();
    }
    return read;
}

// A project a copy writes to, in one language unless told.
class WorkingTarget : public bench::WorkingTarget {
public:
    WorkingTarget(const fs::path& pristine, const std::string& tag,
                  const std::vector<std::string>& languages = kOneLanguage)
        : bench::WorkingTarget(pristine, tag, languages)
    {}
};

void BM_List(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const WorkingTarget target(bench::CachedProject("target", kLanguage, n), "list");
    const std::string def = DefaultFile(target.dir()).string();
    bench::CompareProcess(
        state, [&] { target.PutBack(); }, {kCli, "list", target.dir().string()},
        [&] {
            return bench::RunProcess({"/usr/bin/wc", "-l", def}).status == 0;
        });
}

// diff of every identifier, the same on both sides but one text in a hundred: in the chosen
// language, or with --all-languages in each of three.
void Diff(benchmark::State& state, const std::vector<std::string>& languages)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path source = bench::CachedProject("changed-source", languages, n, "IDS_STRING_", 100);
    const WorkingTarget target(bench::CachedProject("target", languages, n), "diff", languages);
    std::vector<std::string> argv{kCli, "diff", source.string(), target.dir().string()};
    if (languages.size() > 1)
        argv.emplace_back("--all-languages");
    bench::CompareProcess(
        state, [&] { target.PutBack(); }, argv,
        [&] { return ReadProject(source, languages) && ReadProject(target.dir(), languages); },
        ProjectBytes(source, languages) + target.PristineBytes());
}

void BM_Diff(benchmark::State& state)
{
    Diff(state, kOneLanguage);
}
void BM_DiffAllLanguages(benchmark::State& state)
{
    Diff(state, kThreeLanguages);
}

// show of three identifiers, the first, the middle and the last, of a project in one language or
// in three (shown in its default language): its memory against the two files it reads.
void Show(benchmark::State& state, const std::vector<std::string>& languages)
{
    const int n = static_cast<int>(state.range(0));
    const WorkingTarget project(bench::CachedProject("target", languages, n), "show", languages);
    char first[32];
    char middle[32];
    char last[32];
    std::snprintf(first, sizeof first, "IDS_STRING_%05d", 0);
    std::snprintf(middle, sizeof middle, "IDS_STRING_%05d", n / 2);
    std::snprintf(last, sizeof last, "IDS_STRING_%05d", n - 1);
    bench::CompareProcess(
        state, [&] { project.PutBack(); }, {kCli, "show", project.dir().string(), first, middle, last},
        [&] { return ReadProject(project.dir()); }, ProjectBytes(project.dir()));
}

void BM_Show(benchmark::State& state)
{
    Show(state, kOneLanguage);
}
void BM_ShowOfThreeLanguages(benchmark::State& state)
{
    Show(state, kThreeLanguages);
}

// check of a project in one language or in three, which finds nothing: against reading its files.
void Check(benchmark::State& state, const std::vector<std::string>& languages)
{
    const int n = static_cast<int>(state.range(0));
    const WorkingTarget project(bench::CachedProject("target", languages, n), "check", languages);
    bench::CompareProcess(
        state, [&] { project.PutBack(); }, {kCli, "check", project.dir().string()},
        [&] { return ReadProject(project.dir(), languages); }, project.PristineBytes());
}

void BM_Check(benchmark::State& state)
{
    Check(state, kOneLanguage);
}
void BM_CheckThreeLanguages(benchmark::State& state)
{
    Check(state, kThreeLanguages);
}

// A thousand new identifiers, spread over the source, into a target of the source's size: in the
// chosen language, or with --all-languages in each of three.
void CopyNew1000(benchmark::State& state, const std::vector<std::string>& languages)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path source = bench::CachedProject("other-source", languages, n, "IDS_OTHER_");
    const WorkingTarget target(bench::CachedProject("target", languages, n), "copy-new", languages);
    const bench::ScratchDir lists("copy-new-ids");
    std::string ids;
    for (int i = 0; i < kSelected; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IDS_OTHER_%05d\n", i * (n / kSelected));
        ids += name;
    }
    const fs::path idsFile = lists.path() / "ids.txt";
    bench::WriteAll(idsFile, ids);
    std::vector<std::string> argv{kCli, "copy", source.string(), target.dir().string(), "--ids-from", idsFile.string()};
    if (languages.size() > 1)
        argv.emplace_back("--all-languages");
    bench::CompareProcess(
        state, [&] { target.PutBack(); }, argv,
        [&] {
            bool done = ReadProject(source, languages);
            for (const fs::path& file : target.files())
                done = bench::AtomicRewrite(file, bench::FastRead(file)) && done;
            return done;
        },
        ProjectBytes(source, languages) + target.PristineBytes());
    target.PutBack();
}

// Every source entry into a target of one entry: the result is about the source's size.
void CopyAll(benchmark::State& state, const std::vector<std::string>& languages)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path source = bench::CachedProject("other-source", languages, n, "IDS_OTHER_");
    const WorkingTarget target(bench::CachedProject("target", languages, 1), "copy-all", languages);
    std::vector<std::string> argv{kCli, "copy", source.string(), target.dir().string(), "--all"};
    if (languages.size() > 1)
        argv.emplace_back("--all-languages");
    // The result's sizes, from one run before the timed ones.
    target.PutBack();
    if (bench::RunProcess(argv).status != 0) {
        state.SkipWithError("the command failed");
        return;
    }
    std::vector<std::string> results;
    for (const fs::path& file : target.files())
        results.emplace_back(bench::FileSize(file), 'x');
    bench::CompareProcess(
        state, [&] { target.PutBack(); }, argv,
        [&] {
            bool done = ReadProject(source, languages);
            for (size_t i = 0; i < results.size(); ++i)
                done = bench::AtomicRewrite(target.files()[i], results[i]) && done;
            return done;
        },
        ProjectBytes(source, languages) + target.PristineBytes());
    target.PutBack();
}

void BM_CopyNew1000(benchmark::State& state)
{
    CopyNew1000(state, kOneLanguage);
}
void BM_CopyNew1000AllLanguages(benchmark::State& state)
{
    CopyNew1000(state, kThreeLanguages);
}
void BM_CopyAll(benchmark::State& state)
{
    CopyAll(state, kOneLanguage);
}
void BM_CopyAllAllLanguages(benchmark::State& state)
{
    CopyAll(state, kThreeLanguages);
}

// Each size once per benchmark; a million-entry run takes a second or more, so few iterations.
void Sizes(benchmark::internal::Benchmark* b)
{
    for (const int n : kSizes)
        b->Arg(n);
}

BENCHMARK(BM_List)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Diff)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_DiffAllLanguages)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Show)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ShowOfThreeLanguages)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Check)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CheckThreeLanguages)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CopyNew1000)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CopyAll)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_CopyNew1000AllLanguages)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CopyAllAllLanguages)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(
        argc, argv,
        {
            // The bounds are for a million entries; smaller runs show how each cost grows.
            {"BM_List", "wc -l of Default.shl", 5.0, "x_baseline", "x", kMillion},
            {"BM_Diff", "read the four files", 5.0, "x_baseline", "x", kMillion},
            {"BM_Diff", "peak memory over the four files' bytes", 1.5, "x_memory", "x", kMillion},
            {"BM_DiffAllLanguages", "read the eight files", 5.0, "x_baseline", "x", kMillion},
            {"BM_DiffAllLanguages", "peak memory over the eight files' bytes", 1.5, "x_memory", "x", kMillion},
            {"BM_Show", "read the two files", 0, "x_baseline", "x", kMillion},
            {"BM_Show", "peak memory over the two files' bytes", 1.5, "x_memory", "x", kMillion},
            {"BM_ShowOfThreeLanguages", "read the two files", 0, "x_baseline", "x", kMillion},
            {"BM_ShowOfThreeLanguages", "peak memory over the two files' bytes", 1.5, "x_memory", "x", kMillion},
            {"BM_Check", "read the two files", 0, "x_baseline", "x", kMillion},
            {"BM_Check", "peak memory over the two files' bytes", 1.5, "x_memory", "x", kMillion},
            {"BM_CheckThreeLanguages", "read the four files", 0, "x_baseline", "x", kMillion},
            {"BM_CheckThreeLanguages", "peak memory over the four files' bytes", 1.5, "x_memory", "x", kMillion},
            {"BM_CopyNew1000", "read the sources + read and atomically rewrite both target files", 2.0, "x_baseline",
             "x", kMillion},
            {"BM_CopyNew1000", "peak memory over the four files' bytes", 1.5, "x_memory", "x", kMillion},
            {"BM_CopyAll", "read the sources + atomically write files of the result's size", 3.0, "x_baseline", "x",
             kMillion},
            {"BM_CopyAll", "peak memory over the four files' bytes", 2.0, "x_memory", "x", kMillion},
            // The same copies across three languages, by the same bounds.
            {"BM_CopyNew1000AllLanguages", "read the sources + read and atomically rewrite the four target files", 2.0,
             "x_baseline", "x", kMillion},
            {"BM_CopyNew1000AllLanguages", "peak memory over the eight files' bytes", 1.5, "x_memory", "x", kMillion},
            {"BM_CopyAllAllLanguages", "read the sources + atomically write files of the result's size", 3.0,
             "x_baseline", "x", kMillion},
            {"BM_CopyAllAllLanguages", "peak memory over the eight files' bytes", 2.0, "x_memory", "x", kMillion},
        });
}
