// The dimming-limits dialog opened from the scene tab, the controller's
// records routed through the dispatcher and the frames read off a fake
// line: the window it builds, what each edit sends after the order check,
// that nothing goes out before this opening's records came, the keys and
// the close. On virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/Globals.h"
#include "link/ComLink.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "platform/ui/TestDriver.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "resources/pages/PageTemplates.h"
#include "scenes/Dialog1.h"
#include "scenes/Dialog5.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"
#include "tests/support/FakeController.h"
#include "tests/support/HookClock.h"
#include "tests/support/PageLayout.h"
#include "tests/support/Wait.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Set = std::initializer_list<std::pair<size_t, uint8_t>>;
using D = Dialog5;
namespace input = ui::input;

constexpr uint8_t kModel = 0xB3;
// Scene 25's record carries the lower limits and the flags an edit changes, scene 26's the upper
// limits. In both, lamp group k (0 to 3) has its flag in byte 8 + k and its limit in byte 20 + k.
constexpr uint8_t kLowerScene = 0x19;
constexpr uint8_t kUpperScene = 0x1A;

// The last byte becomes the sum of the others modulo 256. It is cleared first, so a record that
// already has a sum can be changed and summed again. FA 08 31 B3 19 00 00 gives FF.
Bytes Summed(Bytes b) {
    b.back() = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
    return b;
}

// A 95-byte scene record reply FD 5F cmd model scene: bytes of their own
// everywhere, then the bytes given.
Bytes SceneRecord(uint8_t cmd, uint8_t scene, Set set) {
    Bytes b(95);
    // Neighbouring bytes differ by 3 and the same byte of scenes 25 and 26 by 1, so a write that
    // shifts bytes or mixes up the two records does not match.
    for (size_t i = 5; i < b.size(); ++i) b[i] = static_cast<uint8_t>(3 * i + scene);
    b[0] = 0xFD;
    b[1] = 0x5F;
    b[2] = cmd;
    b[3] = kModel;
    b[4] = scene;
    for (const auto& [i, v] : set) b.at(i) = v;
    return Summed(std::move(b));
}

// Scene 25: every slot "可调", lower limits 10, 40, 30, 40. Scene 26:
// flags "不可调" (so that a write of the flag shows), upper limits 60, 80,
// 70, 60.
Bytes LowerRecord() {
    return SceneRecord(0x31, kLowerScene,
                       {{8, 10}, {9, 10}, {10, 10}, {11, 10}, {20, 10}, {21, 40}, {22, 30}, {23, 40}});
}
Bytes UpperRecord() {
    return SceneRecord(0x31, kUpperScene,
                       {{8, 11}, {9, 11}, {10, 11}, {11, 11}, {20, 60}, {21, 80}, {22, 70}, {23, 60}});
}

// The record as an edit writes it back: FA, command 32, the bytes changed, the sum.
Bytes Written(Bytes record, Set changes) {
    // Only the first byte, the command, the given changes and the sum may differ from what the
    // controller sent; all the filler has to come back untouched.
    record[0] = 0xFA;
    record[2] = 0x32;
    for (const auto& [i, v] : changes) record.at(i) = v;
    return Summed(std::move(record));
}

// A control as it shows: a drop list closed.
ui::Rect Shown(const ui::ControlSnapshot* c) {
    ui::Rect r = c->duRect;
    // The rectangle of a drop list can include its opened part, which would reach past the group
    // box, so its height is capped at 12 dialog units.
    if (c->kind == ui::ControlKind::ComboBox) r.height = std::min(r.height, 12);
    return r;
}

using fake::HookClock;

class DimmingTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources::RegisterTemplates();
        platform::SetClock(&clock);
        g_DeviceModel = kModel;
        g_NetworkMode = 0;
        g_SceneTestMode = 0;
        g_PendingRequest = 0;
        {
            const auto lock = LockFrames();
            // The request starts with no scene and no sum; opening the dialog has to fill in both.
            g_RequestFrame = {0xFA, 0x08, 0x31, kModel, 0x00, 0x00, 0x00, 0x00};
            g_CommandFrame10.fill(0);
        }
        // Both buffers are emptied and marked as holding nothing, so no record of an earlier test
        // can pass for one that came.
        records::CopyIn(records::Buffer::Program, Bytes(95, 0), records::Held::Nothing, 0);
        records::CopyIn(records::Buffer::UpperLimit, Bytes(95, 0), records::Held::Nothing, 0);
        ASSERT_EQ(g_ComLink.OpenPort(line.SlavePath()), 1);
    }
    void TearDown() override {
        g_ComLink.ClosePort();
        g_NetworkMode = 0;
        // The clock is a member of the fixture, so the global pointer to it must be dropped before
        // the fixture dies.
        platform::SetClock(nullptr);
    }

    // "调光设置" on the scene tab, `work` inside the dialog's run.
    void Open(const std::function<void(ui::Dialog&)>& work) {
        pagetest::WithPage(driver, g_SceneTabDlg, [&] {
            // The handler is registered before the click, because the click runs the modal dialog
            // and the handler is what works in it and ends it.
            driver.OnModal(resources::kDimmingDialog, [&](ui::Dialog& dlg) {
                // Lets the messages of the opening run before `work` looks at the dialog.
                driver.Pump();
                work(dlg);
                // `work` may have closed the dialog itself, so it is ended here only if it still
                // shows.
                if (dlg.IsWindowVisible()) dlg.EndDialog(ui::IDOK);
            });
            input::Click(g_SceneTabDlg, Dialog1::kDimmingButton);
        });
    }

    // The controller answers the read of scene 25, then that of scene 26.
    void BothRecordsCome() {
        // The record of scene 25 makes the dispatcher send the read of scene 26, so tests that
        // count frames call Sent() afterwards to drop that read.
        replies::RouteBurst(LowerRecord());
        replies::RouteBurst(UpperRecord());
        driver.Pump();
    }

    // What reached the line up to a marker frame sent last.
    std::vector<Bytes> Sent() {
        // The marker gives the reading an end, so "nothing was sent" shows without waiting for a
        // timeout. The frames are used up by the reading: a bare Sent() clears the line before an
        // edit.
        scenes::SendBrightnessDown();
        return fake::FramesBefore(line, {0xFB, 0x19, 0xB0});
    }

    static ui::Control Item(int id) { return g_DimmingDlg.Item(id); }

    HookClock clock;
    ui::test::Driver driver;
    fake::FakeController line;
};

