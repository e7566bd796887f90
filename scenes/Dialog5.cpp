/*
 * Edits the upper and lower dimming limit of each slot, which are held in the record of scene
 * kDimmingScene. A slider release or a list choice puts the two limits in order and then sends the
 * level read back from the slider, so the slider is the source and the list only follows it on
 * redraw. Opening takes the mark m_RecordsFrom and requests the record; the limit sends carry that
 * mark. The close box also cycles the scene buttons and restarts the controller.
 */
#include "scenes/Dialog5.h"
#include "link/HeldRecords.h"

#include <string>
#include <string_view>

#include "app/Globals.h"
#include "link/ConnectionFrames.h"
#include "platform/time/Clock.h"
#include "platform/ui/Runs.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"

namespace {

// The item index is turned into the flag's code by FlagOf, so the order counts: item 0 is "可调".
constexpr std::string_view kFlagTexts[] = {"可调", "不可调"};
constexpr int kTopPosition = 0;  // level 100
// Positions grow downwards while levels grow upwards, so the bottom position is level 0.
constexpr int kBottomPosition = Dialog5::kLevelMax;

size_t At(int slot) { return static_cast<size_t>(slot); }
// Slots count from 0 here and in the control arrays; the send functions get slot + 1.
bool IsSlot(int slot) { return slot >= 0 && slot < scenes::kDimmingSlots; }

}  // namespace

// The index from one run is used to reach the slot's controls in the other arrays, so all five
// arrays must list the slots in the same order.
Dialog5::Dialog5() : ui::Dialog(resources::kDimmingDialog) {
    MapRun<Dialog5>(ui::Notify::SliderReleased, kLowerLimitSliders, &Dialog5::OnLowerLimitReleased);
    MapRun<Dialog5>(ui::Notify::SliderReleased, kUpperLimitSliders, &Dialog5::OnUpperLimitReleased);
    MapRun<Dialog5>(ui::Notify::SelChange, kAdjustableCombos, &Dialog5::OnAdjustableChange);
    MapRun<Dialog5>(ui::Notify::SelChange, kUpperLimitCombos, &Dialog5::OnUpperLimitChange);
    MapRun<Dialog5>(ui::Notify::SelChange, kLowerLimitCombos, &Dialog5::OnLowerLimitChange);
    MapRun<Dialog5>(ui::Notify::SliderDraw, kLowerLimitSliders, &Dialog5::OnLowerSliderDraw);
    MapRun<Dialog5>(ui::Notify::SliderDraw, kUpperLimitSliders, &Dialog5::OnUpperSliderDraw);
}

bool Dialog5::OnInitDialog() {
    SetIcon(resources::kMainIcon);
    for (const auto& combos : {kUpperLimitCombos, kLowerLimitCombos})
        for (int id : combos) ui::FillNumbers(Item(id), 0, kLevelMax, kLevelStep);
    for (const auto& sliders : {kUpperLimitSliders, kLowerLimitSliders})
        for (int id : sliders) {
            Item(id).SetRange(kTopPosition, kBottomPosition);
            Item(id).SetPos(kBottomPosition);
        }
    for (int id : kAdjustableCombos) {
        for (std::string_view text : kFlagTexts) Item(id).AddString(text);
        Item(id).SetCurSel(0);
    }
    // Taken before the request, so that its reply counts as new while records from before this
    // opening do not.
    m_RecordsFrom = records::NextArrival();
    scenes::RequestSceneRecord(scenes::kDimmingScene);
    return true;
}

bool Dialog5::PreTranslateKey(int key) { return key == ui::kKeyEnter; }

void Dialog5::OnClose() {
    g_LightFunction.DisableSceneButtonsAndNames();
    // The wait blocks this thread, so the buttons stay off for the whole pause before they come
    // back.
    platform::Sleep(kSceneButtonsPauseMs);
    g_LightFunction.EnableSceneButtonsAndNames();
    // The controller takes the new limits when it starts again.
    connection::SendRestart(g_NetworkMode != 0);
    ui::Dialog::OnClose();
}

// Empty when the position gives no level; SendLower and SendUpper then send nothing.
std::optional<uint8_t> Dialog5::LevelOf(int sliderId) const { return scenes::LevelOfSliderPos(Item(sliderId).Pos()); }

// With no item selected the result is empty, and the limit is passed on without a flag.
std::optional<uint8_t> Dialog5::FlagOf(int slot) const {
    const int item = Item(kAdjustableCombos[At(slot)]).CurSel();
    if (item < 0 || item >= static_cast<int>(std::size(kFlagTexts))) return std::nullopt;
    return scenes::ModeCodeOfItem(item);
}

