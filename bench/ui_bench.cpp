// The main dialog at scale, on Qt's offscreen platform: loading a side of 1,000 to 1,000,000
// entries (folder chosen, languages listed, identifiers listed and shown), against reading its
// Default.shl; and showing the text of a selected identifier once the side's first selection has
// read its value.shl.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>
#include <random>
#include <string>

#include "afx/controls.h"
#include "afx/dialog_window.h"
#include "afx/modal_hook.h"
#include "bench/bench_support.h"
#include "res/resource.h"
#include "res/ui_resources.h"
#include "ui/transfer_dlg.h"

namespace {

namespace fs = std::filesystem;

const std::string kLanguage = "0009-English";
constexpr int kSizes[] = {1'000, 10'000, 100'000, 1'000'000};

class BenchDialog : public CTransferDlg {
public:
    using CTransferDlg::FillLanguageCombo;
    using CTransferDlg::LoadSourceList;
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

void Sizes(benchmark::internal::Benchmark* b)
{
    for (const int size : kSizes)
        b->Arg(size);
}

BENCHMARK(BM_DialogLoad)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_DialogShowText)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    res::RegisterUiResources();
    return bench::RunAndPrintRatios(
        argc, argv,
        {
            {"BM_DialogLoad", "read Default.shl", 0},
            {"BM_DialogLoad", "a side loaded and shown, absolute", 150.0, "load_ms", "ms"},
            {"BM_DialogShowText", "the slowest selection after the first, absolute", 10.0, "worst_ms", "ms"},
        });
}