TEST_F(DimmingTest, TheWindowHoldsFourLampGroupsEachWithItsFlagAndTwoLimits) {
    Open([&](ui::Dialog& dlg) {
        const auto snap = ui::Snapshot(dlg);
        // A fatal failure leaves only this lambda; Open still ends the dialog.
        ASSERT_TRUE(snap.has_value());
        EXPECT_EQ(snap->title, "调光设置");
        EXPECT_EQ(snap->icon, resources::kMainIcon);
        pagetest::ExpectFinishedLayout(*snap);

        const char* const groups[] = {"灯9", "灯10", "灯11", "灯12"};
        // The five id arrays run in parallel: index k is the same lamp group in each.
        for (size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(groups[k]);
            const auto boxes = pagetest::FindByText(*snap, ui::ControlKind::GroupBox, groups[k]);
            ASSERT_EQ(boxes.size(), 1u);
            const ui::Rect box = boxes.front()->duRect;
            const auto* flag = pagetest::FindById(*snap, D::kAdjustableCombos[k]);
            const auto* upper = pagetest::FindById(*snap, D::kUpperLimitSliders[k]);
            const auto* lower = pagetest::FindById(*snap, D::kLowerLimitSliders[k]);
            const auto* upperList = pagetest::FindById(*snap, D::kUpperLimitCombos[k]);
            const auto* lowerList = pagetest::FindById(*snap, D::kLowerLimitCombos[k]);
            for (const auto* c : {flag, upper, lower, upperList, lowerList}) {
                ASSERT_NE(c, nullptr);
                EXPECT_TRUE(pagetest::Contains(box, Shown(c))) << c->id;
            }
            EXPECT_TRUE(upper->style & ui::kVertical);
            EXPECT_FALSE(upper->style & ui::kTickMarks);
            // The flag on top, each list under its slider, upper on the left.
            EXPECT_LE(pagetest::Bottom(Shown(flag)), upper->duRect.top);
            EXPECT_LE(pagetest::Bottom(upper->duRect), upperList->duRect.top);
            EXPECT_LE(pagetest::Bottom(lower->duRect), lowerList->duRect.top);
            EXPECT_LT(upper->duRect.left, lower->duRect.left);
            // Each slider under its caption.
            for (const auto& [slider, caption] : {std::pair{upper, "灯光上限"}, std::pair{lower, "灯光下限"}}) {
                // The caption's text occurs in every group, so a label counts only if it lies in
                // this box and spans the slider's width; exactly one may.
                int under = 0;
                for (const auto* label : pagetest::FindByText(*snap, ui::ControlKind::Static, caption))
                    if (pagetest::Contains(box, label->duRect) && label->duRect.left <= slider->duRect.left &&
                        pagetest::Right(label->duRect) >= pagetest::Right(slider->duRect))
                        ++under;
                EXPECT_EQ(under, 1) << caption;
            }

            // Set-up: "可调", every slider at level 0 and its list following it.
            EXPECT_EQ(flag->items, (std::vector<std::string>{"可调", "不可调"}));
            EXPECT_EQ(flag->curSel, 0);
            for (const auto* slider : {upper, lower}) {
                EXPECT_EQ(slider->rangeMin, 0);
                EXPECT_EQ(slider->rangeMax, 100);
                // Positions run against levels, level = 100 - position: the top of the vertical
                // slider is level 100, and position 100 is level 0.
                EXPECT_EQ(slider->pos, 100);
            }
            for (const auto* list : {upperList, lowerList}) {
                // Item i stands for level 2 * i, so 51 items cover 0 to 100 and odd levels have no
                // item.
                ASSERT_EQ(list->items.size(), 51u);
                EXPECT_EQ(list->items[1], "2");
                EXPECT_EQ(list->items[50], "100");
                EXPECT_EQ(list->curSel, 0);
            }
        }
    });
    // The read of scene 26 is not expected here, as it follows only when the record of scene 25
    // arrives.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x08, 0x31, kModel, 0x19, 0x00, 0x00, 0xFF}})) << "the read alone";
}

