// The RDM fixture dialog and the fixture settings against the controller:
// the requests a tree selection, the start address and each setting send,
// and what bad input shows instead of a frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/Protocol.h"
#include "platform/ui/Ui.h"
#include "resources/ResourceIds.h"
#include "settings/CRdmDialog.h"
#include "settings/CRdmLightSetDialog.h"
#include "tests/settings/SettingsFixture.h"

namespace settings_test {
namespace {

namespace input = ui::input;
using D = CRdmDialog;
using S = CRdmLightSetDialog;

// The same fixture appears as text here and as the six bytes 01 A2 03 04 05 FF inside RdmSet and
// in the frames spelled out below, so a change to this string needs the same change there.
constexpr const char* kUid = "01-A2-03-04-05-FF";

// FA, length, CC AA, parameter, 30, the UID above, the data, the sum.
Bytes RdmSet(uint8_t parameter, Bytes data) {
    // The length byte counts the whole frame: 13 bytes up to and including the data count, then
    // the data, then the sum. One data byte gives 14 + 1 = 0x0F and two give 0x10, as in the
    // frames spelled out in full further down.
    Bytes b{0xFA, static_cast<uint8_t>(14 + data.size()), 0xCC, 0xAA, parameter, 0x30, 0x01, 0xA2, 0x03, 0x04, 0x05,
            0xFF, static_cast<uint8_t>(data.size())};
    b.insert(b.end(), data.begin(), data.end());
    // Summed writes over the last byte, so a place for the sum has to exist first; without it the
    // last data byte would be lost.
    b.push_back(0x00);
    return Summed(std::move(b));
}

// g_RdmFrame is a global that outlives the dialog, so it is zeroed on both sides of a test. The
// helpers nest: WithSettings runs inside a dialog opened by WithRdmDialog, and both hand the open
// dialog to `work` and close it afterwards.
class RdmTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        const auto lock = LockFrames();
        g_RdmFrame.fill(0);
    }
    void TearDown() override {
        {
            // The inner scope gives the frame lock back before the base teardown runs.
            const auto lock = LockFrames();
            g_RdmFrame.fill(0);
        }
        SettingsTest::TearDown();
    }

    // The RDM fixture dialog with the fixtures `items` under its root,
    // `work` inside it.
    void WithRdmDialog(const std::vector<std::string>& items, const std::function<void(ui::Dialog&)>& work) {
        // A dialog that fails to open would skip `work` and with it the checks inside; `ran` turns
        // that into a failure.
        bool ran = false;
        // The handler is registered before DoModal because it is the handler that closes the
        // dialog and so lets DoModal return.
        driver.OnModal(resources::kRdmDialog, [&](ui::Dialog& dlg) {
            for (const std::string& item : items) dlg.Item(D::kFixtureTree).InsertTreeItem(item, 0, 1, 1);
            work(dlg);
            ran = true;
            input::CloseWindow(dlg);
        });
        g_RdmDlg.DoModal();
        EXPECT_TRUE(ran);
    }

    // The settings of the fixture kUid, opened through "高级设置".
    void WithSettings(const std::function<void(ui::Dialog&)>& work) {
        WithRdmDialog({kUid}, [&](ui::Dialog& rdm) {
            input::SelectListRow(rdm, D::kFixtureTree, 1);
            driver.OnModal(resources::kRdmLightSetDialog, [&](ui::Dialog& dlg) {
                // Sent hands over what was sent since it was last called. Calling it here drops
                // the requests made on the way in, so `work` sees just the frames of its own
                // steps.
                Sent();
                work(dlg);
                input::CloseWindow(dlg);
            });
            input::Click(rdm, D::kAdvancedSettingsButton);
        });
    }
};

