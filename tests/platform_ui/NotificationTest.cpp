// Which notifications the user's actions and the code's writes send, as the
// framework sends them: pages rely on code writes staying silent.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Draw.h"
#include "tests/platform_ui/TestDialogs.h"

namespace ui::testing_support {
namespace {

struct NotifyCase {
    const char* name;
    std::function<void(Recorder&)> act;
    std::vector<std::pair<Notify, int>> expected;  // all on the GUI thread
    friend void PrintTo(const NotifyCase& c, std::ostream* os) { *os << c.name; }
};

const std::vector<NotifyCase>& NotifyCases() {
    static const std::vector<NotifyCase> cases{
        {"code sets a combo selection", [](Recorder& d) { d.Item(kCombo).SetCurSel(1); }, {}},
        {"user chooses a combo item",
         [](Recorder& d) { input::ChooseItem(d, kCombo, 2); },
         {{Notify::SelChange, kCombo}}},
        {"user chooses past the end", [](Recorder& d) { input::ChooseItem(d, kCombo, 3); }, {}},
        {"click in the slider track",
         [](Recorder& d) { input::ClickSliderTrack(d, kSlider, 40); },
         {{Notify::SliderDraw, kSlider}, {Notify::SliderReleased, kSlider}}},
        {"drag and release the slider",
         [](Recorder& d) {
             input::DragSlider(d, kSlider, 10);
             input::DragSlider(d, kSlider, 20);
             input::ReleaseSlider(d, kSlider);
         },
         {{Notify::SliderDraw, kSlider}, {Notify::SliderDraw, kSlider}, {Notify::SliderReleased, kSlider}}},
        {"keyboard moves the slider",
         [](Recorder& d) {
             input::KeySlider(d, kSlider, 1);
             input::KeySlider(d, kSlider, 2);
         },
         {{Notify::SliderDraw, kSlider}, {Notify::SliderDraw, kSlider}}},
        {"code moves the slider", [](Recorder& d) { d.Item(kSlider).SetPos(70); }, {{Notify::SliderDraw, kSlider}}},
        {"code sets the position it has", [](Recorder& d) { d.Item(kSlider).SetPos(0); }, {}},
        {"code moves a progress bar", [](Recorder& d) { d.Item(kProgress).SetPos(50); }, {}},
        {"code sets an edit's text", [](Recorder& d) { d.Item(kEdit).SetText("12"); }, {{Notify::EditChange, kEdit}}},
        {"code appends to an edit", [](Recorder& d) { d.Item(kEdit).AppendText("12"); }, {{Notify::EditChange, kEdit}}},
        {"user types in an edit", [](Recorder& d) { input::Type(d, kEdit, "34"); }, {{Notify::EditChange, kEdit}}},
        {"letters typed into a digits-only edit", [](Recorder& d) { input::Type(d, kNumberEdit, "1a"); }, {}},
        {"typing into a read-only edit", [](Recorder& d) { input::Type(d, kReadOnlyEdit, "x"); }, {}},
        {"code sets a label's text", [](Recorder& d) { d.Item(kStatic).SetText("新"); }, {}},
        {"focus leaves an edit", [](Recorder& d) { input::LeaveFocus(d, kEdit); }, {{Notify::KillFocus, kEdit}}},
        {"code checks a check box", [](Recorder& d) { d.Item(kCheck).SetCheck(1); }, {}},
        {"code checks a radio", [](Recorder& d) { d.Item(kRadioB).SetCheck(1); }, {}},
        {"user clicks a check box", [](Recorder& d) { input::Click(d, kCheck); }, {{Notify::Clicked, kCheck}}},
        {"user clicks a button", [](Recorder& d) { input::Click(d, kButton); }, {{Notify::Clicked, kButton}}},
        {"user clicks a disabled button", [](Recorder& d) { input::Click(d, kDisabledButton); }, {}},
        {"user clicks a hidden button", [](Recorder& d) { input::Click(d, kHiddenButton); }, {}},
        {"user clicks a button code disabled",
         [](Recorder& d) {
             d.Item(kButton).Enable(false);
             input::Click(d, kButton);
         },
         {}},
        {"user clicks in a disabled window",
         [](Recorder& d) {
             d.EnableWindow(false);
             input::Click(d, kButton);
         },
         {}},
        {"user clicks a label", [](Recorder& d) { input::Click(d, kStatic); }, {}},
        {"user clicks a label that reports clicks",
         [](Recorder& d) { input::Click(d, kNotifyStatic); },
         {{Notify::Clicked, kNotifyStatic}}},
        {"code selects a tab", [](Recorder& d) { d.Item(kTab).SetCurSel(2); }, {}},
        {"user chooses a tab", [](Recorder& d) { input::ChooseTab(d, kTab, 1); }, {{Notify::TabSelChange, kTab}}},
        {"user chooses the tab already shown", [](Recorder& d) { input::ChooseTab(d, kTab, 0); }, {}},
        {"code selects a list row", [](Recorder& d) { d.Item(kList).SelectRow(1); }, {}},
        {"user selects a list row",
         [](Recorder& d) { input::SelectListRow(d, kList, 1); },
         {{Notify::ItemChanged, kList}}},
        {"user right-clicks a row",
         [](Recorder& d) { input::RightClickList(d, kList, 2); },
         {{Notify::ItemChanged, kList}, {Notify::RightClick, kList}}},
        {"user double-clicks a list",
         [](Recorder& d) { input::DoubleClick(d, kList); },
         {{Notify::DoubleClicked, kList}}},
    };
    return cases;
}

class NotificationTest : public UiTest, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(NotificationTest, SendsWhatTheFrameworkSends) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        driver.Pump();  // the initial fill
        dlg.delivered.clear();
        GetParam().act(dlg);
        driver.Pump();
        std::vector<Delivered> expected;
        for (auto [n, id] : GetParam().expected) expected.push_back({n, id, true});
        EXPECT_EQ(dlg.delivered, expected);
    });
}

