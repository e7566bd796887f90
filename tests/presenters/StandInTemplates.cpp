/*
 * Builds a dialog template from runs of control ids, each run with its own kind and starting text,
 * and registers it when no real template with controls exists. Rows collect per dialog over
 * several calls, and an id already present keeps its first kind and text.
 */
#include "tests/presenters/StandInTemplates.h"

#include <algorithm>
#include <map>
#include <vector>

namespace presenters_test {

namespace {

// Never freed: a registered template points into them for the rest of the
// program.
std::map<int, std::vector<ui::ControlTemplate>>& Rows() {
    static auto* rows = new std::map<int, std::vector<ui::ControlTemplate>>;
    return *rows;
}

}  // namespace

void UseTypedStandInUnlessReal(int dialogId, std::initializer_list<StandInControls> runs) {
    auto& all = Rows();
    const ui::DialogTemplate* registered = ui::FindTemplate(dialogId);
    if (registered != nullptr && !registered->controls.empty() && all.count(dialogId) == 0) return;

    std::vector<ui::ControlTemplate>& rows = all[dialogId];
    for (const StandInControls& run : runs) {
        for (int id : run.ids) {
            const bool known =
                std::any_of(rows.begin(), rows.end(), [id](const ui::ControlTemplate& c) { return c.id == id; });
            if (known) continue;
            const int n = static_cast<int>(rows.size());
            // A grid of 20 columns: n = 21 lands in column 1 of row 1, at x = 32 and y = 20.
            rows.push_back({run.kind, id, run.text, 4 + (n % 20) * 28, 4 + (n / 20) * 16, 26, 12});
        }
    }
    ui::RegisterTemplate({dialogId, 600, 420, "", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu, rows});
}

}  // namespace presenters_test
