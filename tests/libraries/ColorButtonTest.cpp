// The colour buttons drawn on a recording context: the face, the edges of
// each state, where the caption goes by the button's style, and the colours
// a page sets.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "libraries/CBt.h"
#include "libraries/CColorButton.h"
#include "platform/ui/Draw.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Ui.h"

namespace {

using ui::Color;
using ui::ControlKind;
using ui::ControlTemplate;
using ui::Dialog;
using ui::Point;
using ui::Rect;
using ui::test::DrawOp;
namespace input = ui::input;

constexpr int kButtonsDlg = 9401;

// One row per colour button of the fixture, in the order of the members.
enum : int {
    kPage = 1940,
    kTop,
    kBottom,
    kTopAndBottom,
    kLeft,
    kRight,
    kCentre,
    kThreeLines,
    kThreeLinesOneLine,
    kTwoLinesShort,
    kDefault,
    kColorButtonCount = kDefault - kPage + 1,
    kRedCaption = 1960,  // a CBt
    kRedCaptionPlain,    // a CBt on a button the template does not make owner-drawn
};

constexpr ControlTemplate kButtonControls[] = {
    // 40 x 14 dialog units are 60 x 21 pixels in the test driver.
    {ControlKind::PushButton, kPage, "页1", 5, 5, 40, 14},
    {ControlKind::PushButton, kTop, "页1", 50, 5, 40, 14, ui::kTop},
    {ControlKind::PushButton, kBottom, "页1", 95, 5, 40, 14, ui::kBottom},
    {ControlKind::PushButton, kTopAndBottom, "页1", 140, 5, 40, 14, ui::kTop | ui::kBottom},
    {ControlKind::PushButton, kLeft, "页1", 5, 25, 40, 14, ui::kLeft},
    {ControlKind::PushButton, kRight, "页1", 50, 25, 40, 14, ui::kRight},
    {ControlKind::PushButton, kCentre, "页1", 95, 25, 40, 14, ui::kLeft | ui::kRight},
    // 40 x 40 dialog units are 60 x 60 pixels.
    {ControlKind::PushButton, kThreeLines, "一\n二\n三", 5, 45, 40, 40, ui::kMultiLine},
    {ControlKind::PushButton, kThreeLinesOneLine, "一\n二\n三", 50, 45, 40, 40},
    {ControlKind::PushButton, kTwoLinesShort, "上\n下", 95, 45, 40, 14, ui::kMultiLine},
    {ControlKind::DefPushButton, kDefault, "默认", 140, 45, 40, 14},
    {ControlKind::PushButton, kRedCaption, "红", 5, 90, 40, 14, ui::kOwnerDraw},
    {ControlKind::PushButton, kRedCaptionPlain, "红", 50, 90, 40, 14},
};

constexpr Color kBlack{0, 0, 0};
constexpr Color kWhite{255, 255, 255};
constexpr Color kGrey{128, 128, 128};
constexpr Color kRed{255, 0, 0};
constexpr Color kFace{240, 240, 240};
constexpr Color kLight{227, 227, 227};
constexpr Color kHighlight{255, 255, 255};
constexpr Color kShadow{160, 160, 160};
constexpr Color kDarkShadow{105, 105, 105};

// Colours that tell every role apart in a drawing.
constexpr CColorButton::Colors kMarked{
    {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}, {50, 0, 0}, {60, 0, 0}, {70, 0, 0},
};

constexpr unsigned kCentredOneLine = ui::kDtCenter | ui::kDtVCenter | ui::kDtSingleLine;

class ButtonsDialog : public Dialog {
public:
    ButtonsDialog() : Dialog(kButtonsDlg) {}

    bool OnInitDialog() override {
        for (int i = 0; i < kColorButtonCount; ++i) buttons[i].SubclassDlgItem(kPage + i, *this);
        red.SubclassDlgItem(kRedCaption, *this);
        redPlain.SubclassDlgItem(kRedCaptionPlain, *this);
        return true;
    }

    CColorButton& Button(int id) { return buttons[id - kPage]; }

