// What the four step-program editors of the effect-light library share: the
// scene-mode editor CSceneLights and the voice-mode editor CVoiceLights, and
// the older scene-mode and voice-mode editors Dialog8 and Dialog9. Their
// templates have the same channel, step, duration, learning and copy controls
// at the same ids (the older voice-mode editor's numbers some of them apart),
// and most of their handlers differ only in what their Kind holds: the
// library their frames name, their pages, the ids set apart.
//
// 20 DMX channels of one page (a fixture page in the library editors, a
// channel page of 20 in the older ones), its duration, for one step of one
// mode at a time, every change sent at once. The editor keeps no copy of
// the library: it shows the step the controller sent last, and its frames go
// out through libraries/LibraryFrames.h, which sends nothing built from that
// step until a step of this opening's library and mode has come.
// Definitions by concern: LibraryEditor.cpp (message map, set-up, keys,
// closing, pages, channels, step, duration), LibraryEditorTools.cpp (clear
// and fill, test, earlier-step copies, console learning),
// LibraryEditorFiles.cpp (copy to current, backup and load of the mode).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "libraries/CColorButton.h"
#include "libraries/LibraryFrames.h"
#include "libraries/LibraryIds.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Runs.h"

namespace libraryeditor {

// One channel column: the slider (value 255 - position), the value edit,
// the box under it (the scene editor's slide flag, the voice editor's
// channel enable), the DMX address label and the record byte of the value.
struct ChannelColumn {
    int slider;
    int edit;
    int box;
    int addressLabel;
    size_t recordByte;
};

// clang-format off
inline constexpr std::array<ChannelColumn, libraries::kChannels> kChannels{{
    {1534, 1535, 1822, 1970, 10}, {1537, 1564, 1823, 1971, 11}, {1538, 1565, 1824, 1972, 12},
    {1539, 1566, 1825, 1973, 13}, {1540, 1567, 1826, 1974, 14}, {1541, 1568, 1827, 1975, 15},
    {1542, 1569, 1828, 1976, 16}, {1543, 1570, 1829, 1977, 17}, {1544, 1571, 1830, 1978, 18},
    {1545, 1572, 1831, 1979, 19}, {1546, 1573, 1832, 1980, 20}, {1547, 1574, 1833, 1981, 21},
    {1548, 1575, 1834, 1982, 22}, {1549, 1576, 1835, 1986, 23}, {1550, 1582, 1836, 1983, 24},
    {1551, 1583, 1837, 1984, 25}, {1552, 1584, 1841, 1985, 26}, {1553, 1585, 1842, 1987, 27},
    {1558, 1586, 1843, 1988, 28}, {1559, 1587, 1844, 1989, 29},
}};
// clang-format on

inline constexpr int kFirstPageButton = 1940;  // page p is 1939 + p
inline constexpr std::array<int, libraries::kPages> kPageButtons = [] {
    std::array<int, libraries::kPages> ids{};
    for (int p = 0; p < libraries::kPages; ++p) ids[static_cast<size_t>(p)] = kFirstPageButton + p;
    return ids;
}();

// The older editors' channel pages "通道1-20" to "通道181-200", the marks
// "当前通道1" to "当前通道10" below them, and the channel number of each
// row on the page shown.
inline constexpr std::array<int, libraries::kOldPages> kOldChannelPageButtons{1001, 1003, 1006, 1007, 1014,
                                                                              1015, 1016, 1017, 1018, 1019};
inline constexpr std::array<int, libraries::kOldPages> kOldPageMarks{1463, 1465, 1596, 1466, 1467,
                                                                     1468, 1469, 1470, 1471, 1472};
inline constexpr std::array<int, libraries::kChannels> kOldChannelNumbers{1720, 1721, 1722, 1723, 1724, 1725, 1726,
                                                                          1727, 1728, 1729, 1730, 1731, 1732, 1733,
                                                                          1734, 1735, 1736, 1737, 1738, 1739};

// The older editors' copy page list after "全部": "page1" to "page10".
std::vector<std::string> OldPageItems();
// The channel numbers of the older editor `dlg` for page `index` (0 to 9).
void NumberOldChannels(const ui::Dialog& dlg, int index);

// The copies from an earlier step, in the order of the editors'
// kEarlierStepButtons: how many steps back, from the page shown or from
// every page, and their question.
struct EarlierStepCopy {
    int back;
    bool allPages;
    std::string_view question;
};
// The question before a batch learning, which resets the channels.
inline constexpr std::string_view kBatchLearningQuestion = "批量学习将会重置通道数据,确定要继续吗?";

inline constexpr std::array<EarlierStepCopy, 4> kEarlierStepCopies{{
    {1, false, "是否复制上一步骤当前通道到当前步骤通道号？"},
    {2, false, "是否复制前一步骤当前通道到当前步骤通道号？"},
    {1, true, "是否复制上一步骤号到当前步骤号？"},
    {2, true, "是否复制前一步骤号到当前步骤号？"},
}};

// The step lists of an editor: the step, the number of steps, the console
// channel mode.
struct StepLists {
    int step;
    int total;
    int console;
};
// A step-count reply into them: the number of steps [5], the step list
// refilled "1" to it and, given the step shown, put on it while it is within
// the steps, else on step 1; the console channel mode from [6] (C0 "192", C8
// and above "200以上", others leave it).
void ShowStepCount(const ui::Dialog& dlg, const StepLists& lists, std::span<const uint8_t> reply,
                   std::optional<int> stepShown);

}  // namespace libraryeditor

