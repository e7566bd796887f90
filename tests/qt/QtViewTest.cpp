// The Qt view with the real layer and real widgets on the offscreen
// platform: windows are built at the template's pixel places, code writes
// reach the widgets without notifications, user input reaches the layer with
// exactly the notifications the framework sends.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/qt/QtApp.h"
#include "platform/qt/QtTesting.h"
#include "platform/ui/Ui.h"
#include "tests/qt/Step.h"
#include "tests/qt/Typing.h"

namespace ui {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of MouseMessage. A failed comparison of hook messages then shows the fields by name. The event
// comes out as its number, because the enumeration has no printer here.
void PrintTo(const MouseMessage& m, std::ostream* os) {
    *os << "{event " << static_cast<int>(m.event) << ", id " << m.id << ", at " << m.point.x << "," << m.point.y
        << ", keys " << m.keys << (m.onControl ? ", on}" : ", off}");
}
}  // namespace ui

namespace {

using Answerer = qt_test::Step<>;

using namespace ui;

constexpr int kMainId = 9101;
constexpr int kPageId = 9102;
// Registered with the same control table as the main window, so tests on it can use the same
// control ids.
constexpr int kScrollId = 9103;  // the main controls with a vertical scroll bar of the window
constexpr int kPictureId = 300;
constexpr int kTwoFramePictureId = 301;
constexpr int kResizableId = 9104;
constexpr int kCursorResourceId = 302;  // hot spot at (5, 1)
constexpr int kLogId = 9105;

// The ids run on from 1101, so kListBox is 1118. All of them lie in the 100 to 99999 range that
// TestDialog listens to, and above the small ids such as IDOK and IDCANCEL. A new id goes at the
// end if the existing numbers are to stay.
enum : int {
    kEdit = 1101,
    kCombo,
    kCheck,
    kRadioLight,
    kRadioAir,
    kRadioAll,
    kSlider,
    kVSlider,
    kButton,
    kList,
    kStatus,
    kTab,
    kHiddenStatus,
    kPicture,
    kRadioFast,
    kRadioSlow,
    kEditCombo,
    kListBox,
};
// The page has its own id range because page and window exist together, and a shared number would
// make a recorded event or a lookup ambiguous to read.
constexpr int kPageEdit = 1201;
constexpr int kPageButton = 1202;

// Places are in dialog units: x and width count quarters of the horizontal base unit, y and height
// eighths of the vertical one. Rows with id -1 are not looked up by any test. The order carries
// meaning: kGroup starts a group that runs to the next kGroup, so 灯光, 空调 and 全部 form one radio
// group, closed by the slider, and 高速 and 低速 form a second one in the same window.
constexpr ControlTemplate kMainControls[] = {
    {ControlKind::GroupBox, -1, "连接", 2, 2, 290, 110},
    {ControlKind::Static, -1, "名称：", 7, 7, 40, 8},
    {ControlKind::Edit, kEdit, "", 50, 5, 80, 12, kTabStop},
    {ControlKind::ComboBox, kCombo, "", 7, 24, 80, 60},
    {ControlKind::CheckBox, kCheck, "开关", 7, 44, 50, 10},
    {ControlKind::RadioButton, kRadioLight, "灯光", 7, 58, 32, 10, kGroup},
    {ControlKind::RadioButton, kRadioAir, "空调", 45, 58, 32, 10},
    {ControlKind::RadioButton, kRadioAll, "全部", 83, 58, 32, 10},
    {ControlKind::Slider, kSlider, "", 7, 74, 120, 15, kGroup},
    {ControlKind::Slider, kVSlider, "", 140, 5, 15, 80, kVertical},
    {ControlKind::PushButton, kButton, "确定", 100, 95, 50, 14},
    {ControlKind::ListView, kList, "", 160, 5, 120, 60},
    {ControlKind::Static, kStatus, "", 7, 95, 80, 8},
    {ControlKind::Tab, kTab, "", 7, 115, 280, 100},
    {ControlKind::Static, kHiddenStatus, "隐藏", 200, 95, 40, 8, kHidden},
    {ControlKind::Picture, kPicture, "风扇", 250, 70, 30, 20},
    {ControlKind::RadioButton, kRadioFast, "高速", 60, 44, 32, 10, kGroup},
    {ControlKind::RadioButton, kRadioSlow, "低速", 95, 44, 32, 10},
    {ControlKind::ComboBox, kEditCombo, "", 160, 70, 80, 60, kDropDown},
    {ControlKind::ListBox, kListBox, "", 95, 22, 40, 18},
};
// There is no sizing border in this style, unlike kResizable. Tests that compute places from the
// template rely on the window being 300 by 220 dialog units.
constexpr DialogTemplate kMain{kMainId,      300, 220, "测试窗口", "宋体", 9, kDsCaption | kDsSysMenu | kDsMinimizeBox,
                               kMainControls};

constexpr ControlTemplate kPageControls[] = {
    {ControlKind::Edit, kPageEdit, "", 5, 5, 60, 12},
    {ControlKind::PushButton, kPageButton, "测试", 5, 20, 40, 14},
};
// A child template without a caption of its own. Tests put it into the main window's tab control
// with CreateChild.
constexpr DialogTemplate kPage{kPageId, 200, 80, "", "宋体", 9, kDsChild, kPageControls};
// Same controls as kMain, so what differs in a test on it comes from the vertical scroll bar
// style.
constexpr DialogTemplate kScrolled{kScrollId,    300, 220, "滚动窗口", "宋体", 9, kDsCaption | kDsSysMenu | kDsVScroll,
                                   kMainControls};

constexpr int kLog = 1401;
constexpr ControlTemplate kLogControls[] = {
    {ControlKind::Edit, kLog, "", 5, 5, 150, 60, kMultiLine | kVScroll | kBorder | kTabStop},
};
constexpr DialogTemplate kLogWindow{kLogId, 160, 70, "日志", "宋体", 9, kDsCaption | kDsSysMenu, kLogControls};

constexpr int kBrowser = 1301;
// The browser has the same 160 by 90 size as the window's template, so it fills the client area at
// first. The resize test uses that to compare the two sizes.
constexpr ControlTemplate kResizableControls[] = {
    {ControlKind::Browser, kBrowser, "", 0, 0, 160, 90},
};
constexpr DialogTemplate kResizable{kResizableId,
                                    160,
                                    90,
                                    "可调",
                                    "宋体",
                                    9,
                                    kDsCaption | kDsSysMenu | kDsMinimizeBox | kDsMaximizeBox | kDsThickFrame,
                                    kResizableControls};

// A dialog that records what reaches it. Run() works the window from inside
// its modal run, then ends it (unless the body ended it already).
class TestDialog : public Dialog {
public:
    // Every listed notification is mapped for the whole id range to one recorder, so a test can
    // also see that something was not sent. SliderDraw is not in the list, and a test that needs
    // it maps it for itself.
    explicit TestDialog(int templateId = kMainId) : Dialog(templateId) {
        for (Notify n : {Notify::Clicked, Notify::DoubleClicked, Notify::SelChange, Notify::EditChange,
                         Notify::KillFocus, Notify::SliderReleased, Notify::TabSelChange, Notify::RightClick,
                         Notify::ItemChanged, Notify::MouseLost}) {
            // From 100 up: IDOK and IDCANCEL keep the dialog's own handling.
            MapRange(n, 100, 99999, [this, n](int id) {
                events.emplace_back(n, id);
                // The position is read inside the handler, at the moment of the release. Reading
                // it after the run would miss a later write, such as a reply that moves the slider
                // on.
                if (n == Notify::SliderReleased) releasedAt.push_back(Item(id).Pos());
            });
        }
    }

    // The body has to be stored before DoModal, because OnInitDialog looks for it while the modal
    // run starts. The result is IDOK when the body simply returns, or the code of whatever ended
    // the dialog earlier, such as IDCANCEL after Escape. A failed ASSERT inside the body leaves
    // just the body, so the dialog still ends.
    int Run(std::function<void(TestDialog&)> body) {
        body_ = std::move(body);
        return DoModal();
    }

    // Counts from the construction of the dialog, since nothing clears the events. Expectations
    // later in a test therefore include the earlier ones: a second click is expected as 2, not as
    // 1.
    int Count(Notify n, int id) const {
        return static_cast<int>(std::count(events.begin(), events.end(), std::pair{n, id}));
    }

