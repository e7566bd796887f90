// The step-program editor of the voice-side modes of the effect-light
// library: voice modes 1 to 6, cheer 7 and boo 8. Opened by the voice tab
// and the cheer and boo editor, which send the select of step 1, page 1 of
// the mode first; the editor takes its mode from that select.
//
// What it shares with the other three editors is libraries/LibraryEditor.h;
// here are its own: the set-up, title and controls by mode, the run style in
// [7] (radios), the loop count in [59] and the run mode in [60], and the 20
// channel enables with their frame of their own (FA 23 70) in the boxes
// under the channels.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "libraries/LibraryEditor.h"

class CVoiceLights : public CLibraryEditor {
public:
    enum VoiceId : int {
        kRunSingleRadio = 1008,  // "单步", [7] = 1
        kRunAllRadio = 1009,     // "全部", [7] = 0
        kRunDoubleRadio = 1010,  // "双步", [7] = 2
        kRunStyleLabel = 1662,   // "执行方式："
        kLoopCountCombo = 1387,  // "1" to "10"
        kLoopCountLabel = 1910,  // "循环轮数："
        kEnableAllBox = 1838,    // "全选"
        kEnableNoneBox = 1839,   // "取消"
    };

    // The boxes under the channels are the channel enables.
    static constexpr auto kEnableBoxes = kChannelBoxes;
    // The run-style radios with the value each puts in [7].
    struct RunStyle {
        int radio;
        uint8_t value;
    };
    static constexpr std::array<RunStyle, 3> kRunStyles{
        {{kRunSingleRadio, 1}, {kRunAllRadio, 0}, {kRunDoubleRadio, 2}}};
    static constexpr std::array<int, 3> kRunStyleRadios = [] {
        std::array<int, 3> ids{};
        for (size_t i = 0; i < ids.size(); ++i) ids[i] = kRunStyles[i].radio;
        return ids;
    }();

    CVoiceLights();

    // The channels, the step, the run style, the duration, the loop count and
    // the run mode of a step record. A run style of no radio leaves the
    // radios; a run mode other than 0 and 1 leaves the list without a choice.
    void ShowStep(std::span<const uint8_t> step) const;

protected:
    bool OnInitDialog() override;

private:
    static const Entry<CVoiceLights> kMessageMap[];

    void OnRunStyle(int index);
    void OnLoopCountChange();
    void OnRunModeChange();
    void OnChannelEnable(int index);
    void OnEnableAllChannels();
    void OnDisableAllChannels();

    // The step the enables name: the step list's choice.
    int ChosenStep() const;
};

extern CVoiceLights g_VoiceLightsDlg;
