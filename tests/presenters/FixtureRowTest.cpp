// The rows of the fixture list on the global-settings tab, filled from the
// fixture entries the controller has sent so far.
#include <mutex>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "link/ControllerState.h"
#include "presenters/LightFunction.h"
#include "replies/FixtureLibrary.h"
#include "settings/CStaticSetDialog.h"
#include "tests/presenters/PresenterFixture.h"

namespace presenters_test {
namespace {

// Rows get their texts in two ways here: SetFixtureRowTexts(row) looks the row up in the three
// global arrays, while SetFixtureRowValues and the four-argument SetFixtureRowTexts are handed
// what to show.
class FixtureRows : public PresenterTest {
protected:
    // The list as the tab switch makes it: 30 numbered rows.
    static ui::Control FreshList() {
        ui::Control list = g_StaticSetDlg.Item(kFixtureList);
        // Emptied before numbering, so column 0 holds row + 1 whatever the page put there on
        // opening.
        list.DeleteAllItems();
        for (int i = 1; i <= 30; ++i) list.InsertItem(-1, std::to_string(i));
        return list;
    }

    static std::vector<std::string> Row(const ui::Control& list, int row) {
        return {list.ItemText(row, 0), list.ItemText(row, 1), list.ItemText(row, 2), list.ItemText(row, 3)};
    }
};

TEST_F(FixtureRows, EntriesNotReceivedShowBlanks) {
    // The read stopped after page 4, and page 3's reply never came: the
    // entries are stored by page, with a gap for page 3.
    {
        // The inner block ends the lock before the window opens, so no row is filled with the
        // mutex held.
        std::lock_guard lock(g_FixtureArraysMutex);
        // Two kinds of missing entry are set up: row 2 has an empty element, rows 4 to 29 have no
        // element at all. Both must end up blank.
        g_FixtureNames = {"灯具01", "摇头灯", "", "激光灯"};
        g_FixtureStartAddresses = {"1", "21", "", "0"};
        g_FixtureChannelCounts = {"20", "16", "", "6"};
    }
    WithMainWindow([&] {
        ui::Control list = FreshList();
        // Row() reads columns 0 to 3, so with fewer columns the rest of the lambda is skipped.
        ASSERT_GE(list.ColumnCount(), 4);
        for (int row = 0; row < 30; ++row) g_LightFunction.SetFixtureRowTexts(row);

        EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"1", "灯具01", "1", "20"}));
        EXPECT_EQ(Row(list, 1), (std::vector<std::string>{"2", "摇头灯", "21", "16"}));
        EXPECT_EQ(Row(list, 2), (std::vector<std::string>{"3", "", "", ""}));
        // A received "0" is a value and is shown; blank is kept for entries that did not arrive.
        EXPECT_EQ(Row(list, 3), (std::vector<std::string>{"4", "激光灯", "0", "6"}));
        for (int row = 4; row < 30; ++row) {
            EXPECT_EQ(Row(list, row), (std::vector<std::string>{std::to_string(row + 1), "", "", ""})) << "row " << row;
        }
        EXPECT_EQ(list.ItemCount(), 30);
    });
}

TEST_F(FixtureRows, ReceivedValuesShowAsDecimalText) {
    WithMainWindow([&] {
        ui::Control list = FreshList();
        struct Case {
            int row;
            const char* name;
            // Streamed as they are, uint8_t values would come out as characters, so the expected
            // texts pin the decimal form: 255 gives "255".
            uint8_t start, count;
            std::vector<std::string> shown;
        };
        const Case cases[] = {
            {0, "灯具01", 1, 20, {"1", "灯具01", "1", "20"}},
            {29, "摇头灯", 255, 0, {"30", "摇头灯", "255", "0"}},
            {7, "", 0, 255, {"8", "", "0", "255"}},
        };
        for (const Case& c : cases) {
            g_LightFunction.SetFixtureRowValues(c.row, c.name, c.start, c.count);
            EXPECT_EQ(Row(list, c.row), c.shown) << "row " << c.row;
            // The row written is scrolled into view, as a read fills the list.
            EXPECT_EQ(list.EnsuredRow(), c.row);
        }
        // The last case wrote row 7, so a scroll caused by the rejected rows -1 and 30 would show
        // as a change from 7.
        const int lastShown = list.EnsuredRow();
        for (int row : {-1, 30}) g_LightFunction.SetFixtureRowValues(row, "灯具", 1, 20);
        EXPECT_EQ(list.ItemCount(), 30);
        EXPECT_EQ(list.EnsuredRow(), lastShown);
    });
}

TEST_F(FixtureRows, BlanksReplaceTheTextsOfAnEarlierController) {
    WithMainWindow([&] {
        ui::Control list = FreshList();
        g_LightFunction.SetFixtureRowTexts(4, "旧灯具", "81", "20");
        EXPECT_EQ(Row(list, 4), (std::vector<std::string>{"5", "旧灯具", "81", "20"}));
        // One name is left, so index 4 lies past the end and the old texts must be overwritten,
        // not kept.
        g_FixtureNames = {"灯具01"};
        g_LightFunction.SetFixtureRowTexts(4);
        EXPECT_EQ(Row(list, 4), (std::vector<std::string>{"5", "", "", ""}));
    });
}

TEST_F(FixtureRows, RowsOutsideTheListChangeNothing) {
    // With 40 entries for 30 rows, rows 30 and 35 do have stored data, so the limit has to come
    // from the list and not from the array size.
    g_FixtureNames.assign(40, "灯具");
    g_FixtureStartAddresses.assign(40, "1");
    g_FixtureChannelCounts.assign(40, "20");
    WithMainWindow([&] {
        ui::Control list = FreshList();
        for (int row : {-1, 30, 35, 1000}) g_LightFunction.SetFixtureRowTexts(row);
        EXPECT_EQ(list.ItemCount(), 30);
        // Catches an index that is clamped to the first or last row instead of being dropped.
        for (int row = 0; row < 30; ++row) EXPECT_EQ(list.ItemText(row, 1), "") << "row " << row;
    });
}

}  // namespace
}  // namespace presenters_test