    std::array<CColorButton, kColorButtonCount> buttons;
    CBt red;
    CBt redPlain;
};

// The four lines of one edge ring on the box (left, top, right, bottom).
std::vector<DrawOp> Ring(int l, int t, int r, int b, Color topLeft, Color bottomRight) {
    return {DrawOp::Line({l, t}, {r, t}, topLeft), DrawOp::Line({l, t}, {l, b}, topLeft),
            DrawOp::Line({l, b - 1}, {r, b - 1}, bottomRight), DrawOp::Line({r - 1, t}, {r - 1, b}, bottomRight)};
}

std::vector<DrawOp> Join(std::initializer_list<std::vector<DrawOp>> parts) {
    std::vector<DrawOp> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<DrawOp> OfKind(const std::vector<DrawOp>& ops, DrawOp::Kind kind) {
    std::vector<DrawOp> some;
    for (const DrawOp& op : ops)
        if (op.kind == kind) some.push_back(op);
    return some;
}

class ColorButtonTest : public ::testing::Test {
protected:
    ColorButtonTest() {
        ui::RegisterTemplate({kButtonsDlg, 200, 110, "颜色按钮", "宋体", 9, ui::kDsCaption, kButtonControls});
    }

    // Runs the dialog with `body` as the user.
    void Run(std::function<void(Dialog&)> body) {
        driver.OnModal(kButtonsDlg, std::move(body));
        dlg.DoModal();
    }

    std::vector<DrawOp> Paint(Dialog& d, int id) {
        std::optional<std::vector<DrawOp>> ops = driver.Paint(d, id);
        EXPECT_TRUE(ops.has_value()) << "button " << id << " is not drawn by its page";
        return ops.value_or(std::vector<DrawOp>{});
    }

    ui::test::Driver driver;
    ButtonsDialog dlg;
};

TEST_F(ColorButtonTest, AnIdleButtonHasItsFaceARaisedEdgeAndItsCaptionOneUpAndLeft) {
    Run([&](Dialog& d) {
        EXPECT_EQ(Paint(d, kPage), Join({
                                       {DrawOp::Fill({0, 0, 60, 21}, kFace)},
                                       Ring(0, 0, 60, 21, kHighlight, kDarkShadow),
                                       Ring(1, 1, 59, 20, kLight, kShadow),
                                       // (21 - 12) / 2 - 1 = 3 from the top; 3 in from the raised sides
                                       {DrawOp::Text("页1", {2, 3, 54, 12}, kCentredOneLine, kBlack)},
                                   }));
    });
}

// Each state against the idle drawing of the same button: how the edge and
// the caption differ.
TEST_F(ColorButtonTest, PressedFocusedAndDisabledButtonsDrawTheirEdgesAndCaptionsApart) {
    Run([&](Dialog& d) {
        // Pressed: a two-pixel sunken edge, dark shadow outside and shadow inside.
        input::LeftDown(d, kPage);
        const auto pressed = Paint(d, kPage);
        input::LeftUp(d, kPage);
        EXPECT_EQ(OfKind(pressed, DrawOp::Kind::Line),
                  Join({Ring(0, 0, 60, 21, kDarkShadow, kDarkShadow), Ring(1, 1, 59, 20, kShadow, kShadow)}));
        EXPECT_EQ(OfKind(pressed, DrawOp::Kind::FocusRect), std::vector<DrawOp>{});

        // Focused: a black outline, the raised edge inside it, and the dotted
        // focus rectangle 4 pixels inside the button, drawn last.
        input::TakeFocus(d, kPage);
        const auto focused = Paint(d, kPage);
        EXPECT_EQ(OfKind(focused, DrawOp::Kind::Line),
                  Join({Ring(0, 0, 60, 21, kBlack, kBlack), Ring(1, 1, 59, 20, kHighlight, kDarkShadow),
                        Ring(2, 2, 58, 19, kLight, kShadow)}));
        ASSERT_FALSE(focused.empty());
        EXPECT_EQ(focused.back(), DrawOp::Focus({4, 4, 52, 13}));
        EXPECT_EQ(OfKind(focused, DrawOp::Kind::Text),
                  std::vector{DrawOp::Text("页1", {2, 3, 54, 12}, kCentredOneLine, kBlack)});

        // The default button is outlined as a focused one, without the focus rectangle.
        const auto byDefault = Paint(d, kDefault);
        EXPECT_EQ(OfKind(byDefault, DrawOp::Kind::Line),
                  Join({Ring(0, 0, 60, 21, kBlack, kBlack), Ring(1, 1, 59, 20, kHighlight, kDarkShadow),
                        Ring(2, 2, 58, 19, kLight, kShadow)}));
        EXPECT_EQ(OfKind(byDefault, DrawOp::Kind::FocusRect), std::vector<DrawOp>{});

        // Pressed with the focus: sunken, and the focus rectangle still.
        input::LeftDown(d, kPage);
        const auto both = Paint(d, kPage);
        input::LeftUp(d, kPage);
        EXPECT_EQ(OfKind(both, DrawOp::Kind::Line),
                  Join({Ring(0, 0, 60, 21, kDarkShadow, kDarkShadow), Ring(1, 1, 59, 20, kShadow, kShadow)}));
        EXPECT_EQ(both.back(), DrawOp::Focus({4, 4, 52, 13}));

        d.Item(kPage).Enable(false);
        const auto disabled = Paint(d, kPage);
        ASSERT_FALSE(disabled.empty());
        EXPECT_EQ(disabled.front(), DrawOp::Fill({0, 0, 60, 21}, kFace));
    });
}

// Where the caption lands, raised (idle) and pressed, and engraved while
// disabled, by the button's vertical placement.
TEST_F(ColorButtonTest, TheCaptionMovesByTheStateAndItsVerticalPlacement) {
    struct Case {
        const char* what;
        int id;
        int idleTop;  // of the caption's line, in the idle drawing
        int dropped;  // how much lower it is pressed, and its white copy while disabled
    };
    const Case cases[] = {
        // Centred, the top is reckoned from the height alone, so it stays.
        {"centred", kPage, 3, 0},
        {"top and bottom together: centred", kTopAndBottom, 3, 0},
        {"top", kTop, -1 + 2, 2},
        {"bottom", kBottom, 20 - 12 - 2, 2},
    };
    Run([&](Dialog& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const Rect idle{2, c.idleTop, 54, 12};
            const Rect pressed{4, c.idleTop + c.dropped, 54, 12};
            EXPECT_EQ(OfKind(Paint(d, c.id), DrawOp::Kind::Text),
                      std::vector{DrawOp::Text("页1", idle, kCentredOneLine, kBlack)});

            input::LeftDown(d, c.id);
            EXPECT_EQ(OfKind(Paint(d, c.id), DrawOp::Kind::Text),
                      std::vector{DrawOp::Text("页1", pressed, kCentredOneLine, kBlack)});
            input::LeftUp(d, c.id);

            // Engraved: white two pixels right of (and, placed, two lower than) the grey.
            d.Item(c.id).Enable(false);
            EXPECT_EQ(OfKind(Paint(d, c.id), DrawOp::Kind::Text),
                      (std::vector{DrawOp::Text("页1", pressed, kCentredOneLine, kWhite),
                                   DrawOp::Text("页1", idle, kCentredOneLine, kGrey)}));
        }
    });
}

TEST_F(ColorButtonTest, TheHorizontalPlacementPicksTheTextFormat) {
    struct Case {
        const char* what;
        int id;
        unsigned format;
    };
    const Case cases[] = {
        {"neither: centred both ways on one line", kPage, kCentredOneLine},
        {"left", kLeft, ui::kDtLeft},
        {"right", kRight, ui::kDtRight},
        {"left and right: centred", kCentre, ui::kDtCenter},
    };
    Run([&](Dialog& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const auto texts = OfKind(Paint(d, c.id), DrawOp::Kind::Text);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].format, c.format);
            EXPECT_EQ(texts[0].rect, (Rect{2, 3, 54, 12}));
        }
    });
}

