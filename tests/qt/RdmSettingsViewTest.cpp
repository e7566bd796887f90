// The RDM fixture settings on the real view (offscreen) against a controller
// on the far end of the port: a text typed into a box goes out only by Enter,
// however the focus leaves the box; a choice from a box's list goes out at
// once.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "link/ComLink.h"
#include "link/Protocol.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/QtTesting.h"
#include "platform/ui/Ui.h"
#include "resources/Templates.h"
#include "settings/CRdmLightSetDialog.h"
#include "tests/qt/Typing.h"
#include "tests/support/FakeController.h"

namespace {

using Bytes = std::vector<uint8_t>;
using S = CRdmLightSetDialog;

constexpr std::array<uint8_t, 6> kUid{0x01, 0xA2, 0x03, 0x04, 0x05, 0xFF};

// FA 0F CC AA, the parameter, 30, the UID above, 01, the data byte, the sum.
Bytes RdmSet(uint8_t parameter, uint8_t data) {
    Bytes b{0xFA,    0x0F,    0xCC,    0xAA,    parameter, 0x30, kUid[0], kUid[1],
            kUid[2], kUid[3], kUid[4], kUid[5], 0x01,      data, 0x00};
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
    return b;
}

bool Until(const std::function<bool()>& pred) { return ui::qt::ProcessEventsUntil(pred, fake::kGenerousMs); }

QComboBox* Box(int id) { return qobject_cast<QComboBox*>(ui::qt::WidgetFor(g_RdmLightSetDlg, id)); }

// The box takes the focus, and its text is replaced by `text` typed.
void TypeInto(int id, const QString& text) {
    QComboBox* box = Box(id);
    box->setFocus();
    ASSERT_TRUE(Until([&] { return g_RdmLightSetDlg.GetFocus() == id; }));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    qt_test::TypeIn(box, text);
    ASSERT_EQ(g_RdmLightSetDlg.Item(id).Text(), text.toStdString());
}

// The user opens the box's list and clicks item `row`.
void ChooseFromList(int id, int row) {
    QComboBox* box = Box(id);
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(Until([&] { return list->isVisible(); }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
}

std::vector<Bytes> Received(const fake::FakeController& controller) {
    std::vector<Bytes> frames;
    for (const fake::Frame& f : controller.Frames()) frames.push_back(f.bytes);
    return frames;
}

class RdmSettingsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_SerialPort.Open(controller.SlavePath()));
        const auto lock = LockFrames();
        g_RdmFrame.fill(0);
        std::copy(kUid.begin(), kUid.end(), g_RdmFrame.begin() + 6);
    }
    void TearDown() override { g_SerialPort.Close(); }

    // Runs `work` inside the dialog's modal run, then closes it.
    void WithSettings(const std::function<void()>& work) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            const bool shown = Until([] {
                QComboBox* box = Box(S::kChannelModeCombo);
                return box && box->isVisible() && box->count() == S::kLastChannelMode;
            });
            EXPECT_TRUE(shown);
            if (shown) work();
            ran = true;
            g_RdmLightSetDlg.EndDialog(ui::IDCANCEL);
        });
        g_RdmLightSetDlg.DoModal();
        EXPECT_TRUE(ran);
    }

    fake::FakeController controller;
};

TEST_F(RdmSettingsViewTest, ATypedSettingGoesOutByEnterOnlyAndAChoiceFromTheListAtOnce) {
    WithSettings([&] {
        // A channel mode typed and the focus moved on with Tab; a state
        // typed and the focus moved on by a click into another box.
        TypeInto(S::kChannelModeCombo, QStringLiteral("37"));
        QTest::keyClick(Box(S::kChannelModeCombo), Qt::Key_Tab);
        TypeInto(S::kStateCombo, QStringLiteral("关"));
        QComboBox* display = Box(S::kDisplayCombo);
        QTest::mouseClick(display, Qt::LeftButton, {}, QPoint(3, display->height() / 2));
        EXPECT_EQ(g_RdmLightSetDlg.Item(S::kStateCombo).CurSel(), 0);

        // The first frame on the line is the work mode chosen from its list.
        ChooseFromList(S::kWorkModeCombo, 4);
        ASSERT_TRUE(controller.WaitForFrames(1));
        EXPECT_EQ(Received(controller), std::vector<Bytes>{RdmSet(0x07, 0x84)});

        // Enter sends the channel mode typed.
        TypeInto(S::kChannelModeCombo, QStringLiteral("37"));
        QTest::keyClick(Box(S::kChannelModeCombo), Qt::Key_Return);
        ASSERT_TRUE(controller.WaitForFrames(2));

        // "关" chosen from the list goes out, and the box shows "开" again.
        ChooseFromList(S::kStateCombo, 1);
        ASSERT_TRUE(controller.WaitForFrames(3));
        EXPECT_TRUE(Until([] { return Box(S::kStateCombo)->currentIndex() == 0; }));
        EXPECT_EQ(Received(controller),
                  (std::vector<Bytes>{RdmSet(0x07, 0x84), RdmSet(0x0C, 0x25), RdmSet(0x06, 0x01)}));
    });
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    ui::qt::TestApp app;
    resources::RegisterTemplates();
    return RUN_ALL_TESTS();
}