void Dialog5::KeepLowerUnderUpper(int slot) {
    ui::Control lower = Item(kLowerLimitSliders[At(slot)]);
    // A smaller position is a higher level. With the upper limit at position 40 (level 60) and the
    // lower moved to 30 (level 70), 30 < 40 holds and the lower drops to level 0, not to 60. Equal
    // limits are left alone.
    if (lower.Pos() < Item(kUpperLimitSliders[At(slot)]).Pos()) lower.SetPos(kBottomPosition);
}

void Dialog5::KeepUpperOverLower(int slot) {
    ui::Control upper = Item(kUpperLimitSliders[At(slot)]);
    // The limit just moved is the one that gives way. With the lower at position 30 (level 70), an
    // upper moved to 40 (level 60) jumps to position 0, level 100.
    if (Item(kLowerLimitSliders[At(slot)]).Pos() < upper.Pos()) upper.SetPos(kTopPosition);
}

// The level sent is the slider's after the order check, so a crossing move
// sends the extreme it was reset to.
void Dialog5::SendLower(int slot, bool withFlag) {
    const auto level = LevelOf(kLowerLimitSliders[At(slot)]);
    if (!level) return;
    scenes::SendLowerLimit(m_RecordsFrom, slot + 1, *level, withFlag ? FlagOf(slot) : std::nullopt);
}

void Dialog5::SendUpper(int slot, bool withFlag) {
    const auto level = LevelOf(kUpperLimitSliders[At(slot)]);
    if (!level) return;
    scenes::SendUpperLimit(m_RecordsFrom, slot + 1, *level, withFlag ? FlagOf(slot) : std::nullopt);
}

void Dialog5::OnLowerLimitReleased(int slot) {
    if (!IsSlot(slot)) return;
    KeepLowerUnderUpper(slot);
    SendLower(slot, true);
}

void Dialog5::OnUpperLimitReleased(int slot) {
    if (!IsSlot(slot)) return;
    KeepUpperOverLower(slot);
    SendUpper(slot, true);
}

void Dialog5::OnAdjustableChange(int slot) {
    if (!IsSlot(slot)) return;
    // The flag goes out together with the lower limit, so the slider's present level is sent
    // again. No slider has moved, so the order needs no check.
    SendLower(slot, true);
}

void Dialog5::OnLowerLimitChange(int slot) {
    if (!IsSlot(slot)) return;
    const int item = Item(kLowerLimitCombos[At(slot)]).CurSel();
    if (item < 0) return;
    // Item n is level kLevelStep * n, turned round into a position. The slider must move first,
    // because both the order check and the send read it.
    Item(kLowerLimitSliders[At(slot)]).SetPos(kLevelMax - kLevelStep * item);
    KeepLowerUnderUpper(slot);
    // Unlike a slider release, a list choice sends the level without the flag.
    SendLower(slot, false);
}

void Dialog5::OnUpperLimitChange(int slot) {
    if (!IsSlot(slot)) return;
    const int item = Item(kUpperLimitCombos[At(slot)]).CurSel();
    if (item < 0) return;
    Item(kUpperLimitSliders[At(slot)]).SetPos(kLevelMax - kLevelStep * item);
    // If this resets the slider to the top, the list catches up when the slider is next drawn.
    KeepUpperOverLower(slot);
    SendUpper(slot, false);
}

// The list follows its slider on every repaint; only a release or a list
// choice sends.
void Dialog5::OnLowerSliderDraw(int slot) {
    if (!IsSlot(slot)) return;
    // The division drops any remainder, so a position between two list levels shows the lower one.
    // What is sent comes from the slider, not from this item.
    const int item = (kLevelMax - Item(kLowerLimitSliders[At(slot)]).Pos()) / kLevelStep;
    Item(kLowerLimitCombos[At(slot)]).SetCurSel(item);
}

void Dialog5::OnUpperSliderDraw(int slot) {
    if (!IsSlot(slot)) return;
    // Same reckoning as for the lower limit: the top position selects the last item, the bottom
    // one item 0. Keep the order check out of here, since moving a slider while it is drawn could
    // cause another draw.
    const int item = (kLevelMax - Item(kUpperLimitSliders[At(slot)]).Pos()) / kLevelStep;
    Item(kUpperLimitCombos[At(slot)]).SetCurSel(item);
}