// Rows 1 and 2 hold the same UID in capital and small digits. Rows 3 to 6 break the form in one
// way each: a digit short, colons for dashes, a G, a digit too many. Row 2 is tried last, since
// the refused rows are compared with the text row 1 left in the UID field.
TEST_F(RdmTest, OnlyAFixtureOfTheUidFormIsAskedForItsDeviceInformation) {
    WithRdmDialog(
        {kUid, "01-a2-03-04-05-ff", "01-A2-03-04-05-F", "01:A2:03:04:05:FF", "01-A2-03-04-05-FG", "01-A2-03-04-05-FFF"},
        [&](ui::Dialog& dlg) {
            const ui::Control tree = dlg.Item(D::kFixtureTree);
            EXPECT_EQ(tree.ItemText(0, 0), "终端设备");
            EXPECT_EQ(tree.ParentRow(0), -1);
            EXPECT_EQ(tree.ParentRow(1), 0) << "the fixtures hang under the root";
            const auto snap = ui::Snapshot(dlg, D::kFixtureTree);
            ASSERT_TRUE(snap.has_value());
            EXPECT_EQ(snap->imageList, (std::vector<int>{resources::kFixtureIcon, resources::kFixtureIcon}));
            EXPECT_EQ(snap->rowImages.at(0), 0);
            for (int id : D::kInfoFields) EXPECT_FALSE(dlg.Item(id).Enabled()) << id;
            ASSERT_TRUE(dlg.Item(D::kUidText).GetFont().has_value());
            EXPECT_EQ(dlg.Item(D::kUidText).GetFont()->pointSize, 15);

            input::SelectListRow(dlg, D::kFixtureTree, 1);
            EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x0E, 0xCC, 0xAA, 0x08, 0x20, 0x01, 0xA2, 0x03, 0x04, 0x05,
                                                   0xFF, 0x00, 0x54}}));
            EXPECT_EQ(dlg.Item(D::kUidText).Text(), kUid);

            // The root and every text not of the form send nothing
            // and leave the UID shown.
            for (int row : {0, 3, 4, 5, 6}) {
                input::SelectListRow(dlg, D::kFixtureTree, row);
                EXPECT_EQ(Sent(), std::vector<Bytes>{}) << row;
                EXPECT_EQ(dlg.Item(D::kUidText).Text(), kUid) << row;
            }
            input::SelectListRow(dlg, D::kFixtureTree, 2);  // small hexadecimal digits are digits
            EXPECT_EQ(Sent().size(), 1u);
            EXPECT_TRUE(driver.Boxes().empty());
        });
}

TEST_F(RdmTest, TheStartAddressIsWrittenOnlyFromOneTo512) {
    WithRdmDialog({kUid}, [&](ui::Dialog& dlg) {
        input::SelectListRow(dlg, D::kFixtureTree, 1);
        Sent();
        const ui::Control button = dlg.Item(D::kEditStartAddressButton);
        const ui::Control field = dlg.Item(D::kStartAddressField);

        // One button has two roles: the first press opens the field and turns the label into 写入,
        // and a press in that state checks the number and writes it.
        input::Click(dlg, D::kEditStartAddressButton);
        EXPECT_EQ(button.Text(), "写入");
        EXPECT_TRUE(field.Enabled());
        EXPECT_EQ(Sent(), std::vector<Bytes>{});

        // A refusal leaves the dialog in edit mode with 1 in the field, so the loop can type the
        // next text without pressing the button first. A leading blank, as in " 12", is refused
        // here, unlike in the channel mode box.
        for (const char* bad : {"0", "513", "abc", "", " 12", "99999999999"}) {
            SCOPED_TRACE(bad);
            driver.ClearBoxes();
            input::Type(dlg, D::kStartAddressField, bad);
            input::Click(dlg, D::kEditStartAddressButton);
            ASSERT_EQ(driver.Boxes().size(), 1u);
            EXPECT_EQ(driver.Boxes()[0].request.text, "起始地址范围为1 - 512!");
            EXPECT_EQ(field.Text(), "1");
            EXPECT_EQ(button.Text(), "写入");
            EXPECT_TRUE(field.Enabled());
            EXPECT_EQ(Sent(), std::vector<Bytes>{});
        }

        // The address travels as two data bytes, high byte first: 512 is 0x02 0x00 and 1 is 0x00
        // 0x01, in both cases after the data count 0x02.
        const struct {
            const char* typed;
            Bytes frame;
        } kGood[] = {
            {"512", {0xFA, 0x10, 0xCC, 0xAA, 0x03, 0x30, 0x01, 0xA2, 0x03, 0x04, 0x05, 0xFF, 0x02, 0x02, 0x00, 0x65}},
            {"1", {0xFA, 0x10, 0xCC, 0xAA, 0x03, 0x30, 0x01, 0xA2, 0x03, 0x04, 0x05, 0xFF, 0x02, 0x00, 0x01, 0x64}},
        };
        for (const auto& good : kGood) {
            SCOPED_TRACE(good.typed);
            // The loop above ends in edit mode, so the first pass types straight away; a
            // successful write closes the field, and the second pass has to open it again.
            if (button.Text() == "编辑") input::Click(dlg, D::kEditStartAddressButton);
            input::Type(dlg, D::kStartAddressField, good.typed);
            input::Click(dlg, D::kEditStartAddressButton);
            EXPECT_EQ(Sent(), std::vector<Bytes>{good.frame});
            EXPECT_EQ(button.Text(), "编辑");
            EXPECT_FALSE(field.Enabled());
        }
    });
}

