#include "scenes/Dialog1.h"

#include "resources/ResourceIds.h"

namespace {

// The name labels of the first row, "开机" to "商务", which start greyed.
constexpr int kFirstRowLabels[] = {1824, 1825, 1826, 1827, 1828, 1829};

}  // namespace

Dialog1::Dialog1() : ui::Dialog(resources::kSceneTabDialog) {}

bool Dialog1::OnInitDialog() {
    // The members start empty, so this clears the template's "00".
    UpdateData(false);
    for (int id : kFirstRowLabels) Item(id).Enable(false);
    Item(kProgramModeRadio).SetCheck(1);
    return true;
}

bool Dialog1::PreTranslateKey(int key) { return key == ui::kKeyEnter || key == ui::kKeyEscape; }

void Dialog1::UpdateData(bool saveAndValidate) {
    if (saveAndValidate) {
        m_StatusNumberText = Item(kStatusNumberStatic).Text();
        m_CurrentSceneText = Item(kCurrentSceneStatic).Text();
    } else {
        Item(kStatusNumberStatic).SetText(m_StatusNumberText);
        Item(kCurrentSceneStatic).SetText(m_CurrentSceneText);
    }
}