    std::vector<std::pair<Notify, int>> events;
    // Where each slider release's handler reads its slider.
    std::vector<int> releasedAt;
    // One entry for each mouse message the hook got, in order of arrival. The mouse tests look at
    // the last entry, the size or the whole list.
    std::vector<MouseMessage> mouse;
    std::vector<int> keys;
    // Makes the key hook report Enter as handled, which keeps it from the control that has the
    // focus.
    bool swallowEnter = false;
    // When false, a close request is counted but the dialog stays open. This is how a test shows
    // that the title bar asks and does not decide.
    bool closeEnds = true;
    int closeRequests = 0;
    std::vector<int> sysCommands;
    int timerTicks = 0;

protected:
    bool OnInitDialog() override {
        if (body_) {
            // The body is posted, not called, so it runs from the event loop after the
            // initialisation has returned. It can then work on the built window and spin the loop
            // itself. A dialog without a body, such as a page used as a child, posts nothing and
            // is left for its test to end.
            ui::Post([this] {
                body_(*this);
                EndDialog(IDOK);
            });
        }
        return true;
    }
    // The key is recorded before the answer is given, so a swallowed Enter still counts as seen.
    // All other keys are reported as not handled and go on to the control.
    bool PreTranslateKey(int key) override {
        keys.push_back(key);
        return key == kKeyEnter && swallowEnter;
    }
    void PreTranslateMouse(const MouseMessage& m) override { mouse.push_back(m); }
    // The request is counted first, so it is visible even when it is refused. If it is accepted,
    // OnCancel ends the run with IDCANCEL.
    void OnClose() override {
        ++closeRequests;
        if (closeEnds) OnCancel();
    }
    void OnSysCommand(int commandId) override { sysCommands.push_back(commandId); }
    void OnTimer(int) override { ++timerTicks; }

private:
    std::function<void(TestDialog&)> body_;
};

// Gives nullptr both when the dialog has no widget for the id and when the widget is of another
// class. A non-null result thus also proves the kind of widget that was built.
template <class W>
W* Find(const Dialog& dlg, int id) {
    return qobject_cast<W*>(qt::WidgetFor(dlg, id));
}

// Layer writes reach the widgets through queued refreshes, so tests wait with this instead of
// reading a widget right after a write. The result is false when the condition did not come true
// within the limit, which turns a missing refresh into a failure instead of a hang.
bool Until(const std::function<bool()>& pred) { return qt::ProcessEventsUntil(pred, 5000); }

// In the widget's own coordinates, as the QTest mouse calls expect. InWindow turns such a point
// into the window's.
QPoint Center(const QWidget* w) { return QPoint(w->width() / 2, w->height() / 2); }

// The box `id` holding `items`, `chosen` selected, as its widget shows it;
// nullptr when the widget does not come to show it.
QComboBox* Fill(TestDialog& d, int id, std::initializer_list<const char*> items, int chosen) {
    // The items are appended, and the wait compares the widget's count with the number given here,
    // so the box must be empty before. The id must belong to a combo box whose widget is already
    // built, since the widget is used without a check.
    Control box = d.Item(id);
    for (const char* item : items) box.AddString(item);
    box.SetCurSel(chosen);
    auto* w = Find<QComboBox>(d, id);
    const auto count = static_cast<int>(items.size());
    // Waiting for all three conditions together matters: the items, the selection and the showing
    // may arrive at different times, and input sent to a half-filled box would choose something
    // else.
    return Until([&] { return w->count() == count && w->currentIndex() == chosen && w->isVisible(); }) ? w : nullptr;
}

std::string FromQString(const QString& s) { return s.toStdString(); }

using qt_test::TypeIn;

// --- building --------------------------------------------------------------

TEST(QtViewTest, BuildsTheWindowAtTheTemplatesPixelPlaces) {
    // The framework's base units from the dialog font.
    const QFontMetrics fm(QApplication::font());
    // The mean width of the 52 letters, rounded to the nearest pixel in integer arithmetic. A text
    // 364 pixels wide gives 364 / 26 = 14, plus 1, halved: 7. At 390 pixels the mean is 7.5, and
    // (15 + 1) / 2 gives 8.
    const int cx =
        (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    const int cy = fm.height();
    // Asserted, not just expected, because every place computed below rests on these two numbers.
    // If they were wrong, each control would fail for the same reason.
    ASSERT_EQ(CurrentView()->BaseUnitX(), cx);
    ASSERT_EQ(CurrentView()->BaseUnitY(), cy);
    EXPECT_EQ(QApplication::font().pointSize(), 9);

    // Declared before the dialog, so it outlives both the run and the window it is placed in. The
    // last check of the test needs the page object after its widgets are gone.
    TestDialog page(kPageId);
    TestDialog dlg;
    dlg.Run([&](TestDialog& d) {
        QWidget* window = qt::WidgetFor(d, 0);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("测试窗口"));
        // Multiply first, then divide, and drop the fraction. With base units of 7 and 16 the
        // client area would be 300 * 7 / 4 = 525 by 220 * 16 / 8 = 440 pixels. Dividing first
        // would lose up to three quarters of each unit.
        EXPECT_EQ(window->size(), QSize(300 * cx / 4, 220 * cy / 8));
        EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

        for (const ControlTemplate& row : kMainControls) {
            // The frame and the caption share id -1, so they cannot be looked up one by one.
            if (row.id <= 0) continue;
            const QWidget* w = qt::WidgetFor(d, row.id);
            ASSERT_NE(w, nullptr) << row.id;
            // The same truncating conversion as for the window, done for each of the four numbers
            // separately. With a horizontal unit of 7 the button's width of 50 becomes 87, not 88.
            const QRect want(row.x * cx / 4, row.y * cy / 8, row.w * cx / 4, row.h * cy / 8);
            if (row.kind == ControlKind::ComboBox) {
                // The template height of a combo is its dropped list's.
                EXPECT_EQ(w->pos(), want.topLeft()) << row.id;
                EXPECT_EQ(w->width(), want.width()) << row.id;
            } else {
                EXPECT_EQ(w->geometry(), want) << row.id;
            }
            // isHidden tells whether the control itself was hidden and does not depend on its
            // parents being visible, so it matches the template's style bit whatever the state of
            // the window.
            EXPECT_EQ(w->isHidden(), (row.style & kHidden) != 0) << row.id;
        }

        // Standard widgets, so roles and names reach screen readers.
        ASSERT_NE(Find<QPushButton>(d, kButton), nullptr);
        EXPECT_EQ(Find<QPushButton>(d, kButton)->text(), QStringLiteral("确定"));
        EXPECT_NE(Find<QLineEdit>(d, kEdit), nullptr);
        EXPECT_NE(Find<QComboBox>(d, kCombo), nullptr);
        EXPECT_EQ(Find<QCheckBox>(d, kCheck)->text(), QStringLiteral("开关"));
        // Qt's own exclusion works on all radio buttons of one parent. Both groups are children of
        // the same window, so it would merge them: checking 高速 would uncheck 空调. The layer does
        // the unchecking by group instead.
        EXPECT_FALSE(Find<QRadioButton>(d, kRadioAir)->autoExclusive());
        EXPECT_NE(Find<QTreeWidget>(d, kList), nullptr);
        EXPECT_EQ(qt::WidgetFor(d, kPicture)->accessibleName(), QStringLiteral("风扇"));
        const auto* vertical = Find<QSlider>(d, kVSlider);
        ASSERT_NE(vertical, nullptr);
        EXPECT_EQ(vertical->orientation(), Qt::Vertical);
        EXPECT_TRUE(vertical->invertedAppearance());  // position 0 at the top

        // The group frame lies under the controls and takes no clicks.
        const QWidget* edit = qt::WidgetFor(d, kEdit);
        EXPECT_EQ(window->childAt(edit->geometry().center()), edit);

        d.Item(kPicture).SetPicture(kPictureId);
        const auto* picture = Find<QLabel>(d, kPicture);
        // The picture comes with a later refresh of the label, so an immediate read could still
        // find it empty.
        EXPECT_TRUE(Until([&] { return !picture->pixmap().isNull(); }));

        // A page sits in its tab control, at the place given in pixels.
        ASSERT_TRUE(page.CreateChild(d, kTab));
        // Pixels inside the tab control, as left, top, width and height. They are not converted
        // like the template's numbers, which the geometry check below confirms.
        page.MoveWindow({4, 25, 200, 100});
        page.ShowWindow(true);
        QWidget* pageWidget = qt::WidgetFor(page, 0);
        ASSERT_NE(pageWidget, nullptr);
        ASSERT_TRUE(Until([&] { return pageWidget->isVisible(); }));
        EXPECT_EQ(pageWidget->parentWidget(), qt::WidgetFor(d, kTab));
        EXPECT_EQ(pageWidget->geometry(), QRect(4, 25, 200, 100));
        // The controls of a page are placed relative to the page and not to the tab or the window,
        // so the page's offset of 4 and 25 does not appear in the expected rectangle.
        EXPECT_EQ(qt::WidgetFor(page, kPageButton)->geometry(),
                  QRect(5 * cx / 4, 20 * cy / 8, 40 * cx / 4, 14 * cy / 8));
        page.ShowWindow(false);
        EXPECT_TRUE(Until([&] { return !pageWidget->isVisible(); }));
    });
    // When the modal run ends, the widgets of the window and of its child page are gone while both
    // dialog objects still exist. Pointers to widgets taken inside the body must not be used from
    // here on.
    EXPECT_EQ(qt::WidgetFor(dlg, 0), nullptr);
    EXPECT_EQ(qt::WidgetFor(page, 0), nullptr);
}

TEST(QtViewTest, APictureOfTwoFramesPlaysAndAnIconButtonShowsItsIconOnItsFace) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        // Fetched once and used through both changes of picture: the label stays the same widget
        // and its contents are exchanged.
        auto* picture = Find<QLabel>(d, kPicture);
        d.Item(kPicture).SetPicture(kTwoFramePictureId);
        ASSERT_TRUE(Until([&] { return picture->movie() != nullptr; }));
        EXPECT_EQ(picture->movie()->frameCount(), 2);
        EXPECT_EQ(picture->movie()->state(), QMovie::Running);
        d.Item(kPicture).SetPicture(kPictureId);
        // A QLabel holds either a movie or a pixmap. Waiting for the movie to go and the pixmap to
        // come shows that the still picture replaced the animation.
        ASSERT_TRUE(Until([&] { return picture->movie() == nullptr && !picture->pixmap().isNull(); }));

        auto* button = Find<QPushButton>(d, kButton);
        d.Item(kButton).SetPicture(kPictureId);
        d.Item(kButton).SetFaceColor(Color{100, 100, 255});
        ASSERT_TRUE(Until([&] { return !button->icon().isNull(); }));
        // The icon takes the place of the caption on the face, but the caption must not be lost to
        // screen readers, so it moves to the accessible name.
        EXPECT_EQ(button->text(), QString());
        EXPECT_EQ(button->accessibleName(), QStringLiteral("确定"));
        EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("rgb(100, 100, 255)")));
        // No colour means the style sheet goes away altogether. An empty sheet gives the button
        // back the look of the application's style.
        d.Item(kButton).SetFaceColor(std::nullopt);
        ASSERT_TRUE(Until([&] { return button->styleSheet().isEmpty(); }));
    });
}

// --- code writes and user input ---------------------------------------------------

TEST(QtViewTest, ComboSetByCodeSendsNothingAndTheUsersChoiceSendsSelChange) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        Control combo = d.Item(kCombo);
        auto* w = Fill(d, kCombo, {"4800", "9600", "19200"}, 1);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->currentText(), QStringLiteral("9600"));
        // With three items the valid indices are 0 to 2. The layer treats 7 as no selection, which
        // the widget shows as -1.
        combo.SetCurSel(7);  // out of range: no selection
        ASSERT_TRUE(Until([&] { return w->currentIndex() == -1; }));
        EXPECT_EQ(d.Count(Notify::SelChange, kCombo), 0);

        combo.SetCurSel(1);
        ASSERT_TRUE(Until([&] { return w->currentIndex() == 1; }));
        QTest::keyClick(w, Qt::Key_Down);  // the user steps to the next rate
        // Checked right after the key with no wait, since the notification is sent while the key
        // is being handled. The count of 1 also shows that the code's SetCurSel(1) just before
        // added nothing.
        EXPECT_EQ(d.Count(Notify::SelChange, kCombo), 1);
        EXPECT_EQ(combo.CurSel(), 2);
        // Emitting the signal does not change the widget's own index, so the box still shows item
        // 2 at this moment. The layer takes the choice first, and the wait at the end shows that
        // the widget then follows it to 0.
        emit w->activated(0);  // a choice with the mouse in the list
        EXPECT_EQ(d.Count(Notify::SelChange, kCombo), 2);
        EXPECT_EQ(combo.CurSel(), 0);
        EXPECT_EQ(combo.Text(), "4800");
        EXPECT_TRUE(Until([&] { return w->currentIndex() == 0; }));
    });
}