TEST_F(ColorButtonTest, AMultiLineCaptionIsStackedInLinesOfEqualHeight) {
    Run([&](Dialog& d) {
        // Three lines of 12 in 60 pixels: the first at (60 - 36) / 2 - 1 = 11.
        EXPECT_EQ(OfKind(Paint(d, kThreeLines), DrawOp::Kind::Text),
                  (std::vector{DrawOp::Text("一", {2, 11, 54, 12}, kCentredOneLine, kBlack),
                               DrawOp::Text("二", {2, 23, 54, 12}, kCentredOneLine, kBlack),
                               DrawOp::Text("三", {2, 35, 54, 12}, kCentredOneLine, kBlack)}));
        // Without the multi-line style the same caption is one line.
        EXPECT_EQ(OfKind(Paint(d, kThreeLinesOneLine), DrawOp::Kind::Text),
                  std::vector{DrawOp::Text("一\n二\n三", {2, 23, 54, 12}, kCentredOneLine, kBlack)});
        // Two lines of 12 in 21 pixels: (21 - 24) / 2 rounds toward zero, to -1, so the top is -2.
        EXPECT_EQ(OfKind(Paint(d, kTwoLinesShort), DrawOp::Kind::Text),
                  (std::vector{DrawOp::Text("上", {2, -2, 54, 12}, kCentredOneLine, kBlack),
                               DrawOp::Text("下", {2, 10, 54, 12}, kCentredOneLine, kBlack)}));

        // An empty caption is one empty line; one ending in a line feed has an empty last line.
        d.Item(kThreeLines).SetText("");
        EXPECT_EQ(OfKind(Paint(d, kThreeLines), DrawOp::Kind::Text),
                  std::vector{DrawOp::Text("", {2, 23, 54, 12}, kCentredOneLine, kBlack)});
        d.Item(kThreeLines).SetText("上\n");
        EXPECT_EQ(OfKind(Paint(d, kThreeLines), DrawOp::Kind::Text),
                  (std::vector{DrawOp::Text("上", {2, 17, 54, 12}, kCentredOneLine, kBlack),
                               DrawOp::Text("", {2, 29, 54, 12}, kCentredOneLine, kBlack)}));
    });
}