TEST_F(DimmingTest, EachEditSendsItsRecordAfterTheOrderCheck) {
    // Each case is one edit with the record it must write and where the controls must end. A limit
    // that would cross its partner is replaced by the end of the range, 0 for a lower and 100 for
    // an upper one, and the slider and list move there too.
    struct Case {
        const char* name;
        std::function<void(ui::Dialog&)> act;
        uint8_t scene;  // the record written
        Set changes;
        int slider;  // where the moved slider ends, and its list with it
        int pos;
        int list;
        const char* shown;
    };
    // The drag alone sends nothing; the release triggers check and write. Lamp group 0 released at
    // 30 means level 70, above its upper limit 60, so 0 is written and the slider goes to 100.
    // Released at 51, level 49 is written as 48, the list's even step, while the slider stays at
    // 51.
    const auto release = [](int id, int pos) {
        return [=](ui::Dialog& dlg) {
            input::DragSlider(dlg, id, pos);
            input::ReleaseSlider(dlg, id);
        };
    };
    // Item 10 is level 20: as an upper limit for group 1 it is under the lower limit 40, so 100 is
    // written. An upper choice leaves the flag byte as the record had it, unlike an upper release,
    // which writes the flag shown.
    const auto choose = [](int id, int item) { return [=](ui::Dialog& dlg) { input::ChooseItem(dlg, id, item); }; };
    // clang-format off
    const Case cases[] = {
        {"a lower release above the upper limit goes to level 0",
         release(D::kLowerLimitSliders[0], 30), kLowerScene, {{8, 10}, {20, 0}}, D::kLowerLimitSliders[0], 100, D::kLowerLimitCombos[0], "0"},
        {"a lower release under the upper limit",
         release(D::kLowerLimitSliders[1], 70), kLowerScene, {{9, 10}, {21, 30}}, D::kLowerLimitSliders[1], 70, D::kLowerLimitCombos[1], "30"},
        {"an upper choice under the lower limit goes to level 100",
         choose(D::kUpperLimitCombos[1], 10), kUpperScene, {{21, 100}}, D::kUpperLimitSliders[1], 0, D::kUpperLimitCombos[1], "100"},
        {"an upper release writes the slot's flag too",
         release(D::kUpperLimitSliders[2], 51), kUpperScene, {{10, 10}, {22, 48}}, D::kUpperLimitSliders[2], 51, D::kUpperLimitCombos[2], "48"},
        {"an upper release under the lower limit goes to level 100",
         release(D::kUpperLimitSliders[3], 70), kUpperScene, {{11, 10}, {23, 100}}, D::kUpperLimitSliders[3], 0, D::kUpperLimitCombos[3], "100"},
        {"a flag",
         choose(D::kAdjustableCombos[3], 1), kLowerScene, {{11, 11}, {23, 40}}, D::kLowerLimitSliders[3], 60, D::kLowerLimitCombos[3], "40"},
        {"a lower choice",
         choose(D::kLowerLimitCombos[0], 3), kLowerScene, {{20, 6}}, D::kLowerLimitSliders[0], 94, D::kLowerLimitCombos[0], "6"},
        {"a lower choice above the upper limit goes to level 0",
         choose(D::kLowerLimitCombos[2], 40), kLowerScene, {{22, 0}}, D::kLowerLimitSliders[2], 100, D::kLowerLimitCombos[2], "0"},
        {"an upper choice over the lower limit",
         choose(D::kUpperLimitCombos[0], 45), kUpperScene, {{20, 90}}, D::kUpperLimitSliders[0], 10, D::kUpperLimitCombos[0], "90"},
    };
    // clang-format on
    Open([&](ui::Dialog& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Fresh records for each case, so the edits before it leave no mark on the controls or
            // on the expected frame.
            BothRecordsCome();
            Sent();
            // An upper write sets this, so it is cleared or a later lower case would find the old
            // value.
            g_PendingRequest = 0;
            c.act(dlg);
            const Bytes record = c.scene == kLowerScene ? LowerRecord() : UpperRecord();
            const auto sent = Sent();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(fake::Hex(sent[0]), fake::Hex(Written(record, c.changes)));
            EXPECT_EQ(g_PendingRequest, c.scene == kUpperScene ? PENDING_UPPER_LIMIT : 0);
            // The write is checked first; the moved slider and its list are read once the queued
            // messages have run.
            driver.Pump();
            EXPECT_EQ(Item(c.slider).Pos(), c.pos);
            EXPECT_EQ(Item(c.list).ItemText(Item(c.list).CurSel()), c.shown);
        }
    });
}

