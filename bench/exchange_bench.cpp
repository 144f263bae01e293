// The exchange with translators at scale, as whole processes, on projects of 100,000 and
// 1,000,000 entries in two languages, each against a baseline of the unavoidable file work in the
// same iteration: vellomar-cli export of every identifier in each format (baseline: reading the
// project's three files and atomically writing a file of the export's size), and import of 1,000
// translations from a PO file (baseline: the copy's, reading the files and atomically rewriting
// the language's value file). Peak memory is the child's own, against the bytes of the files.
#include <benchmark/benchmark.h>

#include <cstdio>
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
    const std::vector<std::string> argv{kCli,          "export",   project.string(), "--language",
                                        "0007-German", "--format", format,           "--only",
                                        "all",         "-o",       file.string()};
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

constexpr int kImported = 1'000;

// What WriteProject names its identifiers and writes as their texts.
std::string IdentifierOf(int i)
{
    std::string digits = std::to_string(i);
    return "IDS_STRING_" + std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
}

// A PO file of new German texts for kImported identifiers spread over the project.
std::string ImportFile(int entries)
{
    std::string po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                     "\"X-Vellomar-Folder: 0007-German\\n\"\n";
    for (int k = 0; k < kImported; ++k) {
        const int i = k * (entries / kImported);
        po += "\nmsgctxt \"" + IdentifierOf(i) + "\"\nmsgid \"The text of string number " + std::to_string(i) +
              " in 0009-English\"\nmsgstr \"Der neue Text Nummer " + std::to_string(i) + "\"\n";
    }
    return po;
}

void Import(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path pristine = bench::CachedProject("exchange", kLanguages, n);
    const bench::ScratchDir scratch("import");
    const fs::path project = scratch.path() / "project";
    std::vector<fs::path> files;
    std::vector<std::string> bytes;
    std::uint64_t total = 0;
    for (const fs::path& file : ProjectFiles(pristine)) {
        files.push_back(project / fs::relative(file, pristine));
        fs::create_directories(files.back().parent_path());
        bytes.push_back(bench::ReadAll(file));
        total += bytes.back().size();
    }
    const fs::path po = scratch.path() / "de.po";
    bench::WriteAll(po, ImportFile(n));
    total += bench::FileSize(po);
    const fs::path german = project / "String Tables" / "0007-German" / "value.shl";
    // As a copy leaves them: each file rewritten and flushed, no records of an earlier round.
    const auto putBack = [&] {
        for (std::size_t i = 0; i < files.size(); ++i)
            bench::WriteAllFlushed(files[i], bytes[i]);
        fs::remove_all(project / "String Tables" / ".vellomar-imports");
    };
    bench::CompareProcess(
        state, putBack, {kCli, "import", project.string(), po.string(), "--mode", "overwrite"},
        [&] {
            bool read = true;
            std::string value;
            for (const fs::path& path : files) {
                std::string content = bench::FastRead(path);
                read = read && !content.empty();
                if (path == german)
                    value = std::move(content);
            }
            return read && bench::AtomicRewrite(german, value);
        },
        total);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

BENCHMARK_CAPTURE(Export, Xliff, std::string("xliff"))->Apply(Sizes);
BENCHMARK_CAPTURE(Export, Po, std::string("po"))->Apply(Sizes);
BENCHMARK_CAPTURE(Export, Csv, std::string("csv"))->Apply(Sizes);
BENCHMARK(Import)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv)
{
    const char* what = "read the three files + atomically write a file of the export's size";
    const char* memory = "peak memory over the three files' bytes";
    return bench::RunAndPrintRatios(
        argc, argv,
        {
            {"Export/Xliff", what, 3.0, "x_baseline", "x", kMillion},
            {"Export/Po", what, 3.0, "x_baseline", "x", kMillion},
            {"Export/Csv", what, 3.0, "x_baseline", "x", kMillion},
            {"Export/Xliff", memory, 0, "x_memory", "x", kMillion},
            {"Export/Po", memory, 0, "x_memory", "x", kMillion},
            {"Export/Csv", memory, 0, "x_memory", "x", kMillion},
            {"Import",
             "read the files + atomically rewrite the language's value file (the "
             "copy's baseline)",
             2.0, "x_baseline", "x", kMillion},
            {"Import", "peak memory over the three files' and the import file's bytes", 1.5, "x_memory", "x", kMillion},
        });
}