INSTANTIATE_TEST_SUITE_P(Rules, NotificationTest, ::testing::ValuesIn(NotifyCases()),
                         [](const auto& info) { return CaseName(info.param.name); });

using DeliveryTest = UiTest;

// An edit's change notice from code comes at once on the GUI thread and
// after a pump from elsewhere; the slider's repaint is always queued.
TEST_F(DeliveryTest, CodeWritesNotifyOnTheGuiThreadOnly) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        driver.Pump();
        dlg.delivered.clear();

        dlg.Item(kEdit).SetText("gui");
        EXPECT_EQ(dlg.delivered, (std::vector<Delivered>{{Notify::EditChange, kEdit, true}}));

        dlg.delivered.clear();
        dlg.Item(kSlider).SetPos(30);
        EXPECT_TRUE(dlg.delivered.empty());
        driver.Pump();
        EXPECT_EQ(dlg.delivered, (std::vector<Delivered>{{Notify::SliderDraw, kSlider, true}}));

        dlg.delivered.clear();
        std::thread worker([&] {
            dlg.Item(kEdit).SetText("worker");
            dlg.Item(kSlider).SetPos(60);
        });
        worker.join();
        EXPECT_TRUE(dlg.delivered.empty());
        driver.Pump();
        EXPECT_EQ(dlg.delivered,
                  (std::vector<Delivered>{{Notify::EditChange, kEdit, true}, {Notify::SliderDraw, kSlider, true}}));
    });
}

// A window's first showing paints its shown sliders, and each paint is a
// draw: a mirror follows a slider that no code moved. A page paints when it
// is first shown, not while hidden nor when shown again; each new window of
// the same dialog paints afresh.
TEST_F(DeliveryTest, AWindowsFirstShowingDrawsItsShownSliders) {
    constexpr int kSliderPageDlg = 9010;
    constexpr int kHiddenSlider = 1042;
    static constexpr std::array kSliderPageControls{
        ControlTemplate{ControlKind::Slider, kSlider, "", 5, 5, 20, 50, kVertical},
        ControlTemplate{ControlKind::Slider, kHiddenSlider, "", 30, 5, 20, 50, kVertical | kHidden},
    };
    RegisterTemplate({kSliderPageDlg, 100, 60, "", "宋体", 9, kDsChild, kSliderPageControls});
    const std::vector<Delivered> drawn{{Notify::SliderDraw, kSlider, true}};

    Recorder dlg;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        dlg.delivered.clear();
        RunModal(dlg, [&](Dialog&) {
            EXPECT_TRUE(dlg.delivered.empty()) << "the paint comes after the set-up";
            driver.Pump();
            EXPECT_EQ(dlg.delivered, drawn);

            Recorder page(kSliderPageDlg);
            ASSERT_TRUE(page.CreateChild(dlg, kTab));
            driver.Pump();
            EXPECT_TRUE(page.delivered.empty()) << "a hidden page paints nothing";
            page.ShowWindow(true);
            driver.Pump();
            EXPECT_EQ(page.delivered, drawn) << "the hidden slider is not drawn";
            page.ShowWindow(false);
            page.ShowWindow(true);
            driver.Pump();
            EXPECT_EQ(page.delivered, drawn);
            page.DestroyWindow();
        });
    }
}