TEST(QtViewTest, AnEditableBoxChoosesOnlyFromItsListOrArrowKeysAndTypedTextWaitsForEnter) {
    // However the typing ends, a text that names an item chooses nothing:
    // it stays the box's text, and Enter reaches the window's keys.
    struct Case {
        // Names the case in failure messages. The rows differ in how the typing ends, in whether
        // the window swallows Enter, and in how many times its hook should have seen that key.
        const char* end;
        QString typed;
        bool windowTakesEnter;
        void (*finish)(TestDialog&, QComboBox*);
        long entersSeen;  // by the window's hook
    };
    // These lambdas capture nothing, so they convert to the plain function pointer in Case.
    // Whatever they need has to come in through the dialog and the box.
    const auto tab = [](TestDialog&, QComboBox* w) { QTest::keyClick(w, Qt::Key_Tab); };
    const auto click = [](TestDialog& d, QComboBox*) {
        auto* edit = Find<QLineEdit>(d, kEdit);
        QTest::mouseClick(edit, Qt::LeftButton, {}, Center(edit));
    };
    const auto enter = [](TestDialog&, QComboBox* w) { QTest::keyClick(w, Qt::Key_Return); };
    const Case cases[] = {
        {"the Tab key", QStringLiteral("37"), false, tab, 0},
        {"a click on another control", QStringLiteral("关"), false, click, 0},
        {"Enter the window leaves alone", QStringLiteral("37"), false, enter, 1},
        {"Enter the window takes", QStringLiteral("关"), true, enter, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        TestDialog dlg;
        dlg.swallowEnter = c.windowTakesEnter;
        dlg.Run([&](TestDialog& d) {
            Control box = d.Item(kEditCombo);
            auto* w = Fill(d, kEditCombo, {"开", "关", "37"}, 0);
            ASSERT_NE(w, nullptr);
            w->setFocus();
            // The focus is awaited in the layer, not in the widget, since the window's keys and
            // the leaving of the box are judged by what the layer believes.
            ASSERT_TRUE(Until([&] { return d.GetFocus() == kEditCombo; }));
            // Selects the text 开 already in the box, so the typing replaces it. Without this the
            // box would hold 开37, which names no item, and the test would prove nothing.
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            TypeIn(w, c.typed);
            // The typed text is in the layer before the typing has ended. If it were not, the
            // checks after the finish could not tell a kept text from one that came late.
            ASSERT_EQ(box.Text(), FromQString(c.typed));

            c.finish(d, w);
            EXPECT_EQ(d.Count(Notify::SelChange, kEditCombo), 0);
            // The typed 37 is also the text of item 2, yet the selection stays on item 0. Text and
            // selection may therefore disagree in an editable box, and code must not derive one
            // from the other.
            EXPECT_EQ(box.CurSel(), 0);
            EXPECT_EQ(box.Text(), FromQString(c.typed));
            EXPECT_TRUE(Until([&] { return w->currentIndex() == 0 && w->currentText() == c.typed; }));
            // One Enter is seen in both Enter cases, because the hook records the key before it
            // decides to take it. Tab and the click on the edit leave the count at 0.
            EXPECT_EQ(std::count(d.keys.begin(), d.keys.end(), kKeyEnter), c.entersSeen);
        });
    }

    // The arrow keys and the list still choose.
    TestDialog dlg;
    // A fresh dialog, so the counts start at 0 and the box holds no text left over from typing.
    dlg.Run([](TestDialog& d) {
        Control box = d.Item(kEditCombo);
        auto* w = Fill(d, kEditCombo, {"开", "关", "37"}, 0);
        ASSERT_NE(w, nullptr);
        w->setFocus();
        ASSERT_TRUE(Until([&] { return d.GetFocus() == kEditCombo; }));
        // From item 0 down to item 1. Unlike typed text, the arrow key is a choice and sends its
        // notification at once.
        QTest::keyClick(w, Qt::Key_Down);
        EXPECT_EQ(d.Count(Notify::SelChange, kEditCombo), 1);
        EXPECT_EQ(box.CurSel(), 1);
        EXPECT_EQ(box.Text(), "关");

        w->showPopup();
        QAbstractItemView* list = w->view();
        // The rows of the list have usable rectangles once the popup is shown, so the place of row
        // 2 is computed after this wait.
        ASSERT_TRUE(Until([&] { return list->isVisible(); }));
        const QRect row2 = list->visualRect(list->model()->index(2, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row2.center());
        EXPECT_EQ(d.Count(Notify::SelChange, kEditCombo), 2);
        EXPECT_EQ(box.CurSel(), 2);
        EXPECT_EQ(box.Text(), "37");
        EXPECT_TRUE(Until([&] { return !list->isVisible() && w->currentIndex() == 2; }));
    });
}

TEST(QtViewTest, AnAssistiveToolsActionOnAButtonIsTheUsersClick) {
    struct Case {
        const char* what;
        int id;
        QString action;
        // The check state is set by code before the action, and the expected clicks and state
        // after it follow. For the check boxes the toggle gives 0 to 1 and 1 to 0, while a checked
        // radio stays at 1 but still reports its click.
        int checkBefore;
        bool shown;
        int clicks;
        int checkAfter;
    };
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const Case cases[] = {
        {"a check box", kCheck, toggle, 0, true, 1, 1},
        {"a checked check box", kCheck, toggle, 1, true, 1, 0},
        {"a radio, whose group the layer unchecks", kRadioAir, toggle, 0, true, 1, 1},
        {"the checked radio, which stays checked", kRadioAir, toggle, 1, true, 1, 1},
        {"a push button", kButton, QAccessibleActionInterface::pressAction(), 0, true, 1, 0},
        // User input reaches only shown controls.
        {"a hidden check box", kCheck, toggle, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDialog dlg;
        dlg.Run([&](TestDialog& d) {
            Control button = d.Item(c.id);
            // Gives the unchecked radio's group a checked member, so that the action has something
            // to uncheck. In the case of the already checked radio no other one is set.
            if (c.id == kRadioAir && c.checkBefore == 0) d.Item(kRadioAll).SetCheck(1);
            button.SetCheck(c.checkBefore);
            button.Show(c.shown);
            auto* w = qobject_cast<QAbstractButton*>(qt::WidgetFor(d, c.id));
            ASSERT_NE(w, nullptr);
            // Both states have to have reached the widget before the action, because Qt's
            // accessible interface works on the widget and not on the layer. isHidden is compared
            // with the opposite of shown, hence the unequal sign.
            ASSERT_TRUE(Until([&] { return w->isChecked() == (c.checkBefore != 0) && w->isHidden() != c.shown; }));
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(face, nullptr);
            ASSERT_NE(face->actionInterface(), nullptr);
            // Guards against a pass for the wrong reason: the hidden control in particular must
            // offer the action and refuse its effect, not lack the action.
            ASSERT_TRUE(face->actionInterface()->actionNames().contains(c.action));

            face->actionInterface()->doAction(c.action);
            // A push button's press comes as Qt's animated click.
            EXPECT_TRUE(Until([&] { return d.Count(Notify::Clicked, c.id) == c.clicks; }));
            // Repeats the awaited condition as an equality, so a failure prints the number of
            // clicks that really came.
            EXPECT_EQ(d.Count(Notify::Clicked, c.id), c.clicks);
            // The layer's state is read first and the widget's is awaited afterwards, since the
            // layer decides and the widget is refreshed from it.
            EXPECT_EQ(button.Check(), c.checkAfter);
            if (c.id == kRadioAir) {
                EXPECT_EQ(d.Item(kRadioAll).Check(), 0);
            }
            // The widget shows what the layer decided.
            EXPECT_TRUE(Until([&] { return w->isChecked() == (c.checkAfter != 0); }));
        });
    }
}

// The rows an assistive tool selects in: a list's, or those of a box's list.
QAccessibleTableInterface* AccessibleRows(QWidget* w) {
    // The accessible object of a combo box has no table interface of its own; its first child is
    // the list. A list or tree has the table directly. The result is nullptr when there is no
    // accessible object or no table, and the callers assert on that.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    if (face && face->role() == QAccessible::ComboBox) face = face->child(0);
    return face ? face->tableInterface() : nullptr;
}

TEST(QtViewTest, AnAssistiveToolsSelectionInABoxOrListIsTheUsersChoice) {
    struct Case {
        const char* what;
        int id;
        // The two widgets name their current row differently, so each case brings its own way to
        // read it. The casts are static because the case's id fixes the class.
        int (*shownRow)(QWidget*);
    };
    const Case cases[] = {
        {"a box's list", kCombo, [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex(); }},
        {"a list box", kListBox, [](QWidget* w) { return static_cast<QListWidget*>(w)->currentRow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDialog dlg;
        dlg.Run([&](TestDialog& d) {
            Control control = d.Item(c.id);
            for (const char* item : {"4800", "9600", "19200"}) control.AddString(item);
            control.SetCurSel(0);
            QWidget* w = qt::WidgetFor(d, c.id);
            // Waits for row 0 to be shown, so that the later change to row 2 is known to come from
            // the tool and not from a late refresh.
            ASSERT_TRUE(Until([&] { return w->isVisible() && c.shownRow(w) == 0; }));
            QAccessibleTableInterface* rows = AccessibleRows(w);
            ASSERT_NE(rows, nullptr);

            rows->selectRow(2);
            // The count is exactly 1 although code added three items and selected row 0 before:
            // those writes send nothing.
            EXPECT_EQ(d.Count(Notify::SelChange, c.id), 1);
            EXPECT_EQ(control.CurSel(), 2);
            EXPECT_TRUE(Until([&] { return c.shownRow(w) == 2; }));
        });
    }

    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        Control combo = d.Item(kCombo);
        auto* w = Fill(d, kCombo, {"4800", "9600", "19200"}, 2);
        ASSERT_NE(w, nullptr);
        QAccessibleTableInterface* items = AccessibleRows(w);
        ASSERT_NE(items, nullptr);

        // An item's own toggle chooses it as well.
        QAccessibleInterface* first = items->cellAt(0, 0);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->actionInterface(), nullptr);
        // The item stands for itself here and no row number is passed, so this reaches the box by
        // another way than selectRow. The box moves from item 2 to item 0.
        first->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(d.Count(Notify::SelChange, kCombo), 1);
        EXPECT_EQ(combo.CurSel(), 0);

        // Opening and closing the list chooses nothing; the tool may then
        // choose the item the list opened on.
        QAccessibleActionInterface* box = QAccessible::queryAccessibleInterface(w)->actionInterface();
        ASSERT_NE(box, nullptr);
        // The same action opens the list and, the second time, closes it. Each step is awaited,
        // since a second call on a list not yet open would not close it.
        box->doAction(QAccessibleActionInterface::showMenuAction());
        ASSERT_TRUE(Until([&] { return w->view()->isVisible(); }));
        box->doAction(QAccessibleActionInterface::showMenuAction());
        ASSERT_TRUE(Until([&] { return !w->view()->isVisible(); }));
        QCoreApplication::processEvents();  // what the closing leaves to do
        EXPECT_EQ(d.Count(Notify::SelChange, kCombo), 1);
        // Item 0 is already the current one. The second notification shows that a choice counts
        // even when it changes nothing, as a user picking the same item again does.
        items->selectRow(0);
        EXPECT_EQ(d.Count(Notify::SelChange, kCombo), 2);
        EXPECT_EQ(combo.CurSel(), 0);

        // Code's choice still sends nothing, and a disabled box takes no choice.
        combo.SetCurSel(1);
        combo.Enable(false);
        // The disabling must have reached the widget as well as the new selection, so that the
        // refused row 2 can be told from a refresh still on its way.
        ASSERT_TRUE(Until([&] { return w->currentIndex() == 1 && !w->isEnabled(); }));
        items->selectRow(2);
        EXPECT_EQ(d.Count(Notify::SelChange, kCombo), 2);
        EXPECT_EQ(combo.CurSel(), 1);
        // The tool may have moved the widget's own index before the layer refused, so the widget
        // is expected to come back to what the layer holds.
        EXPECT_TRUE(Until([&] { return w->currentIndex() == 1; }));

        // A list box's choice by the mouse still comes once.
        Control listBox = d.Item(kListBox);
        for (const char* item : {"一", "二", "三"}) listBox.AddString(item);
        auto* lw = Find<QListWidget>(d, kListBox);
        // The click below needs the rectangle of the second item, which exists once the widget has
        // its three rows.
        ASSERT_TRUE(Until([&] { return lw->count() == 3; }));
        QTest::mouseClick(lw->viewport(), Qt::LeftButton, {}, lw->visualItemRect(lw->item(1)).center());
        EXPECT_EQ(d.Count(Notify::SelChange, kListBox), 1);
        EXPECT_EQ(listBox.CurSel(), 1);

        // A list view's row selected by the tool is the user's selection.
        Control list = d.Item(kList);
        list.InsertColumn(0, "序号", 40);
        // Position -1 appends, so the rows read 1, 2, 3 from the top.
        for (int i = 0; i < 3; ++i) list.InsertItem(-1, std::to_string(i + 1));
        auto* tree = Find<QTreeWidget>(d, kList);
        // Laid out, as a list the tool finds on the screen is.
        ASSERT_TRUE(Until(
            [&] { return tree->topLevelItemCount() == 3 && !tree->visualItemRect(tree->topLevelItem(2)).isEmpty(); }));
        QAccessibleTableInterface* listRows = AccessibleRows(tree);
        ASSERT_NE(listRows, nullptr);
        listRows->selectRow(1);
        // A list view reports a selection as ItemChanged, whereas boxes and list boxes report
        // SelChange.
        EXPECT_EQ(list.SelectedRow(), 1);
        EXPECT_EQ(d.Count(Notify::ItemChanged, kList), 1);
    });
}

TEST(QtViewTest, SetCheckSendsNoClickAndClicksShowWhatTheLayerDecided) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        auto* check = Find<QCheckBox>(d, kCheck);
        auto* air = Find<QRadioButton>(d, kRadioAir);
        auto* all = Find<QRadioButton>(d, kRadioAll);
        d.Item(kCheck).SetCheck(1);
        d.Item(kRadioAll).SetCheck(1);
        // Both marks have to be on the widgets before the clicks start. Otherwise a late refresh
        // could hide what a click did.
        ASSERT_TRUE(Until([&] { return check->isChecked() && all->isChecked(); }));
        EXPECT_EQ(d.Count(Notify::Clicked, kCheck), 0);
        EXPECT_EQ(d.Count(Notify::Clicked, kRadioAll), 0);

        // A point near the left edge, where the mark is drawn. It is reused for the radio buttons,
        // which have the same template height of 10, so its vertical middle fits them too.
        const QPoint onBox(5, check->height() / 2);
        QTest::mouseClick(check, Qt::LeftButton, {}, onBox);
        EXPECT_EQ(d.Count(Notify::Clicked, kCheck), 1);
        // The layer had 1 from SetCheck, and the click turned it to 0. The widget is checked
        // separately on the next line, because it shows the layer's answer and does not keep a
        // state of its own.
        EXPECT_EQ(d.Item(kCheck).Check(), 0);
        EXPECT_TRUE(Until([&] { return !check->isChecked(); }));

        // The layer's group, not Qt's, unchecks the other radio.
        QTest::mouseClick(air, Qt::LeftButton, {}, onBox);
        // The radio's click is counted once, and the unchecking of 全部 sends no click of its own
        // that this test would have to account for.
        EXPECT_EQ(d.Count(Notify::Clicked, kRadioAir), 1);
        EXPECT_EQ(d.Item(kRadioAir).Check(), 1);
        EXPECT_EQ(d.Item(kRadioAll).Check(), 0);
        EXPECT_TRUE(Until([&] { return air->isChecked() && !all->isChecked(); }));

        // Clicking the checked radio again leaves it checked.
        QTest::mouseClick(air, Qt::LeftButton, {}, onBox);
        EXPECT_EQ(d.Count(Notify::Clicked, kRadioAir), 2);
        EXPECT_EQ(d.Item(kRadioAir).Check(), 1);
        EXPECT_TRUE(air->isChecked());

        // Radios of another group under the same window leave this one alone.
        auto* fast = Find<QRadioButton>(d, kRadioFast);
        auto* slow = Find<QRadioButton>(d, kRadioSlow);
        // 高速 gets its mark by code first, so the click on 低速 has a radio of its own group to
        // uncheck while 空调 must stay as it is.
        d.Item(kRadioFast).SetCheck(1);
        ASSERT_TRUE(Until([&] { return fast->isChecked(); }));
        QTest::mouseClick(slow, Qt::LeftButton, {}, onBox);
        EXPECT_EQ(d.Item(kRadioFast).Check(), 0);
        EXPECT_EQ(d.Item(kRadioAir).Check(), 1);
        EXPECT_TRUE(Until([&] { return slow->isChecked() && !fast->isChecked(); }));
        EXPECT_TRUE(air->isChecked());
    });
}

