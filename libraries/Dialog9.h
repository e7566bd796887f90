// The older voice-mode effect-light editor: one voice, cheer or boo mode of
// the voice library in the older command set (F5 to F9, 9B, 9C, 9E, 9F), 200
// DMX channels of a step shown as ten pages of 20, its duration, run style,
// run mode and loop count, every change sent at once. Nothing in the tool
// opens it; it takes its mode from the last 8-byte request when it opens.
//
// What it shares with the library editors is libraries/LibraryEditor.h;
// its template numbers some of those controls apart (its Ids). Here are its
// own: the channel pages and the page byte they make, the run style, run mode
// and loop count, the copies with the older copy flags, the close that
// leaves console learning.
#pragma once

#include <array>
#include <cstdint>

#include "libraries/LibraryEditor.h"

class Dialog9 : public CLibraryEditor {
public:
    enum OldVoiceId : int {
        kConsoleModeCombo = 1719,  // "控台通道模式:" "192", "200以上"
        kDurationSlider = 1098,    // 0 to 10000 ms
        kFillAllButton = 1599,     // "全部满值"
        kCopyPrevPageButton = 1450,
        kCopyPrev2PageButton = 1451,
        kCopyPrevAllButton = 1448,
        kCopyPrev2AllButton = 1452,
        kLearnStepButton = 1447,   // "逐步学习"
        kLearnBatchButton = 1449,  // "批量学习"
        kLearnedSteps = 1717,
        kCopyStatus = 1810,    // "正在复制，请稍候…………"
        kBackupButton = 1890,  // "备份"
        kLoadButton = 1891,    // "加载"
        kBlockText = 1892,     // the block in flight, two hex digits
        kBackupBlockText = kBlockText,
        kRunSingleRadio = 1008,  // "单步"
        kRunAllRadio = 1009,     // "全部"
        kRunDoubleRadio = 1010,  // "双步"
        kRunStyleLabel = 1662,   // "执行方式："
        kLoopCountCombo = 1387,  // "1" to "10"
        kLoopCountLabel = 1910,  // "循环轮数："
    };
    // "复制上一步" (all channels, this page), "复制前一步" (this page, all).
    static constexpr std::array<int, 2> kCopyPrevButtons{kCopyPrevAllButton, kCopyPrevPageButton};
    static constexpr std::array<int, 2> kCopyPrev2Buttons{kCopyPrev2PageButton, kCopyPrev2AllButton};
    // In the order of the run-style bytes' radios: 1 "单步", 0 "全部", 2 "双步".
    static constexpr std::array<int, 3> kRunStyleRadios{kRunSingleRadio, kRunAllRadio, kRunDoubleRadio};
    static constexpr std::array<uint8_t, 3> kRunStyles{1, 0, 2};

    // The channel pages, their current-page marks and the rows' channel
    // numbers, as in the older scene-mode editor.
    static constexpr auto kChannelPageButtons = libraryeditor::kOldChannelPageButtons;
    static constexpr auto kPageMarks = libraryeditor::kOldPageMarks;
    static constexpr auto kChannelNumbers = libraryeditor::kOldChannelNumbers;

    // In the order of libraryeditor::kEarlierStepCopies.
    static constexpr std::array<int, 4> kEarlierStepButtons{kCopyPrevPageButton, kCopyPrev2PageButton,
                                                            kCopyPrevAllButton, kCopyPrev2AllButton};

    static constexpr Ids kIds{kDurationSlider, kConsoleModeCombo,   kFillAllButton, kLearnStepButton, kLearnBatchButton,
                              kLearnedSteps,   kEarlierStepButtons, kCopyStatus,    kBackupButton,    kLoadButton};

    static constexpr int kLoopCounts = 10;  // "1" to "10"
    static constexpr int kModes = 8;        // voice 1 to 6, cheer 7, boo 8

    Dialog9();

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
    void OnLearnStepByStep() override;
    void OnLearnBatch() override;

private:
    static const Entry<Dialog9> kMessageMap[];

    void OnRunStyle(int index);
    void OnRunModeChange();
    void OnLoopCountChange();
};

extern Dialog9 g_OldVoiceLightsDlg;
