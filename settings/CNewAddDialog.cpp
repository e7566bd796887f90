#include "settings/CNewAddDialog.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "link/FixtureFrames.h"
#include "link/TransferState.h"
#include "platform/ui/Ui.h"
#include "resources/ResourceIds.h"
#include "settings/CStaticSetDialog.h"
#include "settings/TypedNumber.h"

namespace {

constexpr std::string_view kIllegalText = "不能包含非法字符";
constexpr std::string_view kIllegalCaption = "警告";
constexpr uint8_t kPageInUse = 0x01;

// The list's columns the editor starts from.
constexpr int kNameColumn = 1;
constexpr int kStartColumn = 2;
constexpr int kCountColumn = 3;

struct NumberRule {
    int edit;
    int highest;
    std::string_view refusal;
    std::string_view reset;
};
constexpr NumberRule kStartAddressRule{CNewAddDialog::kStartAddressEdit, CNewAddDialog::kHighestStartAddress,
                                       "起始地址不得超过200", "1"};
constexpr NumberRule kChannelCountRule{CNewAddDialog::kChannelCountEdit, CNewAddDialog::kMostChannels,
                                       "占用通道数不得超过20", "20"};

// The number in the edit, when it is one within the rule's range.
std::optional<int> NumberWithin(const ui::Dialog& dlg, const NumberRule& rule) {
    const std::optional<int> n = settings::ParseTypedNumber(dlg.Item(rule.edit).Text());
    if (!n || *n > rule.highest) return std::nullopt;
    return n;
}

// A number over the range is refused as it is typed: the user is told and
// the edit goes back to the rule's value (which fires this check again, and
// passes).
void Check(ui::Dialog& dlg, const NumberRule& rule) {
    if (NumberWithin(dlg, rule)) return;
    ui::MessageBox(rule.refusal, "提示");
    dlg.Item(rule.edit).SetText(rule.reset);
}

}  // namespace

const ui::Dialog::Entry<CNewAddDialog> CNewAddDialog::kMessageMap[] = {
    {ui::Notify::EditChange, kStartAddressEdit, &CNewAddDialog::OnStartAddressChange},
    {ui::Notify::EditChange, kChannelCountEdit, &CNewAddDialog::OnChannelCountChange},
};

CNewAddDialog::CNewAddDialog() : ui::Dialog(resources::kNewAddDialog) { UseMessageMap<CNewAddDialog>(kMessageMap); }

bool CNewAddDialog::OnInitDialog() {
    // The name goes to the controller in a field of 16 GBK bytes.
    Item(kNameEdit).SetLimitText(kEditLimit, ui::LimitUnit::GbkBytes);
    Item(kStartAddressEdit).SetLimitText(kEditLimit);
    Item(kChannelCountEdit).SetLimitText(kEditLimit);
    const ui::Control list = g_StaticSetDlg.Item(CStaticSetDialog::kFixtureList);
    const int row = list.SelectedRow();
    Item(kNameEdit).SetText(list.ItemText(row, kNameColumn));
    Item(kStartAddressEdit).SetText(list.ItemText(row, kStartColumn));
    Item(kChannelCountEdit).SetText(list.ItemText(row, kCountColumn));
    return true;
}

bool CNewAddDialog::PreTranslateKey(int key) {
    if (std::find(kRefusedKeys.begin(), kRefusedKeys.end(), key) == kRefusedKeys.end()) return false;
    ui::MessageBox(kIllegalText, kIllegalCaption);
    return true;
}

void CNewAddDialog::OnOK() {
    const std::optional<int> start = NumberWithin(*this, kStartAddressRule);
    const std::optional<int> count = NumberWithin(*this, kChannelCountRule);
    if (!start || !count) return;
    // A name with no GBK form, or one too long for its field, is refused
    // like a typed punctuation key, and nothing is sent.
    if (!fixtures::SendFixtureRecord(g_FixtureRow + 1, kPageInUse, static_cast<uint8_t>(*start),
                                     static_cast<uint8_t>(*count), Item(kNameEdit).Text())) {
        ui::MessageBox(kIllegalText, kIllegalCaption);
        return;
    }
    EndDialog(ui::IDOK);
}

void CNewAddDialog::OnStartAddressChange() { Check(*this, kStartAddressRule); }

void CNewAddDialog::OnChannelCountChange() { Check(*this, kChannelCountRule); }