// The mirror pattern of the scene dialogs: a value combo follows its slider
// through the repaint and never sends a selection change of its own.
TEST_F(DeliveryTest, ComboMirroringItsSliderStaysSilent) {
    struct Mirror : Dialog {
        Mirror() : Dialog(kPanelDlg) {
            Map(Notify::SliderDraw, kSlider, [this] { Item(kCombo).SetCurSel(Item(kSlider).Pos() / 40); });
            Map(Notify::SelChange, kCombo, [this] { ++selChanges; });
        }
        bool OnInitDialog() override {
            for (const char* s : {"0", "40", "80"}) Item(kCombo).AddString(s);
            return true;
        }
        int selChanges = 0;
    };
    Mirror dlg;
    RunModal(dlg, [&](Dialog&) {
        dlg.Item(kSlider).SetPos(80);
        driver.Pump();
        EXPECT_EQ(dlg.Item(kCombo).CurSel(), 2);
        input::DragSlider(dlg, kSlider, 45);
        EXPECT_EQ(dlg.Item(kCombo).CurSel(), 1);
        driver.Pump();
        EXPECT_EQ(dlg.selChanges, 0);
    });
}

// A reply shown on another thread may write the very control the user
// just changed, before its handler reads it. The handler acts on what the
// user chose, and sees its own writes; the other thread reads back its own
// write at once, and the control holds it after the handler. A box in the
// handler lets go: after it, the handler reads what the control holds.
TEST_F(DeliveryTest, AHandlerActsOnTheUsersChoiceWhateverAnotherThreadWritesMeanwhile) {
    struct Row {
        const char* what;
        Notify notify;
        int id;
        std::function<void(Dialog&)> user;
        std::function<void(Dialog&)> reply;  // on another thread, inside the handler
        std::function<int(Dialog&)> read;
        int chosen;
        int replied;
    };
    const auto curSel = [](Dialog& d) { return d.Item(kCombo).CurSel(); };
    const auto pos = [](Dialog& d) { return d.Item(kSlider).Pos(); };
    const auto check = [](Dialog& d) { return d.Item(kCheck).Check(); };
    const auto text = [](Dialog& d) { return std::stoi(d.Item(kEdit).Text()); };
    const Row rows[] = {
        {"combo choice", Notify::SelChange, kCombo, [](Dialog& d) { input::ChooseItem(d, kCombo, 2); },
         [](Dialog& d) { d.Item(kCombo).SetCurSel(0); }, curSel, 2, 0},
        {"click in the slider track", Notify::SliderReleased, kSlider,
         [](Dialog& d) { input::ClickSliderTrack(d, kSlider, 40); }, [](Dialog& d) { d.Item(kSlider).SetPos(70); }, pos,
         40, 70},
        {"slider released", Notify::SliderReleased, kSlider,
         [](Dialog& d) {
             input::DragSlider(d, kSlider, 25);
             input::ReleaseSlider(d, kSlider);
         },
         [](Dialog& d) { d.Item(kSlider).SetPos(70); }, pos, 25, 70},
        {"check box clicked", Notify::Clicked, kCheck, [](Dialog& d) { input::Click(d, kCheck); },
         [](Dialog& d) { d.Item(kCheck).SetCheck(0); }, check, 1, 0},
        {"typed", Notify::EditChange, kEdit, [](Dialog& d) { input::Type(d, kEdit, "34"); },
         [](Dialog& d) { d.Item(kEdit).SetText("12"); }, text, 34, 12},
    };
    struct Acting : Dialog {
        Acting(Notify n, int id, std::function<void(Dialog&)> on) : Dialog(kPanelDlg) {
            Map(n, id, [this, on = std::move(on)] { on(*this); });
        }
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (const bool boxFirst : {false, true}) {
            SCOPED_TRACE(boxFirst ? "after a box" : "no box");
            std::vector<int> inHandler;
            int replyReadBack = -1;
            Acting dlg(row.notify, row.id, [&](Dialog& dlg) {
                // The reply's own change notice (an edit's) comes back here later.
                if (!inHandler.empty()) return;
                std::thread reply([&] {
                    row.reply(dlg);
                    replyReadBack = row.read(dlg);
                });
                reply.join();
                if (boxFirst) MessageBox("提示");
                inHandler.push_back(row.read(dlg));
                // Its own write it reads back at once.
                if (row.id == kSlider) {
                    dlg.Item(kSlider).SetPos(90);
                    inHandler.push_back(row.read(dlg));
                }
            });
            RunModal(dlg, [&](Dialog&) {
                for (const char* item : {"零", "一", "二"}) dlg.Item(kCombo).AddString(item);
                dlg.Item(kSlider).SetRange(0, 100);
                driver.Pump();
                row.user(dlg);
                EXPECT_EQ(replyReadBack, row.replied);
                ASSERT_FALSE(inHandler.empty());
                EXPECT_EQ(inHandler[0], boxFirst ? row.replied : row.chosen);
                if (row.id == kSlider) {
                    EXPECT_EQ(inHandler[1], 90);
                    EXPECT_EQ(row.read(dlg), 90);
                } else {
                    EXPECT_EQ(row.read(dlg), row.replied);
                }
                driver.Pump();
            });
        }
    }
}