TEST_F(DimmingTest, NothingGoesOutBeforeThisOpeningsRecordsCame) {
    // Every edit of the dialog once: lower, upper and flag, by slider and list.
    const auto everyEdit = [](ui::Dialog& dlg) {
        // The first three edits belong to scene 25's record, the last two to scene 26's, so the
        // scenes sent tell which edits were let through.
        input::ClickSliderTrack(dlg, D::kLowerLimitSliders[0], 90);
        input::ChooseItem(dlg, D::kLowerLimitCombos[1], 5);
        input::ChooseItem(dlg, D::kAdjustableCombos[2], 1);
        input::ClickSliderTrack(dlg, D::kUpperLimitSliders[0], 10);
        input::ChooseItem(dlg, D::kUpperLimitCombos[1], 45);
    };
    const auto scenesSent = [](const std::vector<Bytes>& sent) {
        std::vector<int> scenes;
        // Any frame that is not a write becomes -1, so a stray read fails the comparison instead
        // of passing for a scene.
        for (const Bytes& f : sent) scenes.push_back(f.at(2) == 0x32 ? f.at(4) : -1);
        return scenes;
    };

    // Both records of an earlier opening are still in their buffers, the
    // scene record of scene 5 took the place of scene 25's since.
    replies::RouteBurst(LowerRecord());
    replies::RouteBurst(UpperRecord());
    // Scene 5's record shares the buffer of scene 25's, so the dialog must judge by what arrived
    // since it opened, not by a buffer being filled.
    replies::RouteBurst(SceneRecord(0x31, 5, {}));
    driver.Pump();
    Open([&](ui::Dialog& dlg) {
        // Drops the read that the opening itself sends.
        Sent();
        everyEdit(dlg);
        EXPECT_TRUE(Sent().empty()) << "records of an earlier opening";

        replies::RouteBurst(LowerRecord());
        Sent();
        everyEdit(dlg);
        // The two upper edits must stay silent, as their record has not arrived in this opening.
        EXPECT_EQ(scenesSent(Sent()), (std::vector<int>{kLowerScene, kLowerScene, kLowerScene}))
            << "with scene 25's record only the lower limits and the flags";

        replies::RouteBurst(UpperRecord());
        Sent();
        everyEdit(dlg);
        EXPECT_EQ(scenesSent(Sent()),
                  (std::vector<int>{kLowerScene, kLowerScene, kLowerScene, kUpperScene, kUpperScene}));
    });

    // Nor do the records of the opening before.
    Open([&](ui::Dialog& dlg) {
        Sent();
        everyEdit(dlg);
        EXPECT_TRUE(Sent().empty());
    });
}

TEST_F(DimmingTest, ADragOrAKeyMovesTheListButSendsNothing) {
    Open([&](ui::Dialog& dlg) {
        BothRecordsCome();
        Sent();
        // 灯9: upper at level 60; the lower slider crosses it by the keyboard.
        input::KeySlider(dlg, D::kLowerLimitSliders[0], 20);
        input::DragSlider(dlg, D::kUpperLimitSliders[1], 70);
        driver.Pump();
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(Item(D::kLowerLimitSliders[0]).Pos(), 20) << "the order waits for a release or a choice";
        EXPECT_EQ(Item(D::kLowerLimitCombos[0]).ItemText(Item(D::kLowerLimitCombos[0]).CurSel()), "80");
        EXPECT_EQ(Item(D::kUpperLimitCombos[1]).ItemText(Item(D::kUpperLimitCombos[1]).CurSel()), "30");
        // The records shown move the lists as well; only the dispatcher's
        // read of scene 26 goes out.
        BothRecordsCome();
        EXPECT_EQ(Item(D::kLowerLimitCombos[0]).ItemText(Item(D::kLowerLimitCombos[0]).CurSel()), "10");
        EXPECT_EQ(Item(D::kUpperLimitCombos[3]).ItemText(Item(D::kUpperLimitCombos[3]).CurSel()), "60");
        // The sum byte is 0 because FA + 08 + 31 + B3 + 1A is a multiple of 256.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x08, 0x31, kModel, 0x1A, 0x00, 0x00, 0x00}}));
    });
}