TEST_F(RdmTest, EnterIsSwallowedAndTheButtonsOpenTheSettingsAndThePreview) {
    WithRdmDialog({}, [&](ui::Dialog& dlg) {
        EXPECT_TRUE(input::KeyDown(dlg, ui::kKeyEnter));
        EXPECT_TRUE(dlg.IsWindowVisible());

        // Before any selection the request addresses six zero bytes.
        input::Click(dlg, D::kAdvancedSettingsButton);
        EXPECT_EQ(
            Sent(),
            (std::vector<Bytes>{{0xFA, 0x0E, 0xCC, 0xAA, 0x08, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA6}}));
        input::Click(dlg, D::kPreviewButton);
        EXPECT_EQ(Sent(), std::vector<Bytes>{});
        EXPECT_EQ(driver.ModalRuns(),
                  (std::vector<int>{resources::kRdmDialog, resources::kRdmLightSetDialog, resources::kPreviewDialog}));
    });
}

TEST_F(RdmTest, EachSettingSendsItsValueToTheSelectedFixture) {
    WithSettings([&](ui::Dialog& dlg) {
        EXPECT_EQ(dlg.WindowText(), "灯具参数设置");
        EXPECT_EQ(dlg.Item(S::kWorkModeCombo).ItemText(4), "从机模式");
        EXPECT_EQ(dlg.Item(S::kPanRangeCombo).ItemText(2), "180°");
        EXPECT_EQ(dlg.Item(S::kChannelModeCombo).Count(), 100);
        for (int id : {S::kStateCombo, S::kWorkModeCombo, S::kResetCombo, S::kTiltRangeCombo, S::kChannelModeCombo})
            EXPECT_EQ(dlg.Item(id).CurSel(), 0) << id;
        EXPECT_EQ(Sent(), std::vector<Bytes>{});  // opening sends nothing

        // The order matters for the four motion boxes, which share the one byte of parameter 0x0B
        // and add up: X direction 1 gives 0x01, X range row 2 adds 2 << 2 for 0x09, Y range row 2
        // adds 2 << 4 for 0x29, Y direction 1 adds 1 << 1 for 0x2B. The other boxes send a value
        // of their own: work mode row 4 goes as 0x84, reset row 0 as 0xFF, channel mode row 99 as
        // 100.
        const struct {
            int box;
            int index;
            Bytes frame;
        } kChoices[] = {
            {S::kWorkModeCombo, 4, RdmSet(0x07, {0x84})},
            {S::kDisplayCombo, 1, RdmSet(0x08, {0x01})},
            {S::kResetCombo, 1, RdmSet(0x09, {0x01})},
            {S::kResetCombo, 0, RdmSet(0x09, {0xFF})},
            {S::kFactoryCombo, 1, RdmSet(0x0A, {0x01})},
            {S::kChannelModeCombo, 99, RdmSet(0x0C, {0x64})},
            // "反转" for X, "180°" for the X range, "90" for the Y range.
            {S::kPanDirectionCombo, 1, RdmSet(0x0B, {0x01})},
            {S::kPanRangeCombo, 2, RdmSet(0x0B, {0x09})},
            {S::kTiltRangeCombo,
             2,
             {0xFA, 0x0F, 0xCC, 0xAA, 0x0B, 0x30, 0x01, 0xA2, 0x03, 0x04, 0x05, 0xFF, 0x01, 0x29, 0x92}},
            {S::kTiltDirectionCombo, 1, RdmSet(0x0B, {0x2B})},
        };
        for (const auto& c : kChoices) {
            SCOPED_TRACE(c.box);
            input::ChooseItem(dlg, c.box, c.index);
            EXPECT_EQ(Sent(), std::vector<Bytes>{c.frame});
        }

        // A motion box without a choice holds the whole byte back.
        dlg.Item(S::kTiltRangeCombo).SetCurSel(-1);
        input::ChooseItem(dlg, S::kPanDirectionCombo, 0);
        EXPECT_EQ(Sent(), std::vector<Bytes>{});
    });
}