TEST(QtViewTest, AClickInTheSliderTrackReleasesOnceAndKeysNever) {
    struct Case {
        // The case's id picks the slider, and the rest follows from a range of 0 to 100 at
        // position 50: one page is 20, so the horizontal click leads to 70 and the vertical one
        // near the top to 30. One key step then adds 1, giving 71 and 31.
        int id;
        QPoint (*inTrack)(const QWidget*);  // far from the handle at mid range
        int afterClick;                     // one page (a fifth of the range) on
        Qt::Key key;
        int afterKey;
    };
    const Case cases[] = {
        {kSlider, [](const QWidget* w) { return QPoint(w->width() - 3, w->height() / 2); }, 70, Qt::Key_Right, 71},
        // Vertical: position 0 at the top, so a click near the top goes down in value.
        {kVSlider, [](const QWidget* w) { return QPoint(w->width() / 2, 3); }, 30, Qt::Key_Down, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TestDialog dlg;
        dlg.Run([&](TestDialog& d) {
            Control slider = d.Item(c.id);
            slider.SetRange(0, 100);
            slider.SetPos(50);
            auto* w = Find<QSlider>(d, c.id);
            // The range matters as well as the position. A click in the track moves by a page that
            // depends on the range, so it must not come before the new range has.
            ASSERT_TRUE(Until([&] { return w->maximum() == 100 && w->value() == 50; }));
            EXPECT_EQ(d.Count(Notify::SliderReleased, c.id), 0);

            QTest::mouseClick(w, Qt::LeftButton, {}, c.inTrack(w));
            // The press moved the slider by a page and the letting go reported it, as one release
            // for the whole click.
            EXPECT_EQ(d.Count(Notify::SliderReleased, c.id), 1);
            EXPECT_EQ(slider.Pos(), c.afterClick);

            QTest::keyClick(w, c.key);
            EXPECT_EQ(slider.Pos(), c.afterKey);
            // Still 1 after the key: the key changed the position in the layer but reported no
            // release. Code that acts on SliderReleased therefore does not hear of keyboard moves.
            EXPECT_EQ(d.Count(Notify::SliderReleased, c.id), 1);
            EXPECT_TRUE(Until([&] { return w->value() == c.afterKey; }));
        });
    }
}

TEST(QtViewTest, DraggingTheSliderMovesItAndReleasesOnceAtTheEnd) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        Control slider = d.Item(kSlider);
        slider.SetRange(0, 100);
        slider.SetPos(50);
        auto* w = Find<QSlider>(d, kSlider);
        ASSERT_TRUE(Until([&] { return w->value() == 50; }));
        // At position 50 of 100 the thumb stands in the middle of the slider, so this press takes
        // hold of it instead of landing in the track.
        QTest::mousePress(w, Qt::LeftButton, {}, Center(w));
        QTest::mouseMove(w, QPoint(w->width() * 3 / 4, w->height() / 2));
        // Only the direction is checked, because the exact value for a pixel depends on the width
        // of the thumb in the style.
        EXPECT_GT(slider.Pos(), 50);
        // While the button is held the layer already follows the thumb, but the release is still
        // to come.
        EXPECT_EQ(d.Count(Notify::SliderReleased, kSlider), 0);
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(w->width() * 3 / 4, w->height() / 2));
        EXPECT_EQ(d.Count(Notify::SliderReleased, kSlider), 1);
    });
}

// The middle of a slider's thumb where it stands at `value`.
QPoint Thumb(const QSlider* w, int value) {
    // QSlider keeps its own filling of this option protected, so the fields are copied by hand
    // from the widget's public state. They must describe the slider as it draws itself, or the
    // rectangle will lie beside the real thumb.
    QStyleOptionSlider opt;
    opt.initFrom(w);
    opt.orientation = w->orientation();
    if (w->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    opt.minimum = w->minimum();
    opt.maximum = w->maximum();
    // The asked value is put in, not the widget's own, so a test can find the place for a position
    // the slider has not reached yet, such as the end of a drag.
    opt.sliderPosition = value;
    opt.sliderValue = value;
    opt.singleStep = w->singleStep();
    opt.pageStep = w->pageStep();
    opt.tickPosition = w->tickPosition();
    opt.tickInterval = w->tickInterval();
    // Qt puts the maximum of an upright slider at the top, which the style calls upside down. The
    // vertical slider here has an inverted appearance, so the flag comes out false and position 0
    // is at the top. For a horizontal slider the inversion is passed on as it is.
    opt.upsideDown = w->orientation() == Qt::Horizontal ? w->invertedAppearance() : !w->invertedAppearance();
    opt.direction = Qt::LeftToRight;
    return w->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, w).center();
}

// One notch of the wheel away from the user, over the middle of w.
void WheelNotch(QWidget* w) {
    // The event is built by hand with one default step of vertical angle and no pixel distance, as
    // an ordinary mouse wheel gives. The positive sign means away from the user, which raises the
    // slider's value.
    const QPoint at = Center(w);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// The left button let go over the window `open` brings to the front
// (`front` finds it), which the user then closes.
std::function<void(TestDialog&, QSlider*)> ReleasedOver(void (*open)(TestDialog&), QWidget* (*front)()) {
    // Both function pointers are copied into the result, because it is called after this function
    // has returned.
    return [open, front](TestDialog& d, QSlider*) {
        // Set up before the window is opened, since open does not return until that window is
        // closed. The answerer is asked again and again from the event loop meanwhile and answers
        // false until the window is there.
        Answerer user([front] {
            QWidget* w = front();
            if (!w) return false;
            // The release goes to the window in front and not to the slider, which is what leaves
            // the slider with a press that never got its end.
            QTest::mouseRelease(w, Qt::LeftButton, {}, Center(w));
            w->close();
            return true;
        });
        open(d);
    };
}

// Runs what the GUI thread has queued so far (the refreshes among it).
bool RunQueued() {
    // A marker is put behind what is already in the queue. When it has run, everything queued
    // before it has had its turn.
    bool ran = false;
    Post([&ran] { ran = true; });
    return Until([&ran] { return ran; });
}

// A press the layer took the mouse from is over for the view too: the
// release went to a box, a file dialog or a menu, or came while the slider
// was disabled (Qt gives a disabled widget no mouse events). A key, a wheel
// notch or a page step after it is the keyboard's move, which sends
// nothing, and the next release sends the slider as it stands: after a
// reply that is the reply's position, not where the step left it. A
// release of that press that still reaches the slider, enabled again,
// reports nothing, as a button that lost the mouse clicks nothing.
TEST(QtViewTest, APressTheLayerTookTheMouseFromIsOverAndLaterMovesAreTheKeyboards) {
    struct Taker {
        const char* what;
        std::function<void(TestDialog&, QSlider*)> takeRelease;  // from a drag to 23, the left button down
    };
    // Shared by the box and the file dialog, which are both modal widgets. A menu is a popup and
    // has its own way to be found.
    const auto modal = [] { return QApplication::activeModalWidget(); };
    const Taker takers[] = {
        {"a box", ReleasedOver([](TestDialog&) { MessageBox("数据未接收完全，请重新发送！"); }, modal)},
        {"a file dialog", ReleasedOver([](TestDialog&) { FileDialog({}); }, modal)},
        {"a menu", ReleasedOver(
                       [](TestDialog& d) {
                           TrackPopupMenu(d, {{1, "修改"}});
                       },
                       [] { return static_cast<QWidget*>(QApplication::activePopupWidget()); })},
        {"the slider disabled mid-drag",
         [](TestDialog& d, QSlider* w) {
             d.Item(kSlider).Enable(false);
             // The widget has to be disabled before the release is sent, as it is the disabled
             // widget that gets no mouse events. The layer alone being disabled would let the
             // release through.
             ASSERT_TRUE(Until([&] { return !w->isEnabled(); }));
             QTest::mouseRelease(w, Qt::LeftButton, {}, Thumb(w, 23));
             d.Item(kSlider).Enable(true);
             ASSERT_TRUE(Until([&] { return w->isEnabled(); }));
         }},
        {"the slider disabled and enabled again, then let go on it",
         [](TestDialog& d, QSlider* w) {
             // Both writes are made before the event loop runs, so there is no moment to wait for
             // in which the widget shows as disabled. The queue is run instead, and the release
             // then reaches a slider that is enabled but whose press is over.
             d.Item(kSlider).Enable(false);
             d.Item(kSlider).Enable(true);
             ASSERT_TRUE(RunQueued());
             QTest::mouseRelease(w, Qt::LeftButton, {}, Thumb(w, 23));
         }},
    };
    struct Step {
        const char* what;
        void (*act)(QSlider*);
        int after;  // where it leaves the slider: what the release read before
    };
    // All steps start from 23 with a range of 0 to 100: Right adds 1, a wheel notch adds 3, a page
    // adds 20. That gives 24, 26 and 43.
    const Step steps[] = {
        {"Right", [](QSlider* w) { QTest::keyClick(w, Qt::Key_Right); }, 24},
        {"a wheel notch", [](QSlider* w) { WheelNotch(w); }, 26},
        {"PageUp", [](QSlider* w) { QTest::keyClick(w, Qt::Key_PageUp); }, 43},
    };
    // Each taker is combined with each step in a dialog of its own, since a press left over from
    // one combination would spoil the next.
    for (const Taker& taker : takers) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(taker.what) + ", then " + step.what);
            TestDialog dlg;
            dlg.Run([&](TestDialog& d) {
                Control slider = d.Item(kSlider);
                slider.SetRange(0, 100);
                slider.SetPos(50);
                auto* w = Find<QSlider>(d, kSlider);
                ASSERT_TRUE(Until([&] { return w->maximum() == 100 && w->value() == 50; }));
                // Pressing the exact middle of the thumb and moving to the middle it would have at
                // 23 makes the drag end on 23 precisely, so the following steps can be checked by
                // number.
                QTest::mousePress(w, Qt::LeftButton, {}, Thumb(w, 50));
                QTest::mouseMove(w, Thumb(w, 23));
                ASSERT_EQ(slider.Pos(), 23);

                taker.takeRelease(d, w);
                step.act(w);
                // The step works from 23, where the drag left the slider, which shows that the
                // lost press did not throw the position back to 50.
                EXPECT_EQ(slider.Pos(), step.after);
                // Written from another thread, in the way a device's reply would come, and joined
                // at once so that the layer holds 70 before the wait for the widget begins.
                std::thread reply([&] { slider.SetPos(70); });
                reply.join();
                ASSERT_TRUE(Until([&] { return w->value() == 70; }));
                // Nothing has been reported in the whole course so far: not the drag, the lost
                // release, the step or the reply.
                EXPECT_TRUE(d.releasedAt.empty());

                // A click on the thumb itself moves nothing, unlike one in the track, so the
                // reported position must be the reply's 70.
                QTest::mouseClick(w, Qt::LeftButton, {}, Thumb(w, 70));
                EXPECT_EQ(d.releasedAt, std::vector<int>{70});
                EXPECT_EQ(slider.Pos(), 70);
            });
        }
    }
}

