/*
 * Translates list rows into the one-byte values of RDM settings. The box handlers read the current
 * row, drop a negative one and hand a value to SendSet, which names no UID and so relies on the
 * one already in the RDM frame. Some rows go out as their own index, others with a base added or a
 * value substituted. The motion boxes share a handler because their choices travel in one byte.
 * The channel mode has two ways out: picking a row, or typing a number and pressing Enter.
 */
#include "settings/CRdmLightSetDialog.h"

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/time/Clock.h"
#include "platform/ui/Ui.h"
#include "resources/ResourceIds.h"
#include "settings/RdmFrames.h"
#include "settings/TypedNumber.h"

namespace {

constexpr std::string_view kChannelModeRange = "通道值范围为1-100";
// Added to the row, so the five work modes go out as 0x80 to 0x84.
constexpr uint8_t kWorkModeBase = 0x80;
// Stands in for row 0 of the reset box; row 1 is sent as 1.
constexpr uint8_t kColdReset = 0xFF;

struct Box {
    int id;
    std::initializer_list<std::string_view> items;
};

// The order of the texts is part of the protocol: the handlers derive the sent value from the row
// number, so moving a text changes what its choice does.
const Box kBoxes[] = {
    {CRdmLightSetDialog::kStateCombo, {"开", "关"}},
    {CRdmLightSetDialog::kWorkModeCombo, {"快速自走模式", "慢速自走模式", "声控模式", "单机模式", "从机模式"}},
    {CRdmLightSetDialog::kDisplayCombo, {"正向显示", "反向显示"}},
    {CRdmLightSetDialog::kResetCombo, {"冷复位", "复位"}},
    {CRdmLightSetDialog::kFactoryCombo, {"恢复出厂设置", "非出厂设置"}},
    {CRdmLightSetDialog::kPanDirectionCombo, {"正转", "反转"}},
    {CRdmLightSetDialog::kTiltDirectionCombo, {"正转", "反转"}},
    {CRdmLightSetDialog::kPanRangeCombo, {"540°", "360°", "180°"}},
    {CRdmLightSetDialog::kTiltRangeCombo, {"270", "180", "90"}},
};

// Where each motion box's index lies in the motion byte.
constexpr int kMotionShifts[] = {0, 1, 2, 4};

// The value is cut to one byte. The callers stay within it: their highest value is the cold reset,
// 255.
void SendSet(uint8_t parameter, int value) {
    const uint8_t data[] = {static_cast<uint8_t>(value)};
    rdm::SendRdm(parameter, rdm::RDM_CLASS_SET, data);
}

// A typed number as the box's text gives it: leading blanks and a sign
// allowed, the digits up to the first other character, 0 without digits.
// Far beyond the range it stays beyond it.
int TypedChannelMode(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // One sign at most is consumed. A second one ends the number before its first digit, so "+-5"
    // gives 0, while "12ab" gives 12.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capped inside the loop, so a long run of digits cannot keep multiplying the value.
        if (value > settings::kTypedNumberCeiling) value = settings::kTypedNumberCeiling;
    }
    return negative ? -value : value;
}

}  // namespace

CRdmLightSetDialog::CRdmLightSetDialog() : ui::Dialog(resources::kRdmLightSetDialog) {
    static constexpr Entry<CRdmLightSetDialog> kMessageMap[] = {
        {ui::Notify::SelChange, kStateCombo, &CRdmLightSetDialog::OnStateChange},
        {ui::Notify::SelChange, kWorkModeCombo, &CRdmLightSetDialog::OnWorkModeChange},
        {ui::Notify::SelChange, kDisplayCombo, &CRdmLightSetDialog::OnDisplayChange},
        {ui::Notify::SelChange, kResetCombo, &CRdmLightSetDialog::OnResetChange},
        {ui::Notify::SelChange, kFactoryCombo, &CRdmLightSetDialog::OnFactoryChange},
        {ui::Notify::SelChange, kPanDirectionCombo, &CRdmLightSetDialog::OnMotionChange},
        {ui::Notify::SelChange, kTiltDirectionCombo, &CRdmLightSetDialog::OnMotionChange},
        {ui::Notify::SelChange, kPanRangeCombo, &CRdmLightSetDialog::OnMotionChange},
        {ui::Notify::SelChange, kTiltRangeCombo, &CRdmLightSetDialog::OnMotionChange},
        {ui::Notify::SelChange, kChannelModeCombo, &CRdmLightSetDialog::OnChannelModeChange},
    };
    UseMessageMap<CRdmLightSetDialog>(kMessageMap);
}

