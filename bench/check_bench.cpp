// The check of a 1,000,000-entry project in three languages against the baseline of reading its
// four files; the ratio of the two, measured in the same iterations, is printed at the end, and
// so is the check's peak memory (the most its allocations held at once) against the files' bytes.
// The texts are an installer's: format arguments, properties, accelerators and escapes in one in
// four (in three in four for a second, denser project), each translation matching its English, so
// that every kind is judged in full and finds nothing.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "store/project_check.h"

using namespace store;

namespace {

// What the program's allocations hold now and at most since the last reset, in usable bytes.
std::atomic<std::size_t> g_heldBytes{0};
std::atomic<std::size_t> g_peakBytes{0};

void* Allocate(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    const std::size_t held = g_heldBytes.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    std::size_t peak = g_peakBytes.load();
    while (held > peak && !g_peakBytes.compare_exchange_weak(peak, held)) {}
    return p;
}

void Free(void* p)
{
    if (!p)
        return;
    g_heldBytes.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    Free(p);
}
void operator delete[](void* p) noexcept
{
    Free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Free(p);
}

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 1'000'000;
const std::vector<std::string> kLanguages{"0007-German", "0009-English", "0012-French"};

// The identifiers bench::WriteProject lists.
std::string Identifier(int i)
{
    const std::string digits = std::to_string(i);
    return "IDS_STRING_" + std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
}

// The texts of the benchmarks: three that hold parts the translation kinds judge, a plain one,
// and a plain one ending in ":"; each language's wording of the same parts.
enum class TextKind { Copying, Install, Lines, Plain, Label };

std::string Text(const std::string& language, int i, TextKind kind)
{
    const std::string n = std::to_string(i);
    const int pick = language == "0009-English" ? 0 : language == "0007-German" ? 1 : 2;
    switch (kind) {
    case TextKind::Copying: {
        const char* copying[] = {"Copying file %1 of %2 to [INSTALLDIR] (",
                                 "Kopiere Datei %1 von %2 nach [INSTALLDIR] (",
                                 "Copie du fichier %1 sur %2 vers [INSTALLDIR] ("};
        return copying[pick] + n + ")...";
    }
    case TextKind::Install: {
        const char* install[] = {"&Install %s now, step ", "%s jetzt &installieren, Schritt ",
                                 "&Installer %s maintenant, étape "};
        return install[pick] + n;
    }
    case TextKind::Lines: {
        const char* lines[] = {"Line one\\nLine two: {0} of {1:N2} for [ProductName] ",
                               "Zeile eins\\nZeile zwei: {0} von {1:N2} für [ProductName] ",
                               "Ligne un\\nLigne deux : {0} sur {1:N2} pour [ProductName] "};
        return lines[pick] + n + ":";
    }
    case TextKind::Plain: {
        const char* text[] = {"The text of string number ", "Der Text der Zeichenkette Nummer ",
                              "Le texte de la chaîne numéro "};
        return text[pick] + n;
    }
    case TextKind::Label:
        break;
    }
    const char* label[] = {"Folder of string ", "Ordner der Zeichenkette ", "Dossier de la chaîne "};
    return label[pick] + n + (pick == 2 ? " :" : ":");
}

// An installer's texts: one in four holds format arguments, properties, an accelerator or
// escapes, one more ends in ":". Dense: three in four hold such parts.
TextKind KindOf(int i, bool dense)
{
    constexpr TextKind kParts[] = {TextKind::Copying, TextKind::Install, TextKind::Lines};
    if (dense)
        return i % 4 == 3 ? TextKind::Plain : kParts[i % 4];
    return i % 4 == 0 ? kParts[(i / 4) % 3] : i % 4 == 1 ? TextKind::Label : TextKind::Plain;
}

struct Project {
    bench::ScratchDir scratch;
    std::vector<fs::path> files;
    std::size_t bytes = 0;