// An assistive tool's value (QAccessibleValueInterface) moves the slider as
// the keyboard does: the layer follows and nothing is sent until the next
// release, which sends it. A slider that takes no input shows what the
// layer holds.
TEST(QtViewTest, AnAssistiveToolsValueOnASliderIsTheKeyboardsMove) {
    struct Case {
        const char* what;
        bool enabled;
        // The enabled slider takes the tool's 30. The disabled one keeps the 50 that code had set,
        // although Qt lets the tool change the widget.
        int after;  // in the layer and on the widget
    };
    const Case cases[] = {
        {"an enabled slider", true, 30},
        {"a disabled slider", false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDialog dlg;
        dlg.Run([&](TestDialog& d) {
            Control slider = d.Item(kSlider);
            slider.SetRange(0, 100);
            slider.SetPos(50);
            slider.Enable(c.enabled);
            auto* w = Find<QSlider>(d, kSlider);
            // The enabled state is part of the wait, because the tool's call would otherwise reach
            // a slider that is about to be disabled and would be accepted.
            ASSERT_TRUE(Until([&] { return w->maximum() == 100 && w->value() == 50 && w->isEnabled() == c.enabled; }));
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(face, nullptr);
            ASSERT_NE(face->valueInterface(), nullptr);

            face->valueInterface()->setCurrentValue(30);
            // Read at once, without a wait: the layer takes or refuses the value during the call,
            // and the widget comes into line afterwards.
            EXPECT_EQ(slider.Pos(), c.after);
            EXPECT_TRUE(Until([&] { return w->value() == c.after; }));
            EXPECT_TRUE(d.releasedAt.empty());

            // Changes nothing in the enabled case. In the disabled case it lets the click through,
            // so both cases can end with the same check of the next release.
            slider.Enable(true);
            ASSERT_TRUE(Until([&] { return w->isEnabled(); }));
            QTest::mouseClick(w, Qt::LeftButton, {}, Thumb(w, c.after));
            EXPECT_EQ(d.releasedAt, std::vector<int>{c.after});
            EXPECT_EQ(w->value(), c.after);
        });
    }
}

// The window's first showing paints its sliders, and a slider's paint is a
// draw: a handler that mirrors a slider hears of each once, though no code
// moved them.
TEST(QtViewTest, AWindowsFirstShowingDrawsEachSlider) {
    struct Drawn : TestDialog {
        Drawn() {
            // The recorder of TestDialog does not listen to SliderDraw, so the handler is added
            // here over the same id range.
            MapRange(Notify::SliderDraw, 100, 99999, [this](int id) { draws.push_back(id); });
        }
        std::vector<int> draws;
    };
    Drawn dlg;
    dlg.Run([&](TestDialog&) {
        ASSERT_TRUE(Until([&] { return dlg.draws.size() >= 2; }));
        // The order in which Qt paints the two sliders is not fixed, so the ids are sorted before
        // the comparison. As kSlider is the smaller one, it comes first.
        std::sort(dlg.draws.begin(), dlg.draws.end());
        // Comparing the whole list also catches a second draw of the same slider, which a test for
        // mere presence would miss.
        EXPECT_EQ(dlg.draws, (std::vector<int>{kSlider, kVSlider}));
    });
}

TEST(QtViewTest, AWriteFromAnotherThreadReadsBackAtOnceAndReachesTheWidget) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        std::vector<std::string> readBack;
        // The counters run on from earlier tests and from the building of this window, so the test
        // works with differences.
        const RefreshCounts before = QueuedRefreshes();
        std::thread watch([&] {
            for (int i = 1; i <= 50; ++i) {
                d.Item(kStatus).SetText(std::to_string(i));
                // Read back on the writing thread directly after the write. Each number must be
                // there although the widget has not been touched yet.
                readBack.push_back(d.Item(kStatus).Text());
            }
            d.Item(kCombo).AddString("ttyUSB0");
            d.Item(kCombo).SetCurSel(0);
            d.Item(kCheck).SetCheck(1);
            d.Item(kSlider).SetPos(40);
        });
        // The GUI thread waits here and runs no events, so no refresh can be carried out between
        // the writes. The exact counts below depend on that.
        watch.join();
        // The GUI thread did not run meanwhile: one refresh per control shows
        // all of that control's writes.
        EXPECT_EQ(QueuedRefreshes().queued - before.queued, 4u);
        // There were 54 writes to four controls: 50 texts, two to the box, one check and one
        // position. The first write to each control queues its refresh and the other 50 join it,
        // 49 for the label and 1 for the box.
        EXPECT_EQ(QueuedRefreshes().merged - before.merged, 50u);
        ASSERT_EQ(readBack.size(), 50u);
        // Compared on the GUI thread after the join, so the vector is no longer shared when it is
        // read.
        for (int i = 1; i <= 50; ++i) EXPECT_EQ(readBack[static_cast<size_t>(i - 1)], std::to_string(i));

        auto* label = Find<QLabel>(d, kStatus);
        auto* combo = Find<QComboBox>(d, kCombo);
        auto* check = Find<QCheckBox>(d, kCheck);
        auto* slider = Find<QSlider>(d, kSlider);
        EXPECT_TRUE(Until([&] {
            return label->text() == QStringLiteral("50") && combo->currentText() == QStringLiteral("ttyUSB0") &&
                   check->isChecked() && slider->value() == 40;
        }));
        // Writes from another thread are still code's writes, so none of the three controls
        // reports a user's action.
        EXPECT_EQ(d.Count(Notify::SelChange, kCombo), 0);
        EXPECT_EQ(d.Count(Notify::Clicked, kCheck), 0);
        EXPECT_EQ(d.Count(Notify::SliderReleased, kSlider), 0);
    });
}

// The rows of a log in the widget, one line each.
QStringList Rows(const QPlainTextEdit& edit) {
    // A log's row is a block of the document. An empty document still has one block, so a cleared
    // log gives one empty row and not an empty list.
    QStringList rows;
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) rows << b.text();
    return rows;
}

TEST(QtViewTest, ALogShowsEachRowAsALineAndReadsBackWithoutTheBreaks) {
    TestDialog dlg(kLogId);
    dlg.Run([](TestDialog& d) {
        Control log = d.Item(kLog);
        // Set before any text comes. The 13 characters then break into rows of 8 and 5.
        log.SetRowLength(8);
        log.AppendText("0123456789ABC");
        auto* edit = qobject_cast<QPlainTextEdit*>(qt::WidgetFor(d, kLog));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(Until([&] {
            return Rows(*edit) == QStringList{"01234567", "89ABC"};
        })) << FromQString(Rows(*edit).join(QLatin1Char('|')));
        // Kept to show later that the append left the first row's block alone. The number of a
        // block grows when its contents are changed.
        const int firstRow = edit->document()->firstBlock().revision();
        // From another thread, as the dispatcher appends.
        std::thread([&] { log.AppendText("DEFGHIJKLMNOPQ"); }).join();
        // The 14 new characters make 27 in all, so the rows have 8, 8, 8 and 3. The second row had
        // 5 and is filled up before a new one starts, so an append may change the last row shown
        // but none before it.
        ASSERT_TRUE(Until([&] { return Rows(*edit).size() == 4; }));
        EXPECT_EQ(Rows(*edit), (QStringList{"01234567", "89ABCDEF", "GHIJKLMN", "OPQ"}));
        EXPECT_EQ(edit->document()->firstBlock().revision(), firstRow) << "a row shown is not set again";
        QScrollBar* bar = edit->verticalScrollBar();
        EXPECT_EQ(bar->value(), bar->maximum()) << "the newest line in view";

        // Screen readers read the text the control has, without the rows' breaks.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(edit);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::EditableText);
        EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("0123456789ABCDEFGHIJKLMNOPQ"));
        QAccessibleTextInterface* text = a->textInterface();
        ASSERT_NE(text, nullptr);
        // Three row breaks are shown in the widget but are not counted. All offsets of this
        // interface refer to the text without them.
        EXPECT_EQ(text->characterCount(), 27);
        // From offset 6 up to but not including 18: two characters of the first row, the eight of
        // the second and two of the third, without a break between them.
        EXPECT_EQ(text->text(6, 18), QStringLiteral("6789ABCDEFGH"));
        // Offset 10 lies past the first 8 characters, so it is column 2 of the second row.
        // Counting the break as a character would put it in column 1.
        text->setCursorPosition(10);
        EXPECT_EQ(edit->textCursor().block().text(), QStringLiteral("89ABCDEF"));
        EXPECT_EQ(edit->textCursor().positionInBlock(), 2);
        EXPECT_EQ(text->cursorPosition(), 10);
        // The range takes the last character of one row and the first of the next. The widget's
        // own selection includes the break between them, but reading the selection back gives 7
        // and 9 again.
        text->setSelection(0, 7, 9);
        EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("7") + QChar::ParagraphSeparator + "8");
        int start = 0, end = 0;
        text->selection(0, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(7, 9));

        // A line end whose CR and LF come in two appends is one line end.
        log.SetText({});
        log.AppendText("AB\r");
        // The lone CR shows no second row yet, because the LF that belongs to it may still follow.
        ASSERT_TRUE(Until([&] { return Rows(*edit) == QStringList{"AB"}; }));
        log.AppendText("\nCD");
        ASSERT_TRUE(Until([&] {
            return Rows(*edit) == QStringList({"AB", "CD"});
        })) << FromQString(Rows(*edit).join(QLatin1Char('|')));
        // The line end of the text itself is kept for the screen reader, as one newline. Just the
        // breaks that come from the row length are left out.
        EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("AB\nCD"));

        // What the user types reaches the control without the rows' breaks.
        log.SetText("0123456789");
        // The widget shows a break after 8 characters which the text does not contain. Typing and
        // inserting below have to work across it.
        ASSERT_TRUE(Until([&] { return Rows(*edit) == QStringList({"01234567", "89"}); }));
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, "X");
        EXPECT_EQ(log.Text(), "0123456789X");
        ASSERT_NE(a->editableTextInterface(), nullptr);
        // Offset 9 is between the digits 8 and 9 of the text, although the widget has one more
        // position before it because of the break.
        a->editableTextInterface()->insertText(9, QStringLiteral("Y"));
        EXPECT_EQ(log.Text(), "012345678Y9X") << "as typed, from desktop automation";
    });
}

TEST(QtViewTest, APageGetsItsWidgetsWhenFirstShownWithWhatWasWrittenMeanwhile) {
    TestDialog page(kPageId);
    TestDialog dlg;
    dlg.Run([&](TestDialog& d) {
        ASSERT_TRUE(page.CreateChild(d, kTab));
        // Written while the page has no widgets. The layer keeps both writes, and the widgets are
        // built from its state when the page is first shown.
        page.Item(kPageEdit).SetText("第一页");
        page.Item(kPageButton).Enable(false);
        // Gives the view a few turns of the event loop in which it could build the controls, so
        // the check for nullptr below means something.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        ASSERT_NE(qt::WidgetFor(page, 0), nullptr);
        EXPECT_EQ(qt::WidgetFor(page, kPageEdit), nullptr) << "no widgets for a page not shown";

        page.ShowWindow(true);
        QLineEdit* edit = nullptr;
        ASSERT_TRUE(Until([&] {
            // Looked up anew at every turn, since the edit comes into being during the wait.
            edit = Find<QLineEdit>(page, kPageEdit);
            return edit && edit->isVisible();
        }));
        EXPECT_EQ(edit->text(), QStringLiteral("第一页"));
        EXPECT_FALSE(qt::WidgetFor(page, kPageButton)->isEnabled());
        page.ShowWindow(false);
        ASSERT_TRUE(Until([&] { return !edit->isVisible(); }));
        // A write to a page hidden again must be on the widget when it is next shown, though its
        // widgets were built long before.
        page.Item(kPageEdit).SetText("又一页");
        page.ShowWindow(true);
        EXPECT_TRUE(Until([&] { return edit->isVisible() && edit->text() == QStringLiteral("又一页"); }));
        // The pointer is the one from the first showing, so hiding and showing keep the widgets.
        // References to them stay good while the window lives.
        EXPECT_EQ(Find<QLineEdit>(page, kPageEdit), edit) << "built once";
    });
}

TEST(QtViewTest, TypingReportsEachChangeAndLeavingTheEditReportsKillFocus) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        auto* edit = Find<QLineEdit>(d, kEdit);
        QTest::keyClicks(edit, "ab");
        EXPECT_EQ(d.Item(kEdit).Text(), "ab");
        // One notification for each typed character. The text set by code further down does not
        // add to this.
        EXPECT_EQ(d.Count(Notify::EditChange, kEdit), 2);

        d.Item(kEdit).SetText("灯光1");
        EXPECT_TRUE(Until([&] { return edit->text() == QStringLiteral("灯光1"); }));

        // The event is sent by hand with its reason, so the test does not depend on a real change
        // of focus. A popup borrows the focus and gives it back, so this does not count as leaving
        // the edit.
        QFocusEvent dropList(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(edit, &dropList);
        EXPECT_EQ(d.Count(Notify::KillFocus, kEdit), 0);
        // The same event with the Tab key as its reason is a real leaving and is reported once.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &leave);
        EXPECT_EQ(d.Count(Notify::KillFocus, kEdit), 1);
    });
}

TEST(QtViewTest, TabSelectedByCodeSendsNothingAndTheUsersTabDoes) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        Control tab = d.Item(kTab);
        // Position -1 appends, so the tabs stand in the order given and index 2 is the last one.
        for (const char* text : {"场景编程", "声控编程", "关  于"}) tab.InsertString(-1, text);
        tab.SetCurSel(2);
        // The strip is a child of the control's widget, and it is the strip that takes the clicks
        // and knows the places of the tabs.
        auto* bar = qt::WidgetFor(d, kTab)->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(Until([&] { return bar->count() == 3 && bar->currentIndex() == 2; }));
        EXPECT_EQ(bar->tabText(2), QStringLiteral("关  于"));
        EXPECT_EQ(d.Count(Notify::TabSelChange, kTab), 0);
        // The strip has room for its tabs: the user reaches the first one.
        QWidget* window = qt::WidgetFor(d, 0);
        // Asks the window what lies at the middle of the first tab. If a sibling or the page area
        // covered it, a user could not click there even though an event sent straight to the strip
        // would work.
        EXPECT_EQ(window->childAt(bar->mapTo(window, bar->tabRect(0).center())), bar);

        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        EXPECT_EQ(d.Count(Notify::TabSelChange, kTab), 1);
        EXPECT_EQ(tab.CurSel(), 0);
        EXPECT_EQ(bar->currentIndex(), 0);
    });
}

