// The fixture the main dialog's tests share: two fresh projects, the application, the dialog
// under test and the script answering its modal loops, with the steps every such test takes.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <functional>
#include <utility>

#include "res/resource.h"
#include "tests/support/gui_support.h"
#include "tests/support/project_fixture.h"

namespace ui_test {

template <class Dialog>
class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }

    // Runs `body` inside the dialog's modal loop, which ends when it returns.
    void Run(std::function<void()> body)
    {
        script.body = [body = std::move(body)](CDialog&) { body(); };
        script.Run(dialog);
    }
    void Press(int id) { Click(ControlOf<QPushButton>(dialog, id)); }
    // Picks the source's folder, then the target's, through the folder browser.
    void LoadBoth()
    {
        script.folders.push_back(ws.source.dir().string());
        Press(IDC_SET_SOURCE_DIR);
        script.folders.push_back(ws.target.dir().string());
        Press(IDC_SET_TARGET_DIR);
    }

    transfer_test::Workspace ws;
    CWinApp app;
    Dialog dialog;
    ModalScript script;
};

}  // namespace ui_test