TEST_F(ColorButtonTest, SetColorsStoresAndRedrawsOnlyAButtonWithItsControl) {
    CColorButton& page = dlg.Button(kPage);
    const CColorButton::Colors system{kBlack, kFace, kFace, kLight, kHighlight, kShadow, kDarkShadow};
    EXPECT_EQ(page.GetColors(), system);

    // No window yet: the colours are only stored.
    page.SetColors(kMarked.caption, kMarked.face, kMarked.disabledFace, kMarked.light, kMarked.highlight,
                   kMarked.shadow, kMarked.darkShadow);
    EXPECT_EQ(page.GetColors(), kMarked);

    Run([&](Dialog& d) {
        const auto ops = Paint(d, kPage);
        EXPECT_EQ(ops, Join({
                           {DrawOp::Fill({0, 0, 60, 21}, kMarked.face)},
                           Ring(0, 0, 60, 21, kMarked.highlight, kMarked.darkShadow),
                           Ring(1, 1, 59, 20, kMarked.light, kMarked.shadow),
                           {DrawOp::Text("页1", {2, 3, 54, 12}, kCentredOneLine, kMarked.caption)},
                       }));
        input::LeftDown(d, kPage);
        EXPECT_EQ(OfKind(Paint(d, kPage), DrawOp::Kind::Line),
                  Join({Ring(0, 0, 60, 21, kMarked.darkShadow, kMarked.darkShadow),
                        Ring(1, 1, 59, 20, kMarked.shadow, kMarked.shadow)}));
        input::LeftUp(d, kPage);
        d.Item(kPage).Enable(false);
        EXPECT_EQ(Paint(d, kPage).front(), DrawOp::Fill({0, 0, 60, 21}, kMarked.disabledFace));

        // With its control: stored and drawn again.
        driver.Pump();
        const int before = driver.RefreshCount(d, kPage);
        page.SetColors(kRed, kWhite, kFace, kLight, kHighlight, kShadow, kDarkShadow);
        driver.Pump();
        EXPECT_EQ(driver.RefreshCount(d, kPage), before + 1);
        d.Item(kPage).Enable(true);
        EXPECT_EQ(Paint(d, kPage).front(), DrawOp::Fill({0, 0, 60, 21}, kWhite));
        EXPECT_EQ(OfKind(Paint(d, kPage), DrawOp::Kind::Text)[0].color, kRed);
    });

    // The window gone: stored for the next one.
    page.SetColors(kBlack, kFace, kFace, kLight, kHighlight, kShadow, kDarkShadow);
    EXPECT_EQ(page.GetColors(), system);
}

TEST_F(ColorButtonTest, TheRedCaptionButtonDrawsThePushFrameAndItsCaptionInRed) {
    Run([&](Dialog& d) {
        EXPECT_EQ(Paint(d, kRedCaption), Join({
                                             {DrawOp::Fill({0, 0, 60, 21}, kFace)},
                                             Ring(0, 0, 60, 21, kLight, kDarkShadow),
                                             Ring(1, 1, 59, 20, kHighlight, kShadow),
                                             {DrawOp::Text("红", {0, 0, 60, 21}, kCentredOneLine, kRed)},
                                         }));
        input::LeftDown(d, kRedCaption);
        EXPECT_EQ(OfKind(Paint(d, kRedCaption), DrawOp::Kind::Line),
                  Join({Ring(0, 0, 60, 21, kShadow, kHighlight), Ring(1, 1, 59, 20, kDarkShadow, kLight)}));
        input::LeftUp(d, kRedCaption);
        // It does not make its control owner-drawn.
        EXPECT_FALSE(driver.Paint(d, kRedCaptionPlain).has_value());
    });
}

}  // namespace
