// Colour buttons on the real view (offscreen): the pixels of their edges,
// faces and captions as the page set them, pressed, focused and disabled,
// and their names for screen readers. With VELMORA_SHOT_DIR set, the row is
// also saved there as a picture.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>

#include "libraries/CColorButton.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/QtTesting.h"
#include "platform/ui/Ui.h"
#include "tests/qt/Step.h"

namespace {

using Step = qt_test::Step<20>;

using ui::Color;
using ui::ControlKind;
using ui::ControlTemplate;

constexpr int kRowDlg = 9411;
constexpr int kFirstButton = 1940;
constexpr int kButtonCount = 6;
constexpr int kChosen = 1940;    // its caption red
constexpr int kDisabled = 1945;  // engraved

constexpr ControlTemplate kRowControls[] = {
    {ControlKind::PushButton, 1940, "摇头灯", 7, 7, 44, 16},  {ControlKind::PushButton, 1941, "灯具2", 55, 7, 44, 16},
    {ControlKind::PushButton, 1942, "灯具3", 103, 7, 44, 16}, {ControlKind::PushButton, 1943, "灯具4", 151, 7, 44, 16},
    {ControlKind::PushButton, 1944, "灯具5", 199, 7, 44, 16}, {ControlKind::PushButton, 1945, "灯具6", 247, 7, 44, 16},
};

constexpr Color kRed{255, 0, 0};
constexpr Color kBlack{0, 0, 0};
constexpr Color kWhite{255, 255, 255};

// A fixture-page row as the library editors colour it: white faces, the
// chosen page's caption red, the others black.
class RowDialog : public ui::Dialog {
public:
    RowDialog() : ui::Dialog(kRowDlg) {}

    bool OnInitDialog() override {
        using ui::GetSystemColor;
        using ui::SystemColor;
        for (int i = 0; i < kButtonCount; ++i) {
            buttons[i].SubclassDlgItem(kFirstButton + i, *this);
            buttons[i].SetColors(kFirstButton + i == kChosen ? kRed : kBlack, kWhite,
                                 GetSystemColor(SystemColor::ButtonFace), GetSystemColor(SystemColor::Light3d),
                                 GetSystemColor(SystemColor::ButtonHighlight),
                                 GetSystemColor(SystemColor::ButtonShadow), GetSystemColor(SystemColor::DarkShadow3d));
        }
        Item(kDisabled).Enable(false);
        return true;
    }

    std::array<CColorButton, kButtonCount> buttons;
};

QRgb Rgb(Color c) { return qRgb(c.r, c.g, c.b); }

QImage Picture(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Pixels inside the edges in a colour near c.
int CountNear(const QImage& img, Color c) {
    int n = 0;
    for (int y = 3; y < img.height() - 3; ++y) {
        for (int x = 3; x < img.width() - 3; ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.r) < 40 && std::abs(p.green() - c.g) < 40 && std::abs(p.blue() - c.b) < 40) ++n;
        }
    }
    return n;
}

TEST(ColorButtonViewTest, TheViewPaintsColourButtonsThroughTheirPage) {
    ui::RegisterTemplate({kRowDlg, 298, 30, "颜色按钮", "宋体", 9, ui::kDsCaption, kRowControls});
    RowDialog dlg;
    const auto widget = [&dlg](int id) { return qobject_cast<QPushButton*>(ui::qt::WidgetFor(dlg, id)); };
    const Color dark = ui::GetSystemColor(ui::SystemColor::DarkShadow3d);
    const Color shadow = ui::GetSystemColor(ui::SystemColor::ButtonShadow);
    const Color light = ui::GetSystemColor(ui::SystemColor::Light3d);
    const Color face = ui::GetSystemColor(ui::SystemColor::ButtonFace);

    bool checked = false;
    bool saved = false;
    QElapsedTimer waited;
    waited.start();
    Step steps([&] {
        if (waited.elapsed() > 30000) {  // the window or its focus never came: end, and fail below
            dlg.EndDialog(ui::IDCANCEL);
            return true;
        }
        QWidget* window = ui::qt::WidgetFor(dlg, 0);
        if (!window || !window->isVisible()) return false;
        if (!saved) qt_test::SaveShot(window, "colour-buttons.png");
        saved = true;

        QPushButton* chosen = widget(kChosen);
        QPushButton* other = widget(kChosen + 1);
        QPushButton* disabled = widget(kDisabled);
        QPushButton* last = widget(kDisabled - 1);
        if (!chosen || !other || !disabled || !last) return false;
        const int w = chosen->width(), h = chosen->height();
        // The focus away from the buttons looked at first.
        last->setFocus(Qt::TabFocusReason);
        if (!last->hasFocus()) return false;

        // Idle: the raised edge outside in, the white face, the red caption.
        QImage img = Picture(chosen);
        EXPECT_EQ(img.pixel(0, 0), Rgb(kWhite)) << "highlight, top left";
        EXPECT_EQ(img.pixel(w - 1, h - 1), Rgb(dark)) << "dark shadow, bottom right";
        EXPECT_EQ(img.pixel(1, 1), Rgb(light)) << "3-D light inside it";
        EXPECT_EQ(img.pixel(w - 2, h - 2), Rgb(shadow)) << "shadow inside it";
        EXPECT_EQ(img.pixel(w / 2, 3), Rgb(kWhite)) << "the face";
        EXPECT_GT(CountNear(img, kRed), 5) << "the chosen page's caption is red";
        EXPECT_GT(CountNear(Picture(other), kBlack), 5) << "the others' are black";
        EXPECT_EQ(CountNear(Picture(other), kRed), 0);

        // Pressed: sunken, dark shadow outside and shadow inside all round.
        QTest::mousePress(chosen, Qt::LeftButton, {}, QPoint(w / 2, h / 2));
        img = Picture(chosen);
        EXPECT_EQ(img.pixel(0, 0), Rgb(dark));
        EXPECT_EQ(img.pixel(1, 1), Rgb(shadow));
        EXPECT_EQ(img.pixel(w - 2, h - 2), Rgb(shadow));
        QTest::mouseRelease(chosen, Qt::LeftButton, {}, QPoint(w / 2, h / 2));

        // Focused: a black outline, and the dotted rectangle 4 pixels in.
        other->setFocus(Qt::TabFocusReason);
        img = Picture(other);
        EXPECT_EQ(img.pixel(0, 0), Rgb(kBlack));
        EXPECT_EQ(img.pixel(1, 1), Rgb(kWhite)) << "the raised edge inside the outline";
        EXPECT_NE(img.pixel(4, 4), Rgb(kWhite)) << "a dot of the focus rectangle";
        EXPECT_EQ(img.pixel(3, 4), Rgb(kWhite)) << "outside the focus rectangle";

        // Disabled: the disabled face and an engraved caption.
        img = Picture(disabled);
        EXPECT_EQ(img.pixel(w / 2, 3), Rgb(face));
        EXPECT_GT(CountNear(img, {128, 128, 128}), 5) << "grey caption";

        // Screen readers hear the caption.
        for (int id = kFirstButton; id < kFirstButton + kButtonCount; ++id) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget(id));
            EXPECT_NE(a, nullptr);
            if (a) {
                EXPECT_EQ(a->text(QAccessible::Name).toStdString(), std::string(kRowControls[id - kFirstButton].text));
            }
        }
        checked = true;
        dlg.EndDialog(ui::IDOK);
        return true;
    });
    dlg.DoModal();
    EXPECT_TRUE(steps.Done());
    EXPECT_TRUE(checked);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    ui::qt::TestApp app;
    return RUN_ALL_TESTS();
}