bool CRdmLightSetDialog::OnInitDialog() {
    for (const Box& box : kBoxes) {
        int index = 0;
        for (std::string_view text : box.items) Item(box.id).InsertString(index++, text);
        Item(box.id).SetCurSel(0);
    }
    // Row 0 holds mode 1 and row 99 holds mode 100. OnChannelModeChange undoes the same offset, so
    // both must change together.
    for (int mode = kFirstChannelMode; mode <= kLastChannelMode; ++mode)
        Item(kChannelModeCombo).InsertString(mode - kFirstChannelMode, std::to_string(mode));
    Item(kChannelModeCombo).SetCurSel(0);
    return true;
}

bool CRdmLightSetDialog::PreTranslateKey(int key) {
    // Other keys are left to their usual handling; Enter is consumed whether or not a number is
    // sent.
    if (key != ui::kKeyEnter) return false;
    const int mode = TypedChannelMode(Item(kChannelModeCombo).Text());
    // Also catches empty or non-numeric text, which was read as 0, and negative numbers. The text
    // then becomes 1, but nothing is sent until Enter is pressed again.
    if (mode < kFirstChannelMode || mode > kLastChannelMode) {
        ui::MessageBox(kChannelModeRange);
        Item(kChannelModeCombo).SetText(std::to_string(kFirstChannelMode));
        return true;
    }
    SendSet(rdm::RDM_PARAM_CHANNEL_MODE, mode);
    return true;
}

void CRdmLightSetDialog::OnStateChange() {
    const int index = Item(kStateCombo).CurSel();
    // Without a choice there is neither a frame nor the pause.
    if (index < 0) return;
    SendSet(rdm::RDM_PARAM_STATE, index);
    // The fixture takes the state as a pulse; the dialog waits it out.
    platform::Sleep(kStateReturnMs);
    Item(kStateCombo).SetCurSel(0);
}

void CRdmLightSetDialog::OnWorkModeChange() {
    const int index = Item(kWorkModeCombo).CurSel();
    if (index >= 0) SendSet(rdm::RDM_PARAM_WORK_MODE, kWorkModeBase + index);
}

void CRdmLightSetDialog::OnDisplayChange() {
    const int index = Item(kDisplayCombo).CurSel();
    if (index >= 0) SendSet(rdm::RDM_PARAM_DISPLAY, index);
}

void CRdmLightSetDialog::OnResetChange() {
    const int index = Item(kResetCombo).CurSel();
    // Only row 0 is replaced, by 0xFF.
    if (index >= 0) SendSet(rdm::RDM_PARAM_RESET, index == 0 ? kColdReset : index);
}

void CRdmLightSetDialog::OnFactoryChange() {
    const int index = Item(kFactoryCombo).CurSel();
    if (index >= 0) SendSet(rdm::RDM_PARAM_FACTORY, index);
}

void CRdmLightSetDialog::OnMotionChange() {
    // The byte packs all four boxes: it goes only once each has a choice.
    int motion = 0;
    // Relies on kMotionCombos and kMotionShifts having the same order. Pan direction 1, tilt
    // direction 0, pan range row 2 and tilt range row 1 give 1 + 0 + 8 + 16 = 25 (0x19). The range
    // rows reach at most 2, so each fits its two bits.
    for (size_t i = 0; i < kMotionCombos.size(); ++i) {
        const int index = Item(kMotionCombos[i]).CurSel();
        if (index < 0) return;
        motion |= index << kMotionShifts[i];
    }
    SendSet(rdm::RDM_PARAM_MOTION, motion);
}

void CRdmLightSetDialog::OnChannelModeChange() {
    const int index = Item(kChannelModeCombo).CurSel();
    // Row 49 sends mode 50.
    if (index >= 0) SendSet(rdm::RDM_PARAM_CHANNEL_MODE, index + kFirstChannelMode);
}