class CLibraryEditor : public ui::Dialog {
public:
    using ChannelColumn = libraryeditor::ChannelColumn;

    enum Id : int {
        kStepCombo = 1593,         // "当前步骤：" "1" to the number of steps
        kTotalStepsCombo = 1597,   // "总步骤数： " "1" to "64"
        kConsoleModeCombo = 1718,  // "控台通道模式：" "192", "200以上"
        kDurationSlider = 1803,    // 0 to 10000 ms
        kDurationEdit = 1592,
        kRunModeCombo = 1667,         // scene "单次运行", "循环运行"; voice "不运行", "运行"
        kClearButton = 1520,          // "清零"
        kFillButton = 1598,           // "满值"
        kClearAllButton = 1521,       // "全部清零"
        kFillAllButton = 1522,        // "全部满值"
        kTestButton = 1445,           // "效果灯测试"
        kCopyPrevPageButton = 1668,   // "复制上一步 " (复制当前通道)
        kCopyPrev2PageButton = 1669,  // "复制前一步 " (复制当前通道)
        kCopyPrevAllButton = 1666,    // "复制上一步" (复制所有通道)
        kCopyPrev2AllButton = 1671,   // "复制前一步 " (复制所有通道)
        kLearnStepButton = 1706,      // "逐步学习"
        kLearnBatchButton = 1709,     // "批量学习"
        kLearnExitButton = 1707,      // "退出学习"
        kLearnedSteps = 1716,         // the steps a batch learning has learned so far
        kCopySourceModeCombo = libraries::ids::kCopySourceModeCombo,
        kCopySourceStepCombo = libraries::ids::kCopySourceStepCombo,
        kCopySourcePageCombo = libraries::ids::kCopySourcePageCombo,
        kCopyToCurrentButton = libraries::ids::kCopyToCurrentButton,
        kCopyStatus = libraries::ids::kStatusText,
        kBackupButton = libraries::ids::kBackupButton,
        kBackupBlockText = libraries::ids::kBlockText,
        kLoadButton = libraries::ids::kLoadButton,
        kProgressBar = libraries::ids::kProgressBar,
    };

    static constexpr auto kChannels = libraryeditor::kChannels;
    static constexpr auto kChannelSliders = ui::IdsOf(kChannels, &ChannelColumn::slider);
    static constexpr auto kChannelEdits = ui::IdsOf(kChannels, &ChannelColumn::edit);
    static constexpr auto kChannelBoxes = ui::IdsOf(kChannels, &ChannelColumn::box);
    static constexpr auto kAddressLabels = ui::IdsOf(kChannels, &ChannelColumn::addressLabel);
    static constexpr auto kPageButtons = libraryeditor::kPageButtons;
    static constexpr std::array<int, 4> kEarlierStepButtons{kCopyPrevPageButton, kCopyPrev2PageButton,
                                                            kCopyPrevAllButton, kCopyPrev2AllButton};

    // The controls the shared handlers address where an editor's template
    // numbers them apart from the library editors' (the older voice-mode
    // editor's); the others are the same in every template.
    struct Ids {
        int durationSlider;
        int consoleModeCombo;
        int fillAllButton;
        int learnStepButton;
        int learnBatchButton;
        int learnedSteps;
        // In the order of libraryeditor::kEarlierStepCopies.
        std::array<int, 4> earlierStepButtons;
        int copyStatus;
        int backupButton;
        int loadButton;
    };
    static constexpr Ids kLibraryIds{kDurationSlider,   kConsoleModeCombo, kFillAllButton,      kLearnStepButton,
                                     kLearnBatchButton, kLearnedSteps,     kEarlierStepButtons, kCopyStatus,
                                     kBackupButton,     kLoadButton};