TEST(QtViewTest, ListViewMirrorsRowsAndReportsTheUsersSelectionAndRightClick) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        Control list = d.Item(kList);
        list.InsertColumn(0, "序号", 40);
        list.InsertColumn(1, "灯具名称", 80);
        for (int i = 0; i < 3; ++i) {
            list.InsertItem(-1, std::to_string(i + 1));
            list.SetItemText(i, 1, "灯" + std::to_string(i + 1));
        }
        auto* tree = Find<QTreeWidget>(d, kList);
        // The last write made is the second column of the last row, so once it is shown the
        // earlier ones are there too.
        ASSERT_TRUE(Until(
            [&] { return tree->topLevelItemCount() == 3 && tree->topLevelItem(2)->text(1) == QStringLiteral("灯3"); }));
        EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("灯具名称"));
        EXPECT_EQ(tree->columnWidth(0), 40);

        const QRect row1 = tree->visualItemRect(tree->topLevelItem(1));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row1.center());
        EXPECT_EQ(list.SelectedRow(), 1);
        EXPECT_EQ(d.Count(Notify::ItemChanged, kList), 1);

        // A selection by code shows in the widget but sends nothing: the count is still the 1 from
        // the user's click.
        list.SelectRow(2);
        EXPECT_TRUE(Until([&] { return tree->topLevelItem(2)->isSelected(); }));
        EXPECT_EQ(d.Count(Notify::ItemChanged, kList), 1);

        const QPoint row0 = tree->visualItemRect(tree->topLevelItem(0)).center();
        // The place is given both in the viewport and on the screen, as a real event would. A
        // right click on row 0 selects that row as well as reporting, so a handler can act on the
        // selected row.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, row0, tree->viewport()->mapToGlobal(row0));
        QApplication::sendEvent(tree->viewport(), &rightClick);
        EXPECT_EQ(d.Count(Notify::RightClick, kList), 1);
        EXPECT_EQ(list.SelectedRow(), 0);
    });
}

TEST(QtViewTest, TreeItemsHangUnderTheirParentWithTheirPictureAndReportTheirOwnRow) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        Control tree = d.Item(kList);
        tree.SetImageList({kPictureId});
        // The return value is the item's row, which serves as the parent for the next ones. Rows
        // count through the whole tree in the order of insertion here: the root is 0 and its
        // children are 1 and 2.
        const int root = tree.InsertTreeItem("终端设备");
        tree.InsertTreeItem("01-A2-03-04-05-FF", root);
        tree.InsertTreeItem("01-A2-03-04-05-FE", root);
        auto* view = Find<QTreeWidget>(d, kList);
        ASSERT_TRUE(Until([&] {
            return view->topLevelItemCount() == 1 && view->topLevelItem(0)->childCount() == 2 &&
                   !view->topLevelItem(0)->icon(0).isNull();
        }));
        QTreeWidgetItem* second = view->topLevelItem(0)->child(1);
        EXPECT_EQ(second->text(0), QStringLiteral("01-A2-03-04-05-FE"));
        EXPECT_FALSE(second->icon(0).isNull());

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(second).center());
        // The second child reports 2, its row in the layer, and not 1, its place under the parent.
        EXPECT_EQ(tree.SelectedRow(), 2);
        tree.SelectRow(1);
        EXPECT_TRUE(Until([&] { return view->topLevelItem(0)->child(0)->isSelected(); }));
    });
}

TEST(QtViewTest, ListColumnsShowTheirAlignment) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        Control list = d.Item(kList);
        list.InsertColumn(0, "序号", 40, ColumnAlign::Center);
        list.InsertColumn(1, "灯具名称", 80);
        list.SetGridLines(true);
        list.InsertItem(-1, "1");
        list.SetItemText(0, 1, "灯1");
        auto* tree = Find<QTreeWidget>(d, kList);
        // The grid lines are drawn through a style sheet, so a sheet that is no longer empty shows
        // that they have arrived along with the row.
        ASSERT_TRUE(Until([&] { return tree->topLevelItemCount() == 1 && !tree->styleSheet().isEmpty(); }));
        EXPECT_EQ(tree->headerItem()->textAlignment(0), static_cast<int>(Qt::AlignCenter));
        EXPECT_EQ(tree->topLevelItem(0)->textAlignment(0), static_cast<int>(Qt::AlignCenter));
        // The column that was given no alignment is set to the left, and in the middle of the
        // row's height as the centred one is.
        EXPECT_EQ(tree->topLevelItem(0)->textAlignment(1), static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter));
    });
}

// --- the look of a control: font, cursor, ticks; what an edit takes ---------------------

TEST(QtViewTest, AControlsFontIsItsFaceElseAnInstalledFallbackElseTheDialogFont) {
    const QStringList installed = QFontDatabase::families();
    // The cases need two different installed faces: one to be asked for by name and one to serve
    // as the fallback.
    ASSERT_GE(installed.size(), 2);
    const std::string first = installed[0].toStdString(), second = installed[1].toStdString();
    const QString dialogFace = QApplication::font().family();
    struct Case {
        Font font;
        QString face;
    };
    // In turn: an installed face wins over its fallback, a missing face goes on through the
    // fallbacks to the first one installed, and with none installed the dialog font's face is
    // used. Size, weight, italic and underline are kept in all three.
    const Case cases[] = {
        {{second, {first}, 12, kFwBold, false, false}, installed[1]},
        {{"没有这种字体", {"也没有", first}, 12, kFwNormal, true, false}, installed[0]},
        {{"没有这种字体", {"也没有"}, 16, kFwBold, true, true}, dialogFace},
    };
    TestDialog dlg;
    dlg.Run([&](TestDialog& d) {
        auto* button = Find<QPushButton>(d, kButton);
        auto* other = Find<QLabel>(d, kStatus);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.font.face + " / " + c.face.toStdString());
            d.Item(kButton).SetFont(c.font);
            EXPECT_TRUE(Until([&] {
                const QFont f = button->font();
                return f.family() == c.face && f.pointSize() == c.font.pointSize && f.weight() == c.font.weight &&
                       f.italic() == c.font.italic && f.underline() == c.font.underline;
            })) << button->font().toString().toStdString();
            // The font belongs to the one control. A label beside it must keep the application's
            // font, which shows that the change did not go through the window.
            EXPECT_EQ(other->font(), QApplication::font());
        }
        // Clearing the font restores the dialog font as a whole, with its size and weight, after
        // the large bold underlined one of the last case.
        d.Item(kButton).SetFont(std::nullopt);
        EXPECT_TRUE(Until([&] { return button->font() == QApplication::font(); }));
    });
}

TEST(QtViewTest, AStaticWithACursorShowsItAndTakesTheMouse) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        auto* label = Find<QLabel>(d, kStatus);
        // A plain label lets the mouse through to what lies under it.
        EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
        d.Item(kStatus).SetCursor(kCursorHand);
        ASSERT_TRUE(Until([&] { return label->cursor().shape() == Qt::PointingHandCursor; }));
        EXPECT_FALSE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
        QWidget* window = qt::WidgetFor(d, 0);
        // childAt passes over widgets that are transparent to the mouse, so finding the label here
        // shows that it now takes the mouse and no longer its window.
        EXPECT_EQ(window->childAt(label->geometry().center()), label);

        d.Item(kStatus).SetCursor(kCursorDefault);
        ASSERT_TRUE(Until([&] { return label->testAttribute(Qt::WA_TransparentForMouseEvents); }));
        EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);

        auto* button = Find<QPushButton>(d, kButton);
        d.Item(kButton).SetCursor(kCursorArrow);
        // The shape of the cursor would be an arrow without this too. The attribute tells an arrow
        // that was set for the button from one it merely has by default.
        EXPECT_TRUE(Until([&] { return button->testAttribute(Qt::WA_SetCursor); }));
        EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
    });
}

TEST(QtViewTest, ALimitedEditRefusesWhatDoesNotFitButTakesAnyTextFromCode) {
    struct Case {
        // The limit counts either characters or bytes in GBK. In the last case a and b take one
        // byte each and 灯 takes two, which makes 4; 具 would need 6 of the 5 allowed and is refused
        // whole.
        int limit;
        LimitUnit unit;
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        {2, LimitUnit::Characters, QStringLiteral("A1F"), QStringLiteral("A1")},
        {2, LimitUnit::Characters, QStringLiteral("灯具名"), QStringLiteral("灯具")},
        {5, LimitUnit::GbkBytes, QStringLiteral("ab灯具"), QStringLiteral("ab灯")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TestDialog dlg;
        dlg.Run([&](TestDialog& d) {
            auto* edit = Find<QLineEdit>(d, kEdit);
            d.Item(kEdit).SetLimitText(c.limit, c.unit);
            // The widget refuses input through a validator, so typing may start once that is in
            // place.
            ASSERT_TRUE(Until([&] { return edit->validator() != nullptr; }));
            TypeIn(edit, c.typed);
            EXPECT_EQ(edit->text(), c.kept);
            EXPECT_EQ(d.Item(kEdit).Text(), FromQString(c.kept));
            // Counted in whole characters, not in UTF-16 units: each accepted one is reported and
            // a refused one is not. For ab灯 that is 3.
            EXPECT_EQ(d.Count(Notify::EditChange, kEdit), static_cast<int>(c.kept.toUcs4().size()));

            // Eight characters and 12 bytes in GBK, which is more than any of the limits. The
            // limit binds the user's typing and leaves the text from code uncut.
            d.Item(kEdit).SetText("1000灯具名称");
            EXPECT_TRUE(Until([&] { return edit->text() == QStringLiteral("1000灯具名称"); }));
        });
    }
}

TEST(QtViewTest, TheSliderShowsItsTickFrequency) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        auto* slider = Find<QSlider>(d, kSlider);
        EXPECT_EQ(slider->tickInterval(), 1);  // the framework's default
        d.Item(kSlider).SetRange(0, 10000);
        d.Item(kSlider).SetTicFreq(5);
        EXPECT_TRUE(Until([&] { return slider->tickInterval() == 5; }));
    });
}

// The window's own scroll bar: the user's actions reach OnVScroll, the bar
// shows the position the window's state holds, and the contents move by the
// offset code scrolled them by.
class ScrollingDialog : public TestDialog {
public:
    ScrollingDialog() : TestDialog(kScrollId) {}
    // Every action is recorded, but just the step down is acted on. The new position is taken from
    // the window's state and not from the thumb, and the contents go up by 10 pixels for one step,
    // a distance of the dialog's own choosing.
    void OnVScroll(ScrollCode code, int thumb) override {
        scrolls.emplace_back(code, thumb);
        if (code == ScrollCode::LineDown) {
            SetScrollPos(GetScrollInfo().pos + 1);
            ScrollWindow(-10);
        }
    }
    std::vector<std::pair<ScrollCode, int>> scrolls;
};

TEST(QtViewTest, TheWindowsScrollBarReportsTheUserAndMovesTheContentsByTheOffset) {
    ScrollingDialog dlg;
    dlg.Run([&](TestDialog& d) {
        d.SetScrollInfo({1, 100, 50, 1});
        QWidget* window = qt::WidgetFor(d, 0);
        ASSERT_NE(window, nullptr);
        auto* bar = window->findChild<QScrollBar*>();
        ASSERT_NE(bar, nullptr);
        // The range is 1 to 100 with a page of 50, so the last position that still shows a full
        // page is 100 - 50 + 1 = 51. That is the bar's maximum.
        ASSERT_TRUE(Until([&] { return bar->maximum() == 51 && bar->pageStep() == 50 && bar->value() == 1; }));
        QWidget* button = qt::WidgetFor(d, kButton);
        // Taken through the window, not as the button's own position, so the test holds however
        // the view moves the contents.
        const int top = button->mapTo(window, QPoint(0, 0)).y();
        EXPECT_GE(bar->geometry().left(), button->mapTo(window, QPoint(button->width(), 0)).x())
            << "the bar stands beside the controls";

        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // The contents move by the 10 pixels the handler scrolled, whatever the distance of 1 on
        // the bar.
        ASSERT_TRUE(Until([&] { return button->mapTo(window, QPoint(0, 0)).y() == top - 10; }));
        EXPECT_TRUE(Until([&] { return bar->value() == 2; }));
        EXPECT_EQ(d.GetScrollInfo().pos, 2);
        // A page step the dialog takes no notice of leaves the bar where the
        // state has it.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_TRUE(Until([&] { return bar->value() == 2; }));
    });
    // The thumb values are where the bar would have gone: from 1 to 2 for the line, and from 2 by
    // a page of 50 to 52 for the page, held at the maximum of 51. The state stayed at 2 for the
    // second one.
    EXPECT_EQ(dlg.scrolls,
              (std::vector<std::pair<ScrollCode, int>>{{ScrollCode::LineDown, 2}, {ScrollCode::PageDown, 51}}));
}

// --- the mouse ----------------------------------------------------------------------

// The point of a widget's local position in its window's client pixels.
Point InWindow(const QWidget* w, QPoint local) {
    // The controls used with this are direct children of the window, so one step to the parent is
    // enough. The point may lie outside the widget, as for a release beside a button.
    const QPoint p = w->mapToParent(local);
    return {p.x(), p.y()};
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = {}) {
    // Delivered straight to the given widget, without a search for what lies at the point. The
    // held buttons are those after the event: a press includes its own button, a release does not.
    QMouseEvent e(type, local, w->mapToGlobal(local), button, held, modifiers);
    QApplication::sendEvent(w, &e);
}