// A drag holds the mouse until its release, and the release's handler sends
// what the user chose: the position the last drag left the thumb at, even
// where a reply wrote the slider in between. The reply's position still
// lands in the control and holds after the handler. A drag whose mouse the
// layer took away, or whose release or move it dropped, is no drag a later
// release hands on: that release reads the slider as it stands, as the user
// sees it.
TEST_F(DeliveryTest, ASlidersReleaseReadsWhereTheUsersLastDragLeftIt) {
    using Act = std::function<void(Dialog&)>;
    // The user's input while the GUI thread waits for a worker: held back.
    const auto whileHeld = [](Act user) -> Act {
        return [user = std::move(user)](Dialog& d) {
            bool done = false;
            Post([&] {
                user(d);
                done = true;
            });
            WaitPumping([&] { return done; });
        };
    };
    const Act mouseTaken = [](Dialog&) { input::LoseMouse(); };
    const Act box = [](Dialog&) { MessageBox("数据未接收完全，请重新发送！"); };
    const Act fileDialog = [](Dialog&) { FileDialog({}); };
    const Act menu = [](Dialog& d) { TrackPopupMenu(d, {{1, "一"}}); };
    const Act outOfReach = [](Dialog& d) {
        d.Item(kSlider).Enable(false);
        d.Item(kSlider).Enable(true);
    };
    const Act heldRelease = whileHeld([](Dialog& d) { input::ReleaseSlider(d, kSlider); });
    const Act heldDrag = whileHeld([](Dialog& d) { input::DragSlider(d, kSlider, 40); });
    const Act mouseTakenThenDrag = [](Dialog& d) {
        input::LoseMouse();
        input::DragSlider(d, kSlider, 40);
    };
    struct Row {
        const char* what;
        std::vector<int> drags;
        Act then;                    // after the drags, before the reply
        std::optional<int> replied;  // written on another thread before the release
        int released;                // what the release's handler reads
        int after;                   // what the control holds after it
    };
    const Row rows[] = {
        {"a reply between the drag and the release", {25}, nullptr, 70, 25, 70},
        {"two drags, then a reply", {25, 40}, nullptr, 70, 40, 70},
        {"no reply", {25}, nullptr, std::nullopt, 25, 25},
        {"no drag since the window was made", {}, nullptr, 70, 70, 70},
        {"the mouse taken elsewhere after the drag", {25}, mouseTaken, 70, 70, 70},
        {"a box after the drag", {25}, box, 70, 70, 70},
        {"a file dialog after the drag", {25}, fileDialog, 70, 70, 70},
        {"a menu after the drag", {25}, menu, 70, 70, 70},
        {"the slider disabled after the drag and enabled again", {25}, outOfReach, 70, 70, 70},
        {"a release while input was held", {25}, heldRelease, 70, 70, 70},
        {"a drag while input was held", {25}, heldDrag, 70, 70, 70},
        {"the mouse taken elsewhere, then a drag", {25}, mouseTakenThenDrag, 70, 40, 70},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<int> released;
        struct Releasing : Dialog {
            explicit Releasing(std::vector<int>& seen) : Dialog(kPanelDlg) {
                Map(Notify::SliderReleased, kSlider, [this, &seen] { seen.push_back(Item(kSlider).Pos()); });
            }
        } dlg(released);
        if (row.drags.empty()) {
            // A drag in an earlier window of the dialog is no drag of this one.
            RunModal(dlg, [](Dialog& d) { input::DragSlider(d, kSlider, 10); });
        }
        RunModal(dlg, [&](Dialog& d) {
            d.Item(kSlider).SetRange(0, 100);
            for (int pos : row.drags) input::DragSlider(d, kSlider, pos);
            if (row.then) row.then(d);
            if (row.replied) {
                std::thread reply([&] { d.Item(kSlider).SetPos(*row.replied); });
                reply.join();
            }
            input::ReleaseSlider(d, kSlider);
            EXPECT_EQ(released, std::vector<int>{row.released});
            EXPECT_EQ(d.Item(kSlider).Pos(), row.after);
            driver.Pump();
        });
    }
}