TEST_F(RdmTest, TheStateGoesAsAPulseAndShowsOnAgainAfterHalfASecond) {
    WithSettings([&](ui::Dialog& dlg) {
        input::ChooseItem(dlg, S::kStateCombo, 1);
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x0F, 0xCC, 0xAA, 0x06, 0x30, 0x01, 0xA2, 0x03, 0x04, 0x05, 0xFF,
                                               0x01, 0x01, 0x65}}));
        EXPECT_EQ(dlg.Item(S::kStateCombo).CurSel(), 0);
        EXPECT_EQ(dlg.Item(S::kStateCombo).Text(), "开");
        // back() on an empty vector is undefined, so the test stops here if no sleep was recorded.
        ASSERT_FALSE(clock.Sleeps().empty());
        EXPECT_EQ(clock.Sleeps().back(), 500u);
    });
}

TEST_F(RdmTest, EnterSendsTheTypedChannelModeOnlyFromOneTo100) {
    WithSettings([&](ui::Dialog& dlg) {
        // The leading number counts; blanks and a plus sign before it and other text after it are
        // let through, so "7x" sends 7.
        const struct {
            const char* typed;
            int mode;
        } kGood[] = {{"37", 0x25}, {" +42", 42}, {"100", 100}, {"7x", 7}};
        for (const auto& good : kGood) {
            SCOPED_TRACE(good.typed);
            input::Type(dlg, S::kChannelModeCombo, good.typed);
            EXPECT_TRUE(input::KeyDown(dlg, ui::kKeyEnter));
            EXPECT_EQ(Sent(), std::vector<Bytes>{RdmSet(0x0C, {static_cast<uint8_t>(good.mode)})});
        }
        // With the focus elsewhere Enter still sends the box's text.
        input::TakeFocus(dlg, S::kWorkModeCombo);
        input::KeyDown(dlg, ui::kKeyEnter);
        // The last text typed above, "7x", is still in the box, hence the 7.
        EXPECT_EQ(Sent(), std::vector<Bytes>{RdmSet(0x0C, {7})});
        EXPECT_TRUE(driver.Boxes().empty());

        // 4294967297 is 2^32 + 1, which a cut to 32 bits would turn into a valid 1. A refused text
        // is replaced by 1 and the dialog stays open for the next try.
        for (const char* bad : {"101", "0", "abc", "-5", "", "4294967297"}) {
            SCOPED_TRACE(bad);
            driver.ClearBoxes();
            input::Type(dlg, S::kChannelModeCombo, bad);
            EXPECT_TRUE(input::KeyDown(dlg, ui::kKeyEnter));
            ASSERT_EQ(driver.Boxes().size(), 1u);
            EXPECT_EQ(driver.Boxes()[0].request.text, "通道值范围为1-100");
            EXPECT_EQ(dlg.Item(S::kChannelModeCombo).Text(), "1");
            EXPECT_EQ(Sent(), std::vector<Bytes>{});
            EXPECT_TRUE(dlg.IsWindowVisible());
        }
    });
}

}  // namespace
}  // namespace settings_test