TEST(QtViewTest, AButtonsPressAndReleaseReachTheHooksAndOnlyAReleaseOnItClicks) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        auto* button = Find<QPushButton>(d, kButton);
        const QPoint middle = Center(button);

        QTest::mousePress(button, Qt::LeftButton, Qt::ShiftModifier, middle);
        ASSERT_FALSE(d.mouse.empty());
        EXPECT_EQ(d.mouse.back(),
                  (MouseMessage{MouseEvent::LeftDown, kButton, InWindow(button, middle), kMkLButton | kMkShift, true}));
        // The layer marks the button as holding the mouse from the press on. A box that opens
        // meanwhile takes it from there.
        EXPECT_TRUE(Snapshot(d, kButton)->hasMouse);
        EXPECT_TRUE(button->isDown());
        QTest::mouseRelease(button, Qt::LeftButton, {}, middle);
        EXPECT_EQ(d.mouse.back(), (MouseMessage{MouseEvent::LeftUp, kButton, InWindow(button, middle), 0, true}));
        EXPECT_EQ(d.Count(Notify::Clicked, kButton), 1);

        // Pressed, then let go beside it: no click.
        const QPoint beside(button->width() + 5, middle.y());
        QTest::mousePress(button, Qt::LeftButton, {}, middle);
        QTest::mouseRelease(button, Qt::LeftButton, {}, beside);
        // The release is still reported for the button, with a point outside it and marked as off,
        // because the press tied the mouse to that button.
        EXPECT_EQ(d.mouse.back(), (MouseMessage{MouseEvent::LeftUp, kButton, InWindow(button, beside), 0, false}));
        EXPECT_EQ(d.Count(Notify::Clicked, kButton), 1);
        EXPECT_FALSE(button->isDown());

        // The second press of a double-click, and moves over the button.
        SendMouse(button, QEvent::MouseButtonDblClick, middle, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(d.mouse.back().event, MouseEvent::LeftDoubleClick);
        SendMouse(button, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
        // The double click stands for the second press. Together with its release it is a click
        // like the others, after the one from the start of the test.
        EXPECT_EQ(d.Count(Notify::Clicked, kButton), 2);
        SendMouse(button, QEvent::MouseMove, middle, Qt::NoButton, Qt::RightButton, Qt::ControlModifier);
        EXPECT_EQ(d.mouse.back(),
                  (MouseMessage{MouseEvent::Move, kButton, InWindow(button, middle), kMkRButton | kMkControl, true}));

        // The keyboard still clicks, with no mouse message.
        const size_t messages = d.mouse.size();
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(d.Count(Notify::Clicked, kButton), 3);
        // Space clicks the button but leaves the list of mouse messages as long as it was, so a
        // hook on the mouse does not see clicks made by keyboard.
        EXPECT_EQ(d.mouse.size(), messages);
    });
}

// A box that opens while the button is held takes the mouse: the dialog
// hears MouseLost, the button goes up, and the release that follows clicks
// nothing.
TEST(QtViewTest, ABoxOpeningWhileAButtonIsHeldTakesTheMouse) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        auto* button = Find<QPushButton>(d, kButton);
        QTest::mousePress(button, Qt::LeftButton, {}, Center(button));
        ASSERT_TRUE(button->isDown());
        // Starts as true, so a box that was never looked at makes the test fail and not pass.
        bool downUnderTheBox = true;
        QElapsedTimer shown;
        Answerer user([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return false;
            // The time starts when the box is first seen, not when the test begins.
            if (!shown.isValid()) shown.start();
            // The button goes up while the box is on screen.
            downUnderTheBox = button->isDown();
            // Keeps the box open until the button is up, or for five seconds at most. Without the
            // limit a button that stays down would leave the modal box open for good.
            if (downUnderTheBox && shown.elapsed() < 5000) return false;
            box->button(QMessageBox::Ok)->click();
            return true;
        });
        MessageBox("串口已断开");
        EXPECT_FALSE(downUnderTheBox);
        EXPECT_EQ(d.Count(Notify::MouseLost, kButton), 1);
        // A move back over the button must not press it again, although the mouse button is still
        // held as far as the user is concerned.
        QTest::mouseMove(button, Center(button));
        EXPECT_FALSE(button->isDown());
        QTest::mouseRelease(button, Qt::LeftButton, {}, Center(button));
        // The release still reaches the hook as a message. It is the click that is withheld,
        // because the press had been lost.
        EXPECT_EQ(d.mouse.back().event, MouseEvent::LeftUp);
        EXPECT_EQ(d.Count(Notify::Clicked, kButton), 0);
    });
}

// A label with a cursor of its own takes the mouse: its presses and moves
// reach the hooks with the keys held, and it clicks nothing.
TEST(QtViewTest, ALabelThatTakesTheMouseReportsItsPressesAndMoves) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        auto* label = Find<QLabel>(d, kStatus);
        d.Item(kStatus).SetCursor(kCursorHand);
        // The label lets the mouse through until the cursor has arrived at the widget, so the
        // events wait for that.
        ASSERT_TRUE(Until([&] { return !label->testAttribute(Qt::WA_TransparentForMouseEvents); }));
        const QPoint inside(3, 2);
        SendMouse(label, QEvent::MouseMove, inside, Qt::NoButton, Qt::NoButton);
        QTest::mousePress(label, Qt::LeftButton, Qt::ControlModifier, inside);
        QTest::mouseRelease(label, Qt::LeftButton, {}, inside);
        const std::vector<MouseMessage> expected{
            {MouseEvent::Move, kStatus, InWindow(label, inside), 0, true},
            {MouseEvent::LeftDown, kStatus, InWindow(label, inside), kMkLButton | kMkControl, true},
            {MouseEvent::LeftUp, kStatus, InWindow(label, inside), 0, true},
        };
        // The whole list is compared, so an additional message or another order fails too. The two
        // moments after the press show the held button and key, then neither.
        EXPECT_EQ(d.mouse, expected);
        EXPECT_EQ(d.Count(Notify::Clicked, kStatus), 0);
    });
}

// Where no control takes the mouse (a label that reports no clicks lets it
// through) the window's own area gets it: its moves and left presses reach
// the hooks with id 0 and the window's handlers; the cursor a move handler
// sets shows on the window, a cursor resource from its picture and hot spot.
class AreaDialog : public TestDialog {
public:
    // The cursor is asked for anew at each move. A move on which it is not set brings the usual
    // one back, so the handler needs no branch for that.
    void OnMouseMove(unsigned, Point p) override {
        if (p.x < handBelowX) SetCursor(cursor);
    }
    void OnLButtonDown(unsigned keys, Point p) override { presses.emplace_back(keys, p); }

    int cursor = kCursorHand;
    // Starts at 0, so no point inside the window asks for the cursor until a test moves the
    // border.
    int handBelowX = 0;
    std::vector<std::pair<unsigned, Point>> presses;
};

TEST(QtViewTest, TheMouseOverAPlainLabelReachesItsWindowWhichSetsTheCursor) {
    AreaDialog dlg;
    dlg.Run([](TestDialog& base) {
        // Run passes the base class, but the object is the AreaDialog made above, so the cast is
        // good.
        auto& d = static_cast<AreaDialog&>(base);
        QWidget* window = qt::WidgetFor(d, 0);
        auto* label = Find<QLabel>(d, kStatus);
        ASSERT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
        const QPoint overLabel = label->geometry().center();
        // Ten pixels to the right of the label's middle. The point over the label is inside the
        // border, and the one 20 pixels further on is outside.
        d.handBelowX = overLabel.x() + 10;

        SendMouse(window, QEvent::MouseMove, overLabel, Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
        ASSERT_FALSE(d.mouse.empty());
        // Id 0 stands for the window itself. The point is in the window's own pixels, the same as
        // the sent one.
        EXPECT_EQ(d.mouse.back(), (MouseMessage{MouseEvent::Move, 0, {overLabel.x(), overLabel.y()}, kMkShift, true}));
        EXPECT_TRUE(Until([&] { return window->cursor().shape() == Qt::PointingHandCursor; }));
        SendMouse(window, QEvent::MouseButtonPress, overLabel, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        SendMouse(window, QEvent::MouseButtonRelease, overLabel, Qt::LeftButton, Qt::NoButton);
        ASSERT_EQ(d.presses.size(), 1u);
        EXPECT_EQ(d.presses[0].first, kMkLButton | kMkControl);
        EXPECT_EQ(d.presses[0].second, (Point{overLabel.x(), overLabel.y()}));
        // A right press is no left press.
        SendMouse(window, QEvent::MouseButtonPress, overLabel, Qt::RightButton, Qt::RightButton);
        EXPECT_EQ(d.presses.size(), 1u);

        // Beyond the handler's place the window's usual cursor is back.
        SendMouse(window, QEvent::MouseMove, overLabel + QPoint(20, 0), Qt::NoButton, Qt::NoButton);
        EXPECT_TRUE(Until([&] { return window->cursor().shape() == Qt::ArrowCursor; }));

        // A button takes the mouse itself: the window's area hears nothing.
        const size_t messages = d.mouse.size();
        auto* button = Find<QPushButton>(d, kButton);
        // Sent to the window but at the button's place, as a press the button let through would
        // come. It is not taken for one on the free area: neither the handler nor the hook hears
        // of it.
        SendMouse(window, QEvent::MouseButtonPress, button->geometry().center(), Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(d.presses.size(), 1u);
        EXPECT_EQ(d.mouse.size(), messages);

        d.cursor = kCursorResourceId;
        SendMouse(window, QEvent::MouseMove, overLabel, Qt::NoButton, Qt::NoButton);
        ASSERT_TRUE(Until([&] { return window->cursor().shape() == Qt::BitmapCursor; }));
        // The hot spot comes with the picture from the cursor provider set in main, and it has to
        // be kept for the point of the cursor to be where the user clicks.
        EXPECT_EQ(window->cursor().hotSpot(), QPoint(5, 1));
        EXPECT_FALSE(window->cursor().pixmap().isNull());

        // Straight onto a button, which would show the window's cursor: the
        // usual one is back.
        SendMouse(button, QEvent::MouseMove, Center(button), Qt::NoButton, Qt::NoButton);
        // The window gets no more moves once the mouse is on the button, so the reset has to come
        // from the button's move. A button without a cursor of its own would otherwise show the
        // bitmap.
        EXPECT_TRUE(Until([&] { return window->cursor().shape() == Qt::ArrowCursor; }));
        EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
    });
}

// A window with a sizing border and a maximise box: the user may resize it,
// and its controls keep their places and sizes from the template. Its
// browser shows its address as a link.
TEST(QtViewTest, AResizableWindowKeepsItsControlsAndItsBrowserShowsALink) {
    TestDialog dlg(kResizableId);
    dlg.Run([](TestDialog& d) {
        QWidget* window = qt::WidgetFor(d, 0);
        EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        // Equal limits are how a Qt window is held to one size.
        EXPECT_NE(window->minimumSize(), window->maximumSize()) << "not of a fixed size";
        auto* browser = Find<QLabel>(d, kBrowser);
        ASSERT_NE(browser, nullptr);
        const QRect place = browser->geometry();
        EXPECT_EQ(place.size(), window->size());
        // A change of the size as a user would make it, and past the template's. The browser must
        // keep its place although it filled the window before.
        window->resize(window->width() + 120, window->height() + 80);
        EXPECT_TRUE(Until([&] { return window->size() == place.size() + QSize(120, 80); }));
        EXPECT_EQ(browser->geometry(), place);
        // A refresh of the window leaves the user's size.
        d.SetWindowText("可调窗口");
        // The new title proves that a refresh has run. Checking the size after it shows that the
        // refresh did not put the template's size back.
        ASSERT_TRUE(Until([&] { return window->windowTitle() == QStringLiteral("可调窗口"); }));
        EXPECT_EQ(window->size(), place.size() + QSize(120, 80));

        // Set as text: a Navigate here would hand it to the desktop.
        d.Item(kBrowser).SetText("https://share.example/s/a&b");
        ASSERT_TRUE(Until([&] { return browser->text().contains(QStringLiteral("href")); }));
        // In the link's markup the ampersand has to be escaped, while the accessible name is plain
        // text and carries the address as it was set.
        EXPECT_TRUE(browser->text().contains(QStringLiteral("https://share.example/s/a&amp;b")));
        EXPECT_EQ(browser->accessibleName(), QStringLiteral("https://share.example/s/a&b"));
    });
}

// --- keys, close, system menu, timers -----------------------------------------------

TEST(QtViewTest, KeysReachThePageAndWindowHooksOnceAndEscapeCancels) {
    TestDialog page(kPageId);
    TestDialog dlg;
    // Lets the window take Enter, so that the focused button of the page gets no press from it.
    dlg.swallowEnter = true;
    const int result = dlg.Run([&](TestDialog& d) {
        ASSERT_TRUE(page.CreateChild(d, kTab));
        page.MoveWindow({4, 25, 200, 100});
        page.ShowWindow(true);
        // The page's widgets come with its first showing.
        QPushButton* button = nullptr;
        ASSERT_TRUE(Until([&] {
            button = Find<QPushButton>(page, kPageButton);
            return button && button->isVisible();
        }));

        // The button leaves F5 alone and Qt hands it on to the parents; the
        // hooks still see it once each.
        QTest::keyClick(button, Qt::Key_F5);
        // Compared as a whole list, so a key seen again on its way up through the parents would
        // fail. 0x74 is the virtual key code of F5.
        EXPECT_EQ(page.keys, std::vector<int>{0x74});
        EXPECT_EQ(d.keys, std::vector<int>{0x74});

        QTest::keyClick(button, Qt::Key_Return);  // taken by the window's hook
        // Enter reached the window's hook too. There it is taken, which ends its way.
        EXPECT_EQ(d.keys.back(), kKeyEnter);
        EXPECT_EQ(d.Count(Notify::Clicked, kPageButton), 0);

        QTest::keyClick(button, Qt::Key_Escape);  // IDCANCEL ends the run
    });
    // Escape ended the run inside the body. The EndDialog(IDOK) that follows every body came after
    // that and did not change the result.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.keys.back(), kKeyEscape);
}

TEST(QtViewTest, PunctuationKeysReachTheHookAsTheirKeysWithOrWithoutShiftAndFocusIsTold) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        auto* edit = Find<QLineEdit>(d, kEdit);
        ASSERT_TRUE(Until([&] { return edit->isVisible(); }));
        edit->setFocus();
        // The layer learns of the focus from the widget, and its hooks depend on that knowledge.
        EXPECT_TRUE(Until([&] { return d.GetFocus() == kEdit; }));
        struct Case {
            // Qt names the key by the character it produces, so Shift turns the semicolon key into
            // a colon. The hook must get the same virtual key for both, as it stands for the key
            // and not for the character.
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            int virtualKey;
        };
        const Case cases[] = {
            {Qt::Key_Semicolon, Qt::NoModifier, kKeyOemSemicolon},
            {Qt::Key_Colon, Qt::ShiftModifier, kKeyOemSemicolon},
            {Qt::Key_Comma, Qt::NoModifier, kKeyOemComma},
            {Qt::Key_Less, Qt::ShiftModifier, kKeyOemComma},
            {Qt::Key_Slash, Qt::NoModifier, kKeyOemSlash},
            {Qt::Key_Question, Qt::ShiftModifier, kKeyOemSlash},
            {Qt::Key_BraceRight, Qt::ShiftModifier, kKeyOemCloseBracket},
            {Qt::Key_QuoteDbl, Qt::ShiftModifier, kKeyOemQuote},
        };
        for (const Case& c : cases) {
            // Emptied for each case, so the first entry is from this key and not from the one
            // before.
            d.keys.clear();
            QTest::keyClick(edit, c.key, c.mods);
            ASSERT_FALSE(d.keys.empty()) << c.virtualKey;
            EXPECT_EQ(d.keys.front(), c.virtualKey);
        }
    });
}

