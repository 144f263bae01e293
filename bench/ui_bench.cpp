// The main dialog at scale, on Qt's offscreen platform: loading a side of 1,000 to 1,000,000
// entries (folder chosen, languages listed, identifiers listed and shown), against reading its
// Default.shl; showing the text of a selected identifier once the side's first selection has
// read its value.shl; the source list's "Select New" and "Select Different", from the command to
// the selection shown; and a key typed into the source list, to the item found shown with its
// text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "afx/controls.h"
#include "afx/dialog_window.h"
#include "afx/modal_hook.h"
#include "bench/bench_support.h"
#include "res/resource.h"
#include "res/ui_resources.h"
#include "ui/memory_use.h"
#include "ui/transfer_dlg.h"

using namespace ui;

namespace {

namespace fs = std::filesystem;

const std::string kLanguage = "0009-English";
constexpr int kSizes[] = {1'000, 10'000, 100'000, 1'000'000};

class BenchDialog : public CTransferDlg {
public:
    using CTransferDlg::FillLanguageCombo;
    using CTransferDlg::LoadSourceList;
    using CTransferDlg::LoadTargetList;
    using CTransferDlg::OnCopy;
    using CTransferDlg::OnSelectDifferent;
    using CTransferDlg::OnSelectNew;
};

// Runs `body` inside the main dialog's modal loop; folder choosers answer `folder`.
void InDialog(const fs::path& folder, const std::function<void(BenchDialog&)>& body)
{
    BenchDialog dialog;
    afx::ScopedModalHook hook([&](const afx::ModalRequest& request) {
        afx::ModalAnswer answer;
        switch (request.kind) {
        case afx::ModalRequest::Kind::FolderBrowser:
            answer.folder = CString(folder.string());
            return answer;
        case afx::ModalRequest::Kind::MessageBox:
            answer.result = IDOK;
            return answer;
        case afx::ModalRequest::Kind::PopupMenu:
            return answer;
        case afx::ModalRequest::Kind::Dialog:
            break;
        }
        if (request.dialog == &dialog)
            body(dialog);
        answer.result = IDCANCEL;
        return answer;
    });
    dialog.DoModal();
}

afx::ListBoxWidget* SourceList(BenchDialog& dialog)
{
    return dynamic_cast<afx::ListBoxWidget*>(dialog.Window()->Control(IDC_SOURCE_STRINGS));
}

// What "Set Source Project Directory" does once the folder is chosen (the chooser, a person's
// part, left out): the folder shown, its languages listed, its identifiers listed, the list laid
// out and painted.
void LoadSource(BenchDialog& dialog, const fs::path& folder)
{
    dialog.m_strSourceDir = CString(folder.string());
    dialog.UpdateData(FALSE);
    dialog.FillLanguageCombo(dialog.m_cbSourceLanguage, dialog.m_strSourceDir);
    dialog.LoadSourceList();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The same for the target side.
void LoadTarget(BenchDialog& dialog, const fs::path& folder)
{
    dialog.m_strTargetDir = CString(folder.string());
    dialog.UpdateData(FALSE);
    dialog.FillLanguageCombo(dialog.m_cbTargetLanguage, dialog.m_strTargetDir);
    dialog.LoadTargetList();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_DialogLoad(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path project = bench::CachedProject("target", kLanguage, n);
    const fs::path def = project / "String Tables" / "Default.shl";
    InDialog(project, [&](BenchDialog& dialog) {
        using Clock = std::chrono::steady_clock;
        const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
        double loads = 0;
        double reads = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            LoadSource(dialog, project);
            const auto t1 = Clock::now();
            const bool read = !bench::FastRead(def).empty();
            const auto t2 = Clock::now();
            if (dialog.m_lbSourceStrings.GetCount() != n || !read) {
                state.SkipWithError("the side did not load");
                return;
            }
            state.SetIterationTime(seconds(t1 - t0));
            loads += seconds(t1 - t0);
            reads += seconds(t2 - t1);
        }
        state.counters["x_baseline"] = reads > 0 ? loads / reads : 0;
        state.counters["load_ms"] = loads / static_cast<double>(state.iterations()) * 1e3;
    });
}

void BM_DialogShowText(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path project = bench::CachedProject("target", kLanguage, n);
    InDialog(project, [&](BenchDialog& dialog) {
        LoadSource(dialog, project);
        afx::ListBoxWidget* list = SourceList(dialog);
        const auto select = [&](int row) {
            list->selectionModel()->select(list->Items().index(row), QItemSelectionModel::ClearAndSelect);
            return !dialog.m_strStringValue.IsEmpty();
        };
        select(0);  // the first selection reads the side's value.shl
        std::mt19937 random(1);
        std::uniform_int_distribution<int> row(0, n - 1);
        double worst = 0;
        for (auto _ : state) {
            const int r = row(random);
            const auto t0 = std::chrono::steady_clock::now();
            const bool shown = select(r);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (!shown) {
                state.SkipWithError("no text shown");
                return;
            }
            state.SetIterationTime(seconds);
            worst = std::max(worst, seconds);
        }
        state.counters["worst_ms"] = worst * 1e3;
    });
}

// The source against a target of its first half (the second half new, found past the place where
// the lists stop agreeing), against one that shares no identifier, or against one of the same
// identifiers in the other order (every one looked up and found).
enum class TargetKind { FirstHalf, Disjoint, Reversed };

// The cached project of `n` entries with its list in the other order (texts and comments as they
// are), written under `dir`.
fs::path Reversed(const fs::path& dir, int n)
{
    const fs::path cached = bench::CachedProject("target", kLanguage, n);
    const std::string listed = bench::ReadAll(cached / "String Tables" / "Default.shl");
    std::vector<std::string> names;
    const size_t end = listed.find("\r\n\r\n");
    for (size_t at = listed.find("\r\n") + 2; at < end;) {
        const size_t eol = listed.find("\r\n", at);
        names.push_back(listed.substr(listed.find('=', at) + 1, std::min(eol, end) - listed.find('=', at) - 1));
        at = eol + 2;
    }
    std::string data = "[Data]\r\n";
    for (size_t i = 0; i < names.size(); ++i)
        data += "Entry" + std::to_string(i) + "=" + names[names.size() - 1 - i] + "\r\n";
    const fs::path project = dir / "reversed";
    fs::create_directories(project / "String Tables" / kLanguage);
    bench::WriteAll(project / "String Tables" / "Default.shl", data + listed.substr(end + 2));
    fs::copy_file(cached / "String Tables" / kLanguage / "value.shl",
                  project / "String Tables" / kLanguage / "value.shl");
    return project;
}

void BM_SelectNew(benchmark::State& state, TargetKind kind)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path source = bench::CachedProject("target", kLanguage, n);
    const bench::ScratchDir scratch("select-new");
    const fs::path target = kind == TargetKind::FirstHalf  ? bench::CachedProject("target", kLanguage, n / 2)
                            : kind == TargetKind::Disjoint ? bench::CachedProject("other", kLanguage, n, "IDS_OTHER_")
                                                           : Reversed(scratch.path(), n);
    const int expected = kind == TargetKind::FirstHalf ? n - n / 2 : kind == TargetKind::Disjoint ? n : 0;
    InDialog(source, [&](BenchDialog& dialog) {
        LoadSource(dialog, source);
        LoadTarget(dialog, target);
        double total = 0;
        for (auto _ : state) {
            dialog.m_lbSourceStrings.SetSel(-1, FALSE);
            QCoreApplication::processEvents();
            const auto t0 = std::chrono::steady_clock::now();
            dialog.OnSelectNew();
            QCoreApplication::processEvents();  // the selection painted
            const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
            if (dialog.m_lbSourceStrings.GetSelCount() != expected) {
                state.SkipWithError("not what the target lacks");
                return;
            }
            state.SetIterationTime(seconds);
            total += seconds;
        }
        state.counters["select_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
    });
}

// The source against a target of the same identifiers with every hundredth text changed: the
// texts of both sides read (their value.shl, read and indexed for the first time in a freshly
// loaded dialog) and compared, and the hundredth selected.
void BM_SelectDifferent(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path source = bench::CachedProject("target", kLanguage, n);
    const fs::path target = bench::CachedProject("changed", kLanguage, n, "IDS_STRING_", 100);
    double total = 0;
    for (auto _ : state) {
        InDialog(source, [&](BenchDialog& dialog) {
            LoadSource(dialog, source);
            LoadTarget(dialog, target);
            const auto t0 = std::chrono::steady_clock::now();
            dialog.OnSelectDifferent();
            QCoreApplication::processEvents();
            const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
            if (dialog.m_lbSourceStrings.GetSelCount() != (n + 99) / 100) {
                state.SkipWithError("not the changed texts");
                return;
            }
            state.SetIterationTime(seconds);
            total += seconds;
        });
    }
    state.counters["select_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
}

// Keys typed into the source list, each to the item found shown with its text: "i", which the
// next item begins with, then after a pause "z", which no item begins with (the whole list is
// searched, in vain). The slower key counts.
void BM_TypeAheadKey(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path project = bench::CachedProject("target", kLanguage, n);
    InDialog(project, [&](BenchDialog& dialog) {
        LoadSource(dialog, project);
        afx::ListBoxWidget* list = SourceList(dialog);
        list->setFocus();
        ulong at = 0;
        const auto type = [&](QChar letter) {
            at += 5000;
            QKeyEvent key(QEvent::KeyPress, letter.toUpper().unicode(), Qt::NoModifier, QString(letter));
            key.setTimestamp(at);
            const auto t0 = std::chrono::steady_clock::now();
            QApplication::sendEvent(list, &key);
            QCoreApplication::processEvents();
            return Seconds(std::chrono::steady_clock::now() - t0);
        };
        double worst = 0;
        for (auto _ : state) {
            list->setCurrentIndex(list->Items().index(0));  // the side's first selection reads its value.shl
            dialog.m_strStringValue.Empty();
            const double next = type(u'i');
            const bool shown = list->currentIndex().row() == 1 && !dialog.m_strStringValue.IsEmpty();
            const double none = type(u'z');
            if (!shown || list->currentIndex().row() != 1) {
                state.SkipWithError("the key found the wrong item");
                return;
            }
            state.SetIterationTime(std::max(next, none));
            worst = std::max({worst, next, none});
        }
        state.counters["worst_ms"] = worst * 1e3;
    });
}

// The bytes the process keeps in memory now (its resident set).
std::uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    std::uint64_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// ">>" with Overwrite of every source identifier into a target of the same identifiers, every
// hundredth text changed (a copy of the project for each round), the target list reloaded; then
// what the program keeps in memory against the bytes of both sides' files as they stand.
void BM_MemoryAfterOverwrite(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path source = bench::CachedProject("target", kLanguage, n);
    const fs::path changed = bench::CachedProject("changed", kLanguage, n, "IDS_STRING_", 100);
    double worst = 0;
    for (auto _ : state) {
        const bench::ScratchDir scratch("overwrite");
        const fs::path target = scratch.path() / "target";
        fs::copy(changed, target, fs::copy_options::recursive);
        double seconds = 0;
        InDialog(source, [&](BenchDialog& dialog) {
            LoadSource(dialog, source);
            LoadTarget(dialog, target);
            dialog.m_nOverwrite = 1;
            dialog.UpdateData(FALSE);
            dialog.m_lbSourceStrings.SetSel(-1, TRUE);
            const auto t0 = std::chrono::steady_clock::now();
            dialog.OnCopy();
            QCoreApplication::processEvents();
            seconds = Seconds(std::chrono::steady_clock::now() - t0);
            std::uint64_t files = 0;
            for (const fs::path& side : {source, target})
                for (const char* file : {"Default.shl", "0009-English/value.shl"})
                    files += bench::FileSize(side / "String Tables" / file);
            if (dialog.m_lbSourceStrings.GetSelCount() != 0 || dialog.m_lbTargetStrings.GetCount() != n) {
                state.SkipWithError("the copy did not run");
                return;
            }
            worst = std::max(worst, static_cast<double>(ResidentBytes()) / static_cast<double>(files));
        });
        state.SetIterationTime(seconds);
    }
    state.counters["x_files"] = worst;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (const int size : kSizes)
        b->Arg(size);
}

BENCHMARK(BM_DialogLoad)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_DialogShowText)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK_CAPTURE(BM_SelectNew, FirstHalf, TargetKind::FirstHalf)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_SelectNew, Disjoint, TargetKind::Disjoint)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_SelectNew, Reversed, TargetKind::Reversed)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_SelectDifferent)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MemoryAfterOverwrite)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_TypeAheadKey)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::SetUpAllocator();  // as the program's main does
    QApplication app(argc, argv);
    res::RegisterUiResources();
    return bench::RunAndPrintRatios(
        argc, argv,
        {
            {"BM_DialogLoad", "read Default.shl", 0},
            {"BM_DialogLoad", "a side loaded and shown, absolute", 150.0, "load_ms", "ms"},
            {"BM_DialogShowText", "the slowest selection after the first, absolute", 10.0, "worst_ms", "ms"},
            {"BM_SelectNew/FirstHalf", "Select New, half the source new, absolute", 200.0, "select_ms", "ms",
             "1000000"},
            {"BM_SelectNew/Disjoint", "Select New, every identifier new, absolute", 200.0, "select_ms", "ms",
             "1000000"},
            {"BM_SelectNew/Reversed", "Select New, none new, the lists in other orders, absolute", 200.0, "select_ms",
             "ms", "1000000"},
            {"BM_SelectDifferent", "Select Different, both texts read, absolute", 1500.0, "select_ms", "ms", "1000000"},
            {"BM_TypeAheadKey", "the slowest key typed, absolute", 50.0, "worst_ms", "ms", "1000000"},
            {"BM_MemoryAfterOverwrite", "memory kept after >> overwrote every entry / the sides' files' bytes", 1.5,
             "x_files", "x", "1000000"},
        });
}