    explicit Project(bool dense) : scratch(dense ? "check-dense" : "check")
    {
        const fs::path tables = scratch.path() / "String Tables";
        bench::WriteProject(scratch.path(), kLanguages.front(), kEntries);  // Default.shl
        for (const std::string& language : kLanguages) {
            fs::create_directories(tables / language);
            std::string value = "[Data]\r\n";
            for (int i = 0; i < kEntries; ++i)
                value += Identifier(i) + "=" + Text(language, i, KindOf(i, dense)) + "\r\n";
            files.push_back(tables / language / "value.shl");
            bench::WriteAllFlushed(files.back(), value);
        }
        // Flushed, so that no timed run shares the disk with writing the project back.
        files.push_back(tables / "Default.shl");
        bench::WriteAllFlushed(files.back(), bench::ReadAll(files.back()));
        for (const fs::path& file : files)
            bytes += bench::FileSize(file);
    }
};

const Project& TheProject(bool dense)
{
    if (dense) {
        static const Project project(true);
        return project;
    }
    static const Project project(false);
    return project;
}

void Check(benchmark::State& state, KindSet kinds, bool dense = false)
{
    const Project& p = TheProject(dense);
    const CString directory(p.scratch.path().string());
    const std::vector<CString> languages(kLanguages.begin(), kLanguages.end());
    const CheckOptions options{kinds, "0009-English"};
    std::size_t peak = 0;
    bench::Compare(
        state, [] {},
        [&] {
            const std::size_t before = g_heldBytes.load();
            g_peakBytes = before;
            const ProjectCheck check = CheckProject(directory, languages, options);
            peak = std::max(peak, g_peakBytes.load() - before);
            return check.identifiers == static_cast<size_t>(kEntries) && check.findings.empty();
        },
        [&] {
            size_t bytes = 0;
            for (const fs::path& file : p.files)
                bytes += bench::FastRead(file).size();
            benchmark::DoNotOptimize(bytes);
            return bytes > 0;
        });
    state.counters["x_bytes"] = static_cast<double>(peak) / static_cast<double>(p.bytes);
}

void BM_CheckProject(benchmark::State& state)
{
    Check(state, KindSet::All());
}

// Three texts in four holding parts to judge: what such texts cost.
void BM_CheckDenseProject(benchmark::State& state)
{
    Check(state, KindSet::All(), true);
}

// The files' kinds alone, to show what the translation kinds add.
void BM_CheckFileKinds(benchmark::State& state)
{
    KindSet kinds = KindSet::None();
    for (const FindingKind kind :
         {FindingKind::AfterGap, FindingKind::ListedTwice, FindingKind::NoText, FindingKind::UnlistedText,
          FindingKind::Unstorable, FindingKind::MixedEncoding, FindingKind::Unreadable})
        kinds.Add(kind);
    Check(state, kinds);
}

BENCHMARK(BM_CheckProject)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(1.0)->MinTime(4.0);
BENCHMARK(BM_CheckDenseProject)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(1.0)->MinTime(4.0);
BENCHMARK(BM_CheckFileKinds)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(1.0)->MinTime(4.0);

constexpr std::initializer_list<bench::Ratio> kRatios = {
    {"BM_CheckProject", "read Default.shl and the three value.shl, every kind on", 3.0},
    {"BM_CheckProject", "peak memory against the four files' bytes, every kind on", 1.5, "x_bytes"},
    {"BM_CheckDenseProject", "read Default.shl and the three value.shl, every kind on, dense texts", 0},
    {"BM_CheckDenseProject", "peak memory against the four files' bytes, every kind on, dense texts", 0, "x_bytes"},
    {"BM_CheckFileKinds", "read Default.shl and the three value.shl, the files' kinds", 3.0},
    {"BM_CheckFileKinds", "peak memory against the four files' bytes, the files' kinds", 0, "x_bytes"},
};

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv, kRatios);
}
