// The check of a 1,000,000-entry project in three languages against the baseline of reading its
// four files; the ratio of the two, measured in the same iterations, is printed at the end.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "store/project_check.h"

using namespace store;

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 1'000'000;
const std::vector<std::string> kLanguages{"0007-German", "0009-English", "0012-French"};

struct Project {
    bench::ScratchDir scratch{"check"};
    std::vector<fs::path> files;

    Project()
    {
        for (const std::string& language : kLanguages) {
            bench::WriteProject(scratch.path(), language, kEntries);
            files.push_back(scratch.path() / "String Tables" / language / "value.shl");
        }
        files.push_back(scratch.path() / "String Tables" / "Default.shl");
    }
};

const Project& TheProject()
{
    static const Project project;
    return project;
}

void BM_CheckProject(benchmark::State& state)
{
    const Project& p = TheProject();
    const CString directory(p.scratch.path().string());
    std::vector<CString> languages(kLanguages.begin(), kLanguages.end());
    bench::Compare(
        state, [] {},
        [&] {
            const ProjectCheck check = CheckProject(directory, languages);
            return check.identifiers == static_cast<size_t>(kEntries) && check.findings.empty();
        },
        [&] {
            size_t bytes = 0;
            for (const fs::path& file : p.files)
                bytes += bench::FastRead(file).size();
            benchmark::DoNotOptimize(bytes);
            return bytes > 0;
        });
}

BENCHMARK(BM_CheckProject)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

constexpr std::initializer_list<bench::Ratio> kRatios = {
    {"BM_CheckProject", "read Default.shl and the three value.shl", 3.0},
};

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv, kRatios);
}
