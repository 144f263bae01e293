// The exchange with translators at scale, as whole processes: vellomar-cli export of every
// identifier of a project of 100,000 and 1,000,000 entries in two languages, in each format,
// against a baseline of the unavoidable file work in the same iteration: reading the project's
// three files and atomically writing a file of the export's size. Peak memory is the child's own,
// against the bytes of the three files.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kCli = VELLOMAR_CLI_PATH;
const std::vector<std::string> kLanguages{"0007-German", "0009-English"};
constexpr const char* kMillion = "1000000";  // the run the bounds are for

std::vector<fs::path> ProjectFiles(const fs::path& project)
{
    std::vector<fs::path> files{project / "String Tables" / "Default.shl"};
    for (const std::string& language : kLanguages)
        files.push_back(project / "String Tables" / language / "value.shl");
    return files;
}

void Nothing()
{}

void Export(benchmark::State& state, const std::string& format)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path project = bench::CachedProject("exchange", kLanguages, n);
    const bench::ScratchDir out("export-" + format);
    const fs::path file = out.path() / ("0007-German." + format);
    const std::vector<std::string> argv{kCli,       "export", project.string(), "--language", "0007-German", "--format",
                                        format,     "--only", "all",            "-o",         file.string()};
    // The file's size, from one run before the timed ones.
    if (bench::RunProcess(argv).status != 0) {
        state.SkipWithError("the command failed");
        return;
    }
    const std::string result(bench::FileSize(file), 'x');
    const fs::path baselineFile = out.path() / "baseline";
    std::uint64_t bytes = 0;
    for (const fs::path& read : ProjectFiles(project))
        bytes += bench::FileSize(read);
    bench::CompareProcess(
        state, Nothing, argv,
        [&] {
            bool read = true;
            for (const fs::path& path : ProjectFiles(project)) {
                const std::string content = bench::FastRead(path);
                benchmark::DoNotOptimize(content.data());
                read = read && !content.empty();
            }
            return read && bench::AtomicRewrite(baselineFile, result);
        },
        bytes);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

BENCHMARK_CAPTURE(Export, Xliff, std::string("xliff"))->Apply(Sizes);
BENCHMARK_CAPTURE(Export, Po, std::string("po"))->Apply(Sizes);
BENCHMARK_CAPTURE(Export, Csv, std::string("csv"))->Apply(Sizes);

}  // namespace

int main(int argc, char** argv)
{
    const char* what = "read the three files + atomically write a file of the export's size";
    const char* memory = "peak memory over the three files' bytes";
    return bench::RunAndPrintRatios(argc, argv,
                                    {
                                        {"Export/Xliff", what, 3.0, "x_baseline", "x", kMillion},
                                        {"Export/Po", what, 3.0, "x_baseline", "x", kMillion},
                                        {"Export/Csv", what, 3.0, "x_baseline", "x", kMillion},
                                        {"Export/Xliff", memory, 0, "x_memory", "x", kMillion},
                                        {"Export/Po", memory, 0, "x_memory", "x", kMillion},
                                        {"Export/Csv", memory, 0, "x_memory", "x", kMillion},
                                    });
}
