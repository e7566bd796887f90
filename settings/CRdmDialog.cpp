/*
 * Turns choices in the fixture dialog into RDM requests. A selected tree row is parsed into a UID,
 * and the device information request sent for it leaves that UID in the shared RDM frame. The
 * later requests from here and from the settings dialog carry no UID of their own, so they go to
 * that same fixture. The start address is edited with a single button that first unlocks the field
 * and then sends it.
 */
#include "settings/CRdmDialog.h"

#include <array>
#include <cstdint>

#include "platform/ui/Ui.h"
#include "resources/ResourceIds.h"
#include "settings/CPreviewDialog.h"
#include "settings/CRdmLightSetDialog.h"
#include "settings/TypedNumber.h"

namespace {

constexpr std::string_view kEditCaption = "编辑";
constexpr std::string_view kWriteCaption = "写入";
constexpr std::string_view kStartAddressRange = "起始地址范围为1 - 512!";
constexpr size_t kUidTextLength = 17;
constexpr int kUidFontPoints = 15;

// Takes either letter case, so 'b' and 'B' both give 11. Failure is an empty optional and not 0,
// since 0 is itself a digit.
std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return std::nullopt;
}

void SendDeviceInfoGet(const std::optional<rdm::Uid>& uid = std::nullopt) {
    rdm::SendRdm(rdm::RDM_PARAM_DEVICE_INFO, rdm::RDM_CLASS_GET, {}, uid);
}

}  // namespace

CRdmDialog::CRdmDialog() : ui::Dialog(resources::kRdmDialog) {
    static constexpr Entry<CRdmDialog> kMessageMap[] = {
        {ui::Notify::ItemChanged, kFixtureTree, &CRdmDialog::OnTreeSelChanged},
        {ui::Notify::Clicked, kEditStartAddressButton, &CRdmDialog::OnEditStartAddress},
        {ui::Notify::Clicked, kAdvancedSettingsButton, &CRdmDialog::OnAdvancedSettings},
        {ui::Notify::Clicked, kPreviewButton, &CRdmDialog::OnPreview},
    };
    UseMessageMap<CRdmDialog>(kMessageMap);
}

std::optional<rdm::Uid> CRdmDialog::ParseUid(std::string_view text) {
    // Six groups of two digits and five hyphens make 17 characters. The length is checked first
    // because the indexing below relies on it.
    if (text.size() != kUidTextLength) return std::nullopt;
    rdm::Uid uid{};
    for (size_t i = 0; i < uid.size(); ++i) {
        // A group and its hyphen span three characters: group 1 starts at 3 and group 5 at 15. The
        // last group ends the text at 16, so no hyphen is looked for after it.
        const size_t at = 3 * i;
        if (i + 1 < uid.size() && text[at + 2] != '-') return std::nullopt;
        const auto high = HexDigit(text[at]);
        const auto low = HexDigit(text[at + 1]);
        if (!high || !low) return std::nullopt;
        // The first digit is the high half: "1A" gives 1 * 16 + 10 = 26.
        uid[i] = static_cast<uint8_t>(*high * 16 + *low);
    }
    return uid;
}

bool CRdmDialog::OnInitDialog() {
    const ui::Font uidFont{"黑体", {"SimHei", "WenQuanYi Micro Hei"}, kUidFontPoints};
    Item(kUidLabel).SetFont(uidFont);
    Item(kUidText).SetFont(uidFont);
    // Two images, both the fixture picture: the root and every item show it.
    ui::Control tree = Item(kFixtureTree);
    tree.SetImageList({resources::kFixtureIcon, resources::kFixtureIcon});
    m_rootRow = tree.InsertTreeItem(kRootText, -1, 0, 0);
    // The fields start locked; the edit button unlocks the start address field alone.
    for (int id : kInfoFields) Item(id).Enable(false);
    return true;
}

bool CRdmDialog::PreTranslateKey(int key) { return key == ui::kKeyEnter; }

void CRdmDialog::OnTreeSelChanged() {
    const ui::Control tree = Item(kFixtureTree);
    const int row = tree.SelectedRow();
    if (row < 0) return;
    const std::string text = tree.ItemText(row, 0);
    if (row == m_rootRow) return;
    // Only a UID addresses a fixture: another text is not shown as one and
    // sends nothing.
    const auto uid = ParseUid(text);
    if (!uid) return;
    // Reached only with a valid UID, so a malformed row leaves the previous text, label and
    // addressed fixture as they were.
    m_selectedText = text;
    Item(kUidText).SetText(text);
    SendDeviceInfoGet(uid);
}

// The button's caption is the state of the edit: while it is not "写入", a click only unlocks the
// field and changes the caption. The next click checks the number and sends it.
void CRdmDialog::OnEditStartAddress() {
    ui::Control button = Item(kEditStartAddressButton);
    ui::Control field = Item(kStartAddressField);
    if (button.Text() != kWriteCaption) {
        button.SetText(kWriteCaption);
        field.Enable(true);
        return;
    }
    const auto address = settings::ParseTypedNumber(field.Text());
    // A refused number puts 1 in the field but keeps the caption and the unlocked field, so the
    // next click tries again.
    if (!address || *address < kFirstStartAddress || *address > kLastStartAddress) {
        ui::MessageBox(kStartAddressRange);
        field.SetText(std::to_string(kFirstStartAddress));
        return;
    }
    button.SetText(kEditCaption);
    field.Enable(false);
    // High byte first: 300 (0x012C) goes out as 01 2C, and 512 as 02 00.
    const std::array<uint8_t, 2> data{static_cast<uint8_t>(*address >> 8), static_cast<uint8_t>(*address & 0xFF)};
    rdm::SendRdm(rdm::RDM_PARAM_START_ADDRESS, rdm::RDM_CLASS_SET, data);
}

void CRdmDialog::OnAdvancedSettings() {
    // Sent before the modal call, which returns only when the settings dialog closes. Without a
    // UID it addresses the fixture the frame already holds.
    SendDeviceInfoGet();
    g_RdmLightSetDlg.DoModal();
}

void CRdmDialog::OnPreview() { g_PreviewDlg.DoModal(); }