    // What sets the four editors apart in the handlers they share.
    struct Kind {
        libraries::Library library;
        int copyRequester;  // g_CopyRequester of its copies
        // The channels relabelled for fixture `index` (0 to 29).
        void (*relabel)(int index);
        // The voice editor's channel, clear and fill, duration-slider and
        // run-mode writes carry FF FF in [30..31], and its Enter in a
        // channel edit names the page chosen.
        bool marksSlideUnchanged;
        bool enterNamesPage;
        // The page buttons, and whether they are fixture pages (named from
        // the fixture list, in colours) or the older editors' channel pages.
        std::span<const int> pageButtons = libraryeditor::kPageButtons;
        bool fixturePages = true;
        Ids ids = kLibraryIds;
    };

    // The library and mode this opening edits, as its frames name them.
    libraries::Editor EditorOfOpening() const { return m_Editor; }

    // The step and its duration (10000 at most) of a step record.
    void ShowStepAndDuration(std::span<const uint8_t> step) const;
    // The copies from an earlier step offered only where that step exists
    // (nothing changes for step 0).
    void EnableEarlierStepCopies(int step) const;
    // The boxes under the channels from the flags [30..49] of a select reply;
    // a flag other than 0 or 1 leaves its box.
    void ShowSlideFlags(std::span<const uint8_t> reply) const;
    // A step-count reply (libraryeditor::ShowStepCount), with `moveStep` the
    // step list on the step last shown (g_LibraryStep).
    void ShowStepCount(std::span<const uint8_t> reply, bool moveStep) const;

protected:
    CLibraryEditor(int templateId, const Kind& kind);

    // Enter never ends the window: in a channel edit or the duration edit it
    // sends the value typed.
    bool PreTranslateKey(int key) override;
    void OnCancel() override;

    // The set-up the editors make, for an opening of `editor`: the channel
    // edits and sliders, the fixture page buttons and their colours, the step
    // lists, the copy source lists with the source modes and pages given (the
    // fixture names without), the duration, the run modes given, the
    // learning counter and the console channel mode, the copy status text
    // (Ids::copyStatus) and kProgressBar hidden, the channels of page 1.
    // Sends nothing.
    void SetUpControls(const libraries::Editor& editor, std::span<const std::string_view> sourceModes,
                       std::span<const std::string_view> runModes, std::span<const std::string> sourcePages = {});

    // The older editors' copy step list: its item 32 chosen shows "page10"
    // in the copy page list.
    void OnOldCopyStepChange();

    // The page the step frames name: the page chosen last (g_CurrentFixture);
    // the page clear and fill name, the same unless the editor says otherwise.
    virtual int CurrentPage() const;
    virtual int FillPage() const { return CurrentPage(); }

    // A step write of the patches with [6] := the page given, else
    // CurrentPage(); nothing while that names no page `pages` takes.
    int WriteOnPage(std::span<const libraries::StepPatch> patches, std::optional<int> page = std::nullopt,
                    libraries::Pages pages = libraries::Pages::OfTheLibrary);
    // The same with FF FF in [30..31] where the editor marks it.
    int WriteOnPageMarked(std::span<const libraries::StepPatch> patches, std::optional<int> page = std::nullopt,
                          libraries::Pages pages = libraries::Pages::OfTheLibrary);
    // The older editors note every step edit, clear, fill and test as a
    // pending request (g_PendingRequest) before it goes out.
    void NotePending() const;

    virtual void OnFixturePage(int index);
    void OnChannelSliderDraw(int index);
    void OnChannelSliderRelease(int index);
    virtual void OnCurrentStepChange();
    virtual void OnTotalStepsChange();
    void OnConsoleChannelModeChange();
    void OnDurationSliderDraw();
    void OnDurationSliderRelease();
    void OnClearStep();
    void OnFillStep();
    void OnClearAllSteps();
    void OnFillAllSteps();
    void OnEffectTest();
    virtual void OnEarlierStepCopy(int index);
    virtual void OnLearnStepByStep();
    virtual void OnLearnBatch();
    void OnLearnExit();
    virtual void OnCopyToCurrent();
    void OnBackupLibrary();
    void OnLoadLibrary();

    libraries::Editor m_Editor;

    const Ids& IdsOfEditor() const { return m_Kind.ids; }

private:
    // A row of the message map, its control named by the editor's Ids.
    struct IdEntry {
        ui::Notify notify;
        int Ids::*id;
        void (CLibraryEditor::*fn)();
    };
    static const Entry<CLibraryEditor> kMessageMap[];
    static const IdEntry kIdMessageMap[];

    void FillStep(uint8_t value);
    void ShowPageChosen(int page);
    void EnterChannel(size_t index);
    void EnterDuration();

    Kind m_Kind;
    std::array<CColorButton, libraries::kPages> m_PageButtons;
    // The mirror of the channel edits: a text that holds no number keeps the
    // value it had.
    std::array<int, libraries::kChannels> m_ChannelValues{};
};