TEST(QtViewTest, TheTitleBarCloseAsksTheDialogAndClosesOnlyWhenItEnds) {
    TestDialog dlg;
    dlg.closeEnds = false;
    const int result = dlg.Run([](TestDialog& d) {
        QWidget* window = qt::WidgetFor(d, 0);
        // close() answers false because the dialog did not end. The widget must not close by
        // itself, or the modal run would go on without a window.
        EXPECT_FALSE(window->close());
        EXPECT_EQ(d.closeRequests, 1);
        EXPECT_TRUE(window->isVisible());
        d.closeEnds = true;
        window->close();
    });
    EXPECT_EQ(result, IDCANCEL);
    // Two requests, one refused and one accepted. The closing that follows from the end of the run
    // does not ask again.
    EXPECT_EQ(dlg.closeRequests, 2);
}

TEST(QtViewTest, TheWindowMenuCarriesTheSystemMenuItems) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        d.AppendSystemMenuSeparator();
        d.AppendSystemMenuItem(16, "关于 测试(&A)...");
        QStringList shown;
        // The menu runs its own loop inside the sending of the right click, so the answer has to
        // be prepared beforehand and given from within that loop.
        Answerer user([&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return false;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) {
                    shown << a->text();
                    // Makes the item the active one, so the Return key below triggers it as it
                    // would for a user who had moved onto it.
                    menu->setActiveAction(a);
                }
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        });
        QWidget* window = qt::WidgetFor(d, 0);
        // Two pixels from the lower right corner, where the template has no control. A right click
        // on a control would go to that control first.
        const QPoint empty(window->width() - 2, window->height() - 2);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, empty, window->mapToGlobal(empty));
        QApplication::sendEvent(window, &rightClick);
        EXPECT_TRUE(user.Done());
        EXPECT_EQ(shown, QStringList{QStringLiteral("关于 测试(&A)...")});
        // The number given when the item was appended comes back as the command, once.
        EXPECT_EQ(d.sysCommands, std::vector<int>{16});
    });
}

TEST(QtViewTest, ATimerTicksIntoOnTimer) {
    TestDialog dlg;
    dlg.Run([](TestDialog& d) {
        d.SetTimer(7, 10);
        // Three ticks and not one, so a timer that fires a single time does not pass.
        EXPECT_TRUE(Until([&] { return d.timerTicks >= 3; }));
        d.KillTimer(7);
    });
}

// --- boxes and file dialogs ---------------------------------------------------------

TEST(QtViewTest, MessageBoxesShowTheFlagsButtonsAndIconAndReturnTheAnswer) {
    struct Case {
        unsigned flags;
        // The buttons and the icon that the flags should give, then the button pressed and the
        // answer for it. The answer is the framework's number, not Qt's value for the button.
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;
        int answer;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No, IDNO},
        {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning, QMessageBox::Cancel,
         IDCANCEL},
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, IDOK},
        {MB_YESNOCANCEL | MB_ICONERROR, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Critical,
         QMessageBox::Yes, IDYES},
        {MB_RETRYCANCEL, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::NoIcon, QMessageBox::Retry, IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        QString title, text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The box blocks the call that opens it, so it is inspected from the answerer while it is
        // open. What is to be checked is copied out, since the box is gone when the call returns.
        Answerer user([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return false;
            title = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
            icon = box->icon();
            box->button(c.press)->click();
            return true;
        });
        EXPECT_EQ(MessageBox("是否确定退出？", "警告！", c.flags), c.answer);
        EXPECT_EQ(title, QStringLiteral("警告！"));
        EXPECT_EQ(text, QStringLiteral("是否确定退出？"));
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(icon, c.icon);
    }
}

TEST(QtViewTest, ABoxAskedFromAnotherThreadShowsOnTheGuiThreadAndBlocksTheAsker) {
    // No caption is passed with the box below, so it should take this title.
    SetApplicationTitle("测试程序");
    QString title;
    bool shownOnGuiThread = false;
    Answerer user([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return false;
        title = box->windowTitle();
        shownOnGuiThread = IsGuiThread();
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    // Shared by the two threads. 0 means no answer yet, which works because the expected IDOK is
    // not 0.
    std::atomic<int> answer{0};
    std::thread watch([&] { answer = MessageBox("串口打开失败！"); });
    // The GUI thread has to keep handling events here, since it is the one that shows the box.
    // Joining first would block both threads for good: the asker waiting for the answer, and this
    // thread for the asker.
    EXPECT_TRUE(Until([&] { return answer.load() != 0; }));
    watch.join();
    EXPECT_EQ(answer.load(), IDOK);
    EXPECT_EQ(title, QStringLiteral("测试程序"));
    EXPECT_TRUE(shownOnGuiThread);
}

TEST(QtViewTest, FileFiltersConvertFromTheFrameworkForm) {
    // The framework's form is pairs of description and pattern, divided by bars. In Qt's form the
    // patterns stand in brackets divided by blanks, and *.* becomes * so that names without a dot
    // match. A description that has no brackets gets them added, and one without a pattern is left
    // out altogether.
    const std::pair<std::string_view, QStringList> cases[] = {
        {"配置文件(*.kvr)|*.kvr||", {QStringLiteral("配置文件(*.kvr)")}},
        {"图片(*.jpg;*.gif)|*.jpg;*.gif|所有文件(*.*)|*.*||",
         {QStringLiteral("图片(*.jpg *.gif)"), QStringLiteral("所有文件(*)")}},
        {"效果灯数据|*.dat|", {QStringLiteral("效果灯数据(*.dat)")}},
        {"", {}},
        {"只有描述", {}},
    };
    for (const auto& [framework, qt] : cases) EXPECT_EQ(qt::ToQtNameFilters(framework), qt) << framework;
}

TEST(QtViewTest, TheSaveDialogOffersTheFilterAndAddsTheDefaultExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList filters;
    bool saving = false;
    Answerer user([&] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!fd) return false;
        filters = fd->nameFilters();
        saving = fd->acceptMode() == QFileDialog::AcceptSave;
        // As the user typing the name into the dialog's name field: once the
        // shown dialog's field has the focus, selectFile leaves its text alone.
        auto* name = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The name field may not be there at the first look. Answering false brings another try.
        if (!name) return false;
        fd->setDirectory(dir.path());
        name->setText(QStringLiteral("备份"));
        // QFileDialog makes accept protected, while QDialog has it public. The cast reaches the
        // same virtual function, so the dialog's own handling of the name still runs.
        static_cast<QDialog*>(fd)->accept();  // as the user pressing Save
        return true;
    });
    FileDialogRequest req;
    req.open = false;
    req.defaultExt = "kvr";
    // The name offered at first. It is overwritten in the field, so the result must carry 备份 and
    // not this.
    req.defaultName = "config";
    req.filter = "配置文件(*.kvr)|*.kvr||";
    req.flags = OFN_OVERWRITEPROMPT;
    const auto paths = FileDialog(req);
    ASSERT_TRUE(paths.has_value());
    ASSERT_EQ(paths->size(), 1u);
    // The typed name has no extension, so the default one is added, without a dot in the request
    // but with one in the path.
    EXPECT_EQ(QString::fromStdString(paths->front()), dir.filePath(QStringLiteral("备份.kvr")));
    EXPECT_EQ(filters, QStringList{QStringLiteral("配置文件(*.kvr)")});
    EXPECT_TRUE(saving);
}

TEST(QtViewTest, TheScreenshotOptionSavesTheFirstWindowShown) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("main.png"));
    ::setenv("VELMORA_SCREENSHOT", path.toLocal8Bit().constData(), 1);
    ::setenv("VELMORA_SCREENSHOT_DELAY", "0", 1);
    TestDialog dlg;
    dlg.Run([&](TestDialog& d) {
        const QWidget* window = qt::WidgetFor(d, 0);
        // The file can exist before it is completely written. Trying to load it waits for a
        // picture that can be read.
        EXPECT_TRUE(Until([&] { return !QImage(path).isNull(); }));
        // A grab of the window is in device pixels, so the window's size is multiplied by the
        // screen's pixel ratio.
        EXPECT_EQ(QImage(path).size(), window->size() * window->devicePixelRatio());
    });
    ::unsetenv("VELMORA_SCREENSHOT");
    ::unsetenv("VELMORA_SCREENSHOT_DELAY");
}

std::vector<uint8_t> RedSquarePng() {
    // Made in memory, so the tests need no picture file. The image provider and the cursor
    // provider both hand it out as encoded bytes, the way they would a resource.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The application object has to exist before any widget or font is used, and it lives until
    // the tests have run.
    ui::qt::TestApp app;
    // The templates are registered by id before the tests, since a TestDialog is given nothing but
    // the number of its template.
    ui::RegisterTemplate(kMain);
    ui::RegisterTemplate(kPage);
    ui::RegisterTemplate(kResizable);
    ui::RegisterTemplate(kScrolled);
    ui::RegisterTemplate(kLogWindow);
    const std::vector<uint8_t> picture = RedSquarePng();
    // One pixel, black in the first frame and white in the second, looping.
    const std::vector<uint8_t> twoFrames{
        'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,
        0xFF, 0xFF, 0x21, 0xFF, 0x0B, 'N',  'E',  'T',  'S',  'C',  'A',  'P',  'E',  '2',  '.',  '0',  0x03,
        0x01, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00,
        0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x4C, 0x01, 0x00, 0x3B};
    // The bytes are copied into the provider, so it does not depend on the local variables. An
    // unknown id gets an empty vector.
    ui::qt::SetPictureProvider([picture, twoFrames](int id) {
        if (id == kTwoFramePictureId) return twoFrames;
        return id == kPictureId ? picture : std::vector<uint8_t>{};
    });
    ui::qt::SetCursorProvider([picture](int id) {
        // The hot spot is given with the picture: 5 across and 1 down, as the cursor test expects.
        // Any other id gets an image without data.
        return id == kCursorResourceId ? ui::qt::CursorImage{picture, 5, 1} : ui::qt::CursorImage{};
    });
    return RUN_ALL_TESTS();
}
