// The list edited in place on the real view (offscreen): a double click on a
// cell puts the edit over that cell with the focus and the caret after its
// text; typed text goes on the end, and the cell keeps it once the focus
// moves away.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <string>

#include "platform/qt/QtApp.h"
#include "platform/qt/QtTesting.h"
#include "platform/ui/Ui.h"
#include "tests/app/EditListDialog.h"
#include "tests/qt/Step.h"

namespace {

using Step = qt_test::Step<20>;

TEST(EditListViewTest, TheEditGoesOverTheDoubleClickedCellAndItsTextIntoTheCell) {
    apptest::RegisterEditListTemplate();
    apptest::EditListDialog dlg;
    enum class Stage { DoubleClick, Editing, Left, Done } stage = Stage::DoubleClick;
    std::string cellAtEnd;
    QRect cellRect;
    QElapsedTimer waited;
    waited.start();
    Step steps([&] {
        if (waited.elapsed() > 30000) {  // a stage never came: end, and fail below
            dlg.EndDialog(ui::IDCANCEL);
            return true;
        }
        auto* window = ui::qt::WidgetFor(dlg, 0);
        auto* tree = qobject_cast<QTreeWidget*>(ui::qt::WidgetFor(dlg, apptest::kEditList));
        auto* editor = qobject_cast<QLineEdit*>(ui::qt::WidgetFor(dlg, CListCtrlEdit::kId));
        if (!window || !window->isVisible() || !tree || tree->topLevelItemCount() < 3) return false;
        switch (stage) {
            case Stage::DoubleClick: {
                const QRect cell = tree->visualRect(tree->model()->index(1, 1));
                cellRect = QRect(tree->viewport()->mapTo(window, cell.topLeft()), cell.size());
                QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
                stage = Stage::Editing;
                return false;
            }
            case Stage::Editing:
                if (!editor || !editor->isVisible() || !editor->hasFocus()) return false;
                EXPECT_EQ(editor->geometry(), cellRect);
                EXPECT_EQ(editor->text().toStdString(), "摇头灯");
                QTest::keyClicks(editor, "X");
                tree->setFocus(Qt::MouseFocusReason);
                stage = Stage::Left;
                return false;
            case Stage::Left:
                if (editor && editor->isVisible()) return false;
                cellAtEnd = dlg.Item(apptest::kEditList).ItemText(1, 1);
                stage = Stage::Done;
                dlg.EndDialog(ui::IDOK);
                return true;
            case Stage::Done:
                return true;
        }
        return true;
    });
    dlg.DoModal();
    EXPECT_EQ(stage, Stage::Done);
    EXPECT_EQ(cellAtEnd, "摇头灯X");
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    ui::qt::TestApp app;
    return RUN_ALL_TESTS();
}
