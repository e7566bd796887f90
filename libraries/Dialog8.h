// The older scene-mode effect-light editor: one mode of the scene library in
// the older command set (F0 to F4, 9B, 9C, 9E, 9F), 200 DMX channels of a
// step shown as ten pages of 20, its duration, run mode and slide flags,
// every change sent at once. Only the older scene editor opens it, and
// hands it the mode first (SetMode).
//
// What it shares with the library editors is libraries/LibraryEditor.h: the
// same channel, step, duration, learning and copy controls at the same ids.
// Here are its own: the channel pages and the page byte they make, the slide
// flags sent as their own record, the copies with the older copy flags, the
// close that leaves console learning.
#pragma once

#include <array>
#include <cstdint>

#include "libraries/LibraryEditor.h"

class Dialog8 : public CLibraryEditor {
public:
    enum OldSceneId : int {
        kCopyStepList = libraries::ids::kCopySourceStepCombo,
        kBlockText = libraries::ids::kBlockText,
        kEmptyText = 1893,
    };

    // The channel pages "通道1-20" to "通道181-200", "Page1" to "Page10"
    // above them, the current-page marks "当前通道1" to "当前通道10" below,
    // the channel number of each row on the page shown.
    static constexpr auto kChannelPageButtons = libraryeditor::kOldChannelPageButtons;
    static constexpr std::array<int, libraries::kOldPages> kPageLabels{1879, 1880, 1881, 1882, 1883,
                                                                       1884, 1885, 1886, 1887, 1888};
    static constexpr auto kPageMarks = libraryeditor::kOldPageMarks;
    static constexpr auto kChannelNumbers = libraryeditor::kOldChannelNumbers;
    static constexpr auto kSlideBoxes = kChannelBoxes;

    static constexpr int kModes = 16;  // the modes it edits, 1 to 16

    Dialog8();

    // The mode 1 to 16 the next opening edits, from its opener; its step
    // replies count from here on, so that the select its opener asks for
    // before the window runs is this opening's.
    void SetMode(int mode);

protected:
    bool OnInitDialog() override;
    void OnClose() override;

    int CurrentPage() const override;
    int FillPage() const override;
    void OnFixturePage(int index) override;
    void OnCurrentStepChange() override;
    void OnTotalStepsChange() override;
    void OnEarlierStepCopy(int index) override;
    void OnCopyToCurrent() override;

private:
    static const Entry<Dialog8> kMessageMap[];

    void OnSlideFlag(int index);
    void OnRunModeChange();

    uint64_t m_OpenedAt = 0;
};

extern Dialog8 g_OldSceneLightsDlg;
