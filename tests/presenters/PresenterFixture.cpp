#include "tests/presenters/PresenterFixture.h"

#include <algorithm>
#include <map>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/Dialog1.h"
#include "settings/CStaticSetDialog.h"
#include "voice/CVoiceProg.h"

namespace presenters_test {

namespace {

ui::Dialog* const kPages[] = {&g_SceneTabDlg, &g_VoiceProgDlg, &g_AirConTabDlg, &g_CentralTabDlg, &g_StaticSetDlg};

// Stand-in rows per dialog id. Never freed: a registered template points
// into them for the rest of the program.
std::map<int, std::vector<ui::ControlTemplate>>& StandIns() {
    static auto* rows = new std::map<int, std::vector<ui::ControlTemplate>>;
    return *rows;
}

// Runs before and after each test, so that neither leftovers from elsewhere nor those of the test
// itself carry over.
void ResetLinkState() {
    g_DeviceModel = 0;
    g_HasEffectLights = 1;
    g_FixtureNames.clear();
    g_FixtureStartAddresses.clear();
    g_FixtureChannelCounts.clear();
}

}  // namespace

void PresenterTest::SetUp() {
    resources::RegisterTemplates();
    platform::SetClock(&clock);
    ResetLinkState();
}

void PresenterTest::TearDown() {
    ResetLinkState();
    // The clock is a member of the fixture and dies with it, so the platform must not keep its
    // address.
    platform::SetClock(nullptr);
}

void PresenterTest::WithMainWindow(const std::function<void()>& body) {
    // Registered before DoModal, which does not return until the window has closed.
    driver.OnModal(resources::kMainDialog, [&](ui::Dialog& main) {
        for (ui::Dialog* page : kPages) {
            if (!page->HasWindow()) page->CreateChild(main, CVelmoraDlg::kTabControl);
            // A failed assertion leaves only this lambda: the body is skipped, but the main
            // window's run goes on.
            ASSERT_TRUE(page->HasWindow()) << "page " << page->TemplateId();
            page->ShowWindow(true);
        }
        body();
    });
    g_MainDlg.DoModal();
}

void PresenterTest::WithModal(ui::Dialog& dlg, const std::function<void()>& body) {
    driver.OnModal(dlg.TemplateId(), [&](ui::Dialog&) { body(); });
    dlg.DoModal();
}

void UseStandInUnlessReal(int dialogId, std::initializer_list<std::span<const int>> idLists) {
    auto& standIns = StandIns();
    const ui::DialogTemplate* registered = ui::FindTemplate(dialogId);
    const bool ours = standIns.count(dialogId) != 0;
    if (registered != nullptr && !registered->controls.empty() && !ours) return;

    std::vector<ui::ControlTemplate>& rows = standIns[dialogId];
    for (std::span<const int> ids : idLists) {
        for (int id : ids) {
            const bool known =
                std::any_of(rows.begin(), rows.end(), [id](const ui::ControlTemplate& c) { return c.id == id; });
            if (known) continue;
            // Places the buttons in a grid of 40 columns, 14 units apart. For n = 41 that is
            // column 1 of row 1, at x = 18 and y = 18.
            const int n = static_cast<int>(rows.size());
            rows.push_back({ui::ControlKind::PushButton, id, "", 4 + (n % 40) * 14, 4 + (n / 40) * 14, 12, 12});
        }
    }
    // Registered again after each call, because adding rows may have moved them in memory.
    ui::RegisterTemplate({dialogId, 600, 420, "", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu, rows});
}

void SetEnabled(const ui::Dialog& dlg, std::span<const int> ids, bool on) {
    for (int id : ids) {
        // A missing control ends this function but not the calling test, and the ids after it keep
        // their old state.
        ASSERT_TRUE(dlg.Item(id).Exists()) << "dialog " << dlg.TemplateId() << " lacks control " << id;
        dlg.Item(id).Enable(on);
    }
}

std::vector<int> NotEnabled(const ui::Dialog& dlg, std::span<const int> ids, bool expected) {
    std::vector<int> wrong;
    for (int id : ids) {
        // Existence is tested first, so the state of a missing control is not asked for.
        if (!dlg.Item(id).Exists() || dlg.Item(id).Enabled() != expected) wrong.push_back(id);
    }
    return wrong;
}

std::vector<int> NotVisible(const ui::Dialog& dlg, std::span<const int> ids, bool expected) {
    std::vector<int> wrong;
    for (int id : ids) {
        if (!dlg.Item(id).Exists() || dlg.Item(id).Visible() != expected) wrong.push_back(id);
    }
    return wrong;
}

}  // namespace presenters_test