// A handler that writes the control it holds sees its write, and so does the
// control itself after the handler: the write runs once, also where it hands
// over what it was given.
TEST_F(DeliveryTest, AHandlerThatWritesTheControlItHoldsLeavesItWithTheWrite) {
    const Font font{"楷体", {"宋体"}, 12, kFwBold, false, false};
    struct Row {
        const char* what;
        Notify notify;
        int id;
        std::function<void(Dialog&)> user;
        std::function<void(Dialog&)> write;
        std::function<bool(Dialog&)> holds;
    };
    const Row rows[] = {
        {"a button's font", Notify::Clicked, kButton, [](Dialog& d) { input::Click(d, kButton); },
         [&](Dialog& d) { d.Item(kButton).SetFont(font); },
         [&](Dialog& d) { return d.Item(kButton).GetFont() == font; }},
        {"a button's drawer", Notify::Clicked, kButton, [](Dialog& d) { input::Click(d, kButton); },
         [](Dialog& d) {
             d.Item(kButton).ModifyStyle(0, kOwnerDraw);
             d.Item(kButton).SetDrawer([](DrawContext& dc, const DrawItem& item) {
                 dc.FillSolid(item.rect, {1, 2, 3});
             });
         },
         [this](Dialog& d) {
             const auto ops = driver.Paint(d, kButton);
             return ops.has_value() && ops->size() == 1u;
         }},
        {"a list's pictures", Notify::ItemChanged, kList, [](Dialog& d) { input::SelectListRow(d, kList, 1); },
         [](Dialog& d) {
             d.Item(kList).SetImageList({7, 8});
         },
         [](Dialog& d) {
             const auto list = Snapshot(d, kList);
             return list.has_value() && list->imageList == std::vector<int>{7, 8};
         }},
    };
    struct Acting : Dialog {
        Acting(Notify n, int id, std::function<void(Dialog&)> on) : Dialog(kPanelDlg) {
            Map(n, id, [this, on = std::move(on)] { on(*this); });
        }
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::optional<bool> inHandler;
        Acting dlg(row.notify, row.id, [&](Dialog& d) {
            row.write(d);
            inHandler = row.holds(d);
        });
        RunModal(dlg, [&](Dialog& d) {
            d.Item(kList).InsertItem(0, "一");
            d.Item(kList).InsertItem(1, "二");
            row.user(d);
            EXPECT_EQ(inHandler, std::optional<bool>(true));
            EXPECT_TRUE(row.holds(d)) << "after the handler";
            driver.Pump();
        });
    }
}

// The first matching row of the map runs; unmapped OK and Cancel clicks
// reach OnOK and OnCancel.
TEST_F(DeliveryTest, MessageMapRowsAndDefaultButtons) {
    struct Mapped : Dialog {
        Mapped() : Dialog(kOkOnlyDlg) {
            Map(Notify::Clicked, 1001, [this] { calls.push_back("single"); });
            MapRange(Notify::Clicked, 1000, 1010, [this](int id) { calls.push_back("range " + std::to_string(id)); });
        }
        void OnOK() override {
            calls.push_back("ok");
            Dialog::OnOK();
        }
        std::vector<std::string> calls;
    };
    Mapped dlg;
    dlg.Deliver(Notify::Clicked, 1001);
    dlg.Deliver(Notify::Clicked, 1005);
    dlg.Deliver(Notify::SelChange, 1005);
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"single", "range 1005"}));

    dlg.calls.clear();
    EXPECT_EQ(RunModal(dlg, [](Dialog& d) { input::Click(d, IDOK); }), IDOK);
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(RunModal(dlg, [](Dialog& d) { input::Click(d, IDCANCEL); }), IDCANCEL);
}

// A run of like controls reaches one handler with the control's place in
// the run; a hole in the run maps nothing.
constexpr std::array<int, 4> kRun{1004, 1001, 0, 1007};

TEST_F(DeliveryTest, ARunOfControlsReachesOneHandlerWithTheIndex) {
    struct Run : Dialog {
        Run() : Dialog(kOkOnlyDlg) { MapRun<Run>(Notify::Clicked, kRun, &Run::OnRunClicked); }
        void OnRunClicked(int index) { indices.push_back(index); }
        std::vector<int> indices;
    };
    Run dlg;
    for (int id : {1001, 1007, 1004, 1002, 0}) dlg.Deliver(Notify::Clicked, id);
    dlg.Deliver(Notify::SelChange, 1001);
    EXPECT_EQ(dlg.indices, (std::vector<int>{1, 3, 0}));
}

}  // namespace
}  // namespace ui::testing_support
