// The dimming-limits dialog, opened from the scene tab's "调光设置": for each
// of the four dimmable lamps whether it may be dimmed and the lowest and
// highest level it may take. The controller keeps the flags and the lower
// limits in the scene-25 record, the upper limits in the scene-26 record;
// every edit patches its record and sends it whole (scenes/SceneFrames.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "link/HeldRecords.h"
#include "platform/ui/Dialog.h"

class Dialog5 : public ui::Dialog {
public:
    // Record lamps 1 to 4 of the scene-25 and scene-26 records, which this
    // dialog labels "灯9" to "灯12": index i is lamp slot i + 1.
    static constexpr std::array<int, 4> kAdjustableCombos{1002, 1011, 1012, 1097};  // "可调"/"不可调"
    static constexpr std::array<int, 4> kLowerLimitSliders{1278, 1293, 1294, 1295};
    static constexpr std::array<int, 4> kUpperLimitSliders{1282, 1304, 1283, 1284};
    // The level lists under the sliders: "0", "2", ... "100".
    static constexpr std::array<int, 4> kLowerLimitCombos{1673, 1674, 1675, 1676};
    static constexpr std::array<int, 4> kUpperLimitCombos{1661, 1662, 1663, 1664};
    // The groups of "灯11" and "灯12" with their slider captions, which the
    // models with fewer lamps grey.
    enum ControlId : int {
        kLamp11Group = 1794,
        kLamp12Group = 1795,
        kLamp11UpperLabel = 1790,  // "灯光上限"
        kLamp11LowerLabel = 1791,  // "灯光下限"
        kLamp12LowerLabel = 1792,
        kLamp12UpperLabel = 1793,
    };
    // Level 100 - position of a slider; the list's item i is level 2i.
    static constexpr int kLevelMax = 100;
    static constexpr int kLevelStep = 2;
    // The close greys the scene buttons this long before it gives them back.
    static constexpr uint32_t kSceneButtonsPauseMs = 100;

    Dialog5();

    // Empty lists, flags "可调", every slider at level 0; then the read of
    // scene 25, whose answer brings scene 26's. The read goes out only once
    // the window is set up: an answer that came before would be shown on no
    // window, or covered by the set-up, and the edits would then send what
    // the set-up shows.
    bool OnInitDialog() override;
    // Enter never closes the dialog; Escape does, without OnClose.
    bool PreTranslateKey(int key) override;
    // The scene buttons refreshed, the controller's restart, then the close.
    void OnClose() override;

    // Each takes the slot's index 0 to 3.
    void OnLowerLimitReleased(int slot);
    void OnUpperLimitReleased(int slot);
    void OnAdjustableChange(int slot);
    void OnLowerLimitChange(int slot);
    void OnUpperLimitChange(int slot);
    void OnLowerSliderDraw(int slot);
    void OnUpperSliderDraw(int slot);

private:
    // The order of a slot: its lower limit never lies above its upper
    // limit. A lower slider that crosses goes to level 0, an upper one to
    // level 100.
    void KeepLowerUnderUpper(int slot);
    void KeepUpperOverLower(int slot);
    std::optional<uint8_t> LevelOf(int sliderId) const;
    // The code of the slot's flag combo; nothing while it shows no flag.
    std::optional<uint8_t> FlagOf(int slot) const;
    void SendLower(int slot, bool withFlag);
    void SendUpper(int slot, bool withFlag);

    // The arrival number (records::NextArrival) taken before the read of
    // scene 25 went out: the edits of this opening go out only over the
    // records that came since.
    uint64_t m_RecordsFrom = 0;
};

extern Dialog5 g_DimmingDlg;