TEST_F(DimmingTest, AFlagTheControllerSentOutOfRangeGoesBackAsItCame) {
    Open([&](ui::Dialog& dlg) {
        // 0x33 is neither of the two flag values 10 and 11, so the list has no item for it and
        // shows no choice.
        replies::RouteBurst(SceneRecord(0x31, kLowerScene, {{8, 0x33}, {20, 10}}));
        replies::RouteBurst(UpperRecord());
        driver.Pump();
        Sent();
        EXPECT_EQ(Item(D::kAdjustableCombos[0]).CurSel(), -1);
        // Position 80 is level 20, under the upper limit 60, so the level is written as it is.
        input::ClickSliderTrack(dlg, D::kLowerLimitSliders[0], 80);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][8], 0x33) << "no flag made of an empty choice";
        EXPECT_EQ(sent[0][20], 20);
    });
    // The senders refuse what no control gives.
    const uint64_t from = records::NextArrival();
    replies::RouteBurst(LowerRecord());
    replies::RouteBurst(UpperRecord());
    Sent();
    struct Bad {
        int slot;
        uint8_t level;
        std::optional<uint8_t> flag;
    };
    // The senders count slots from 1 to 4. Refused are slots 0 and 5, level 101, and the flags 12
    // and 9 on either side of 10 and 11; the two calls that follow take the outermost allowed
    // slots and levels.
    for (const Bad& b : {Bad{0, 10, 10}, Bad{5, 10, 10}, Bad{1, 101, 10}, Bad{1, 10, 12}, Bad{4, 10, 9}}) {
        SCOPED_TRACE(std::to_string(b.slot) + " " + std::to_string(b.level));
        EXPECT_EQ(scenes::SendLowerLimit(from, b.slot, b.level, b.flag), 0);
        EXPECT_EQ(scenes::SendUpperLimit(from, b.slot, b.level, b.flag), 0);
    }
    EXPECT_TRUE(Sent().empty());
    EXPECT_NE(scenes::SendLowerLimit(from, 4, 100, 11), 0);
    EXPECT_NE(scenes::SendUpperLimit(from, 1, 0, std::nullopt), 0);
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(DimmingTest, EnterIsSwallowedTheCloseBoxRestartsTheControllerEscapeSendsNothing) {
    struct Case {
        const char* name;
        int network;
        Bytes restart;  // nothing: Escape
    };
    const Case cases[] = {
        {"the close box", 0, Summed({0xFA, 0x08, 0xD9, kModel, 0x1A, 0x00, 0x00, 0x00})},
        {"the close box in network mode", 1, Summed({0xFA, 0x0A, 0xD9, kModel, 0x00, 0x00, 0x00, 0x82, 0x00, 0x00})},
        {"Escape", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.sleeps.clear();
        std::vector<bool> buttonsDuringPause;
        // Runs inside the clock's sleep, the one moment at which the scene buttons can be seen
        // disabled.
        clock.onSleep = [&](uint32_t) {
            buttonsDuringPause.push_back(g_SceneTabDlg.Item(Dialog1::kSceneButtons[0]).Enabled());
        };
        bool ended = false;
        bool buttonsAfter = false;
        Open([&](ui::Dialog& dlg) {
            BothRecordsCome();
            Sent();
            // Switched only after the records came and the line was cleared, so the mode affects
            // nothing but the closing.
            g_NetworkMode = c.network;
            EXPECT_TRUE(input::KeyDown(dlg, ui::kKeyEnter));
            EXPECT_TRUE(dlg.IsWindowVisible()) << "Enter";
            if (c.restart.empty())
                input::KeyDown(dlg, ui::kKeyEscape);
            else
                input::CloseWindow(dlg);
            // Noted while `work` runs: afterwards Open would end a dialog that is still showing
            // and hide the failure.
            ended = !dlg.IsWindowVisible();
            buttonsAfter = g_SceneTabDlg.Item(Dialog1::kSceneButtons[0]).Enabled();
        });
        // Back to 0 before Sent(), so the marker goes out in the same mode in every case.
        g_NetworkMode = 0;
        EXPECT_TRUE(ended);
        const auto sent = Sent();
        if (c.restart.empty()) {
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(clock.sleeps.empty()) << "no refresh of the scene buttons";
        } else {
            EXPECT_EQ(sent, std::vector<Bytes>{c.restart});
            EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{100});
            // One entry that is false means a single pause with the button disabled;
            // `buttonsAfter` shows that it was enabled again.
            EXPECT_EQ(buttonsDuringPause, std::vector<bool>{false});
        }
        EXPECT_TRUE(buttonsAfter);
    }
}

}  // namespace
