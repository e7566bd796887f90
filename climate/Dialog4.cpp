/*
 * Runs the central-control tab, where the row selected in the command list is the command index
 * that goes into the frames. Selecting a command requests its stored codes and starts a watch for
 * the answer; the learn, leave, write and erase buttons then act on that command and on the entry
 * of kEditedRows they belong to. The radios and the frequency controls send controller parameters
 * instead and do not depend on the command. g_PendingRequest is set before each request or dialog
 * that relies on it, so that it is in place when a reply comes in.
 */
#include "climate/Dialog4.h"

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "climate/CentralFrames.h"
#include "climate/Dialog7.h"
#include "link/ControllerState.h"
#include "link/ParamFrames.h"
#include "link/Protocol.h"
#include "link/ReplyWatch.h"
#include "platform/ui/Runs.h"
#include "platform/ui/Ui.h"
#include "resources/ResourceIds.h"
#include "voice/CCheerProg.h"
#include "voice/ProgramFrames.h"

namespace {

// The commands between the lamp scenes and the numbered codes, label 41 to 87
// (command index 111 to 157). The texts are kept character for character,
// "中控72" and "中控C0" without their closing bracket.
// clang-format off
constexpr std::string_view kNamedCommands41[] = {
    "中控41(服务灯闪烁)", "中控42(取消服务灯闪烁)", "中控43(服务灯常亮)", "中控44(取消服务灯常亮)",
    "中控45(电脑音乐+)", "中控46(电脑音乐-)", "中控47(功放音乐+)", "中控48(功放音乐-)",
    "中控49(麦克风+)", "中控50(麦克风-)", "中控51(升调)", "中控52(标准调)",
    "中控53(降调)", "中控54(混响+)", "中控55(混响中)", "中控56(混响-)",
    "中控57(切歌)", "中控58(重唱)", "中控59(原/伴唱)", "中控60(静音)",
    "中控61(暂停)", "中控62(喝彩)", "中控63(献花)", "中控64(倒彩)",
    "中控65(口哨)", "中控66(导唱)", "中控67(原唱)", "中控68(伴唱)",
    "中控69(幻影 切屏)", "中控70(标准/业余 音效1)", "中控71(流行/剧场 音效2)", "中控72(专业 音效3",
    "中控73(抒情 音效4)", "中控74(唱将 音效5)", "中控75(搞怪 音效6)", "中控76(和声 音效7)",
    "中控77(整蛊 音效8)", "中控78(摇滚 音效9)", "中控79(电视)", "中控80(频道+)",
    "中控81(频道-)", "中控82(录音)", "中控83(停止录音)", "中控84(录音回放)",
    "中控85(快进)", "中控86(快退)", "中控87(欣赏)",
};
// clang-format on

// Labels A8 to C5 (command index 178 to 195).
constexpr std::string_view kNamedCommandsA8[] = {
    "中控A8(测试1)",          "中控A9(测试2)",          "中控B0(预留)",           "中控B1(门牌灯熄灭)",
    "中控B2(门牌灯红色常亮)", "中控B3(门牌灯红色闪烁)", "中控B4(门牌灯绿色常亮)", "中控B5(门牌灯绿色闪烁)",
    "中控B6(门牌灯蓝色常亮)", "中控B7(门牌灯蓝色闪烁)", "中控B8(门牌灯黄色常亮)", "中控B9(门牌灯黄色闪烁)",
    "中控C0(门牌灯紫色常亮",  "中控C1(门牌灯紫色闪烁)", "中控C2(门牌灯青色常亮)", "中控C3(门牌灯青色闪烁)",
    "中控C4(门牌灯白色常亮)", "中控C5(门牌灯白色闪烁)",
};

// Numbered labels without a name: a prefix and a run of numbers, printed
// with the given format.
struct NumberedCommands {
    const char* format;
    // Both ends are included: 88 to 99 makes twelve rows.
    int first, last;
};

// The lamp scenes 0 to 36, each with its brightness up and down.
constexpr int kLampScenes = 37;
// The plain scene comes first, so scene s takes rows 3s to 3s + 2: scene 2 is row 6, its
// brightness up 7 and down 8.
constexpr std::string_view kLampSceneSuffixes[] = {"", "亮度加", "亮度减"};

std::string Format(const char* format, int n) {
    // snprintf never writes past the array and would cut a longer text. The labels made here stay
    // well below 32 bytes.
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The order is fixed, because a row number is sent as the command index. The lamp scenes take rows
// 0 to 110, and the whole list must come to the 202 rows of central::kCommandCount. An entry added
// or dropped in the middle would shift every command after it.
void FillCommandList(ui::Control list) {
    for (int scene = 0; scene < kLampScenes; ++scene) {
        const std::string name = Format("灯光%02d", scene);
        for (std::string_view suffix : kLampSceneSuffixes) list.AddString(name + std::string(suffix));
    }
    for (std::string_view name : kNamedCommands41) list.AddString(name);
    // These two runs take rows 158 to 169 and 170 to 177, which puts label A8 on row 178.
    for (const NumberedCommands& run : {NumberedCommands{"中控%d", 88, 99}, NumberedCommands{"中控A%d", 0, 7}})
        for (int n = run.first; n <= run.last; ++n) list.AddString(Format(run.format, n));
    for (std::string_view name : kNamedCommandsA8) list.AddString(name);
    // Rows 196 to 199 and then 200 and 201, the last two command indexes.
    for (const NumberedCommands& run : {NumberedCommands{"中控C%d", 6, 9}, NumberedCommands{"中控D%d", 0, 1}})
        for (int n = run.first; n <= run.last; ++n) list.AddString(Format(run.format, n));
}

// The buttons of the edited rows, one run each, in the order of kEditedRows.
template <int Dialog4::EditedRow::*Button>
constexpr std::array<int, Dialog4::kEditedRows.size()> ButtonsOf() {
    std::array<int, Dialog4::kEditedRows.size()> ids{};
    // The member pointer picks one button column of the table. Position i in the result is the
    // same entry i of kEditedRows, so the position handed to a handler can index that table
    // directly.
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = Dialog4::kEditedRows[i].*Button;
    return ids;
}
constexpr auto kLearnButtons = ButtonsOf<&Dialog4::EditedRow::learn>();
constexpr auto kLeaveButtons = ButtonsOf<&Dialog4::EditedRow::leave>();
constexpr auto kWriteButtons = ButtonsOf<&Dialog4::EditedRow::write>();
constexpr auto kEraseButtons = ButtonsOf<&Dialog4::EditedRow::erase>();

// These rows are also the switch values sent in the cheer/boo frame, so both lists must be filled
// with off first and on second.
constexpr int kOffRow = 0;
constexpr int kOnRow = 1;

}  // namespace

const ui::Dialog::Entry<Dialog4> Dialog4::kMessageMap[] = {
    {ui::Notify::Clicked, kResetOnlyRadio, &Dialog4::OnServiceResetOnly},
    {ui::Notify::Clicked, kResetCallRadio, &Dialog4::OnServiceResetCall},
    {ui::Notify::Clicked, kLightUpcodeOffRadio, &Dialog4::OnLightUpcodeMask},
    {ui::Notify::Clicked, kLightUpcodeOnRadio, &Dialog4::OnLightUpcodeOpen},
    {ui::Notify::Clicked, kAcUpcodeOffRadio, &Dialog4::OnAcUpcodeMask},
    {ui::Notify::Clicked, kAcUpcodeOnRadio, &Dialog4::OnAcUpcodeOpen},
    {ui::Notify::Clicked, kSingleCodeRadio, &Dialog4::OnSingleCode},
    {ui::Notify::Clicked, kMultiCodeRadio, &Dialog4::OnMultiCode},
    {ui::Notify::SliderReleased, kFrequencySlider, &Dialog4::OnFrequencySliderRelease},
    {ui::Notify::SliderDraw, kFrequencySlider, &Dialog4::OnFrequencySliderDraw},
    {ui::Notify::SelChange, kFrequencyList, &Dialog4::OnFrequencyChange},
    {ui::Notify::SelChange, kCommandList, &Dialog4::OnGroupChange},
    {ui::Notify::Clicked, kTestButton, &Dialog4::OnTestCommand},
    {ui::Notify::SelChange, kCheerList, &Dialog4::OnCheerChange},
    {ui::Notify::SelChange, kBooList, &Dialog4::OnBooChange},
    {ui::Notify::Clicked, kMultiCodeButton, &Dialog4::OnMultiCodeSettings},
    {ui::Notify::Clicked, kCheerBooButton, &Dialog4::OnCheerBooSettings},
};

Dialog4::Dialog4() : ui::Dialog(resources::kCentralTabDialog) {
    UseMessageMap<Dialog4>(kMessageMap);
    // One handler serves a whole column of buttons and gets the button's position as its row
    // argument.
    MapRun<Dialog4>(ui::Notify::Clicked, kLearnButtons, &Dialog4::OnLearn);
    MapRun<Dialog4>(ui::Notify::Clicked, kLeaveButtons, &Dialog4::OnLeaveLearning);
    MapRun<Dialog4>(ui::Notify::Clicked, kWriteButtons, &Dialog4::OnWriteCodes);
    MapRun<Dialog4>(ui::Notify::Clicked, kEraseButtons, &Dialog4::OnEraseCodes);
}

bool Dialog4::PreTranslateKey(int key) { return key == ui::kKeyEnter; }

void Dialog4::OnServiceResetOnly() { params::SendServiceCallMode(0); }
void Dialog4::OnServiceResetCall() { params::SendServiceCallMode(1); }
// Masking sends 1 and opening sends 0, so the "off" radio of the pair stands for the set mask. The
// air-conditioner pair below works the same way.
void Dialog4::OnLightUpcodeMask() { params::SendLightUpcodeMask(1); }
void Dialog4::OnLightUpcodeOpen() { params::SendLightUpcodeMask(0); }
void Dialog4::OnAcUpcodeMask() { params::SendAcUpcodeMask(1); }
void Dialog4::OnAcUpcodeOpen() { params::SendAcUpcodeMask(0); }
void Dialog4::OnSingleCode() { params::SendIrCodeMode(0); }
void Dialog4::OnMultiCode() { params::SendIrCodeMode(1); }

// Sends only when the slider is let go. While it is dragged, just the list follows, so the
// controller does not get a frame for every step.
void Dialog4::OnFrequencySliderRelease() { params::SendIrFrequency(Item(kFrequencySlider).Pos()); }

void Dialog4::OnFrequencySliderDraw() {
    // The slider holds the frequency itself and the list counts from 0, so the lowest frequency
    // selects row 0.
    Item(kFrequencyList).SetCurSel(Item(kFrequencySlider).Pos() - kLowestFrequency);
}

void Dialog4::OnFrequencyChange() {
    const int row = Item(kFrequencyList).CurSel();
    // Without a selection the row is negative and would give a frequency below the range.
    if (row < 0) return;
    const int frequency = row + kLowestFrequency;
    params::SendIrFrequency(frequency);
    // Keeps the slider level with the list; otherwise its next drawing would set the list back to
    // the old frequency.
    Item(kFrequencySlider).SetPos(frequency);
}

// Negative while nothing is selected. The central senders refuse such an index, so handlers can
// pass the result straight on.
int Dialog4::SelectedCommand() const { return Item(kCommandList).CurSel(); }

void Dialog4::OnGroupChange() {
    const int command = SelectedCommand();
    // RequestCodes would refuse the index as well, but the check is needed here so that no watch
    // starts for a request that was never sent.
    if (!central::IsCommand(command)) return;
    g_PendingRequest = PENDING_OTHER;
    central::RequestCodes(command);
    // The watch thread disables the code boxes when this read goes unanswered.
    WatchForReply();
}

void Dialog4::OnTestCommand() { central::SendCommandTest(SelectedCommand()); }

// Only the infrared and wall-panel-1 rows can be learned; with any other row SendLearn returns
// without sending.
void Dialog4::OnLearn(int row) { central::SendLearn(SelectedCommand(), kEditedRows[static_cast<size_t>(row)].rowId); }

// The row is ignored because leaving is one request for the command, whichever row was learning.
void Dialog4::OnLeaveLearning(int) { central::SendLearn(SelectedCommand(), central::CODE_ROW_LEAVE_LEARNING); }

void Dialog4::OnWriteCodes(int row) {
    const EditedRow& edited = kEditedRows[static_cast<size_t>(row)];
    std::vector<std::string> texts;
    // Reads just the boxes the row uses; the rest of its boxes are disabled. CodesOfBoxes then
    // stops at the first empty one, so "0A", "1B", "", "2C" writes two codes.
    for (int id : std::span<const int>(kCodeBoxes[edited.row]).first(edited.boxes)) texts.push_back(Item(id).Text());
    central::SendCodeWrite(SelectedCommand(), edited.rowId, central::CodesOfBoxes(texts));
}

void Dialog4::OnEraseCodes(int row) {
    // Read once before the question, so the erase goes to the command that was selected when the
    // button was clicked, and without a command no question appears.
    const int command = SelectedCommand();
    if (!central::IsCommand(command)) return;
    if (ui::MessageBox("是否确定清除？", "清除!", ui::MB_OKCANCEL) != ui::IDOK) return;
    central::SendCodeErase(command, kEditedRows[static_cast<size_t>(row)].rowId);
}

// `changed` is the id of the list the user has just set. That list wins when both switches are on.
void Dialog4::SendSwitches(int changed) {
    ui::Control cheer = Item(kCheerList);
    ui::Control boo = Item(kBooList);
    // Cheer and boo are not sent as on together. If boo is on and cheer is then switched on, boo
    // goes back to off and the frame carries 1 and 0. This must happen before the rows are read
    // for sending.
    if (cheer.CurSel() == kOnRow && boo.CurSel() == kOnRow) (changed == kCheerList ? boo : cheer).SetCurSel(kOffRow);
    // A list without a selection shows a switch byte the controller reported
    // as neither off nor on; the frame hands that byte back.
    const auto shown = [](ui::Control list, int reported) { return list.CurSel() >= 0 ? list.CurSel() : reported; };
    central::SendCheerBoo(SelectedCommand(), shown(cheer, g_CheerSwitch), shown(boo, g_BooSwitch));
}

void Dialog4::OnCheerChange() { SendSwitches(kCheerList); }
void Dialog4::OnBooChange() { SendSwitches(kBooList); }

void Dialog4::OnMultiCodeSettings() {
    // Has to precede DoModal, which does not return until the dialog is closed.
    g_PendingRequest = PENDING_MULTICODE_SETTINGS;
    g_IrMultiCodeDlg.DoModal();
}

void Dialog4::OnCheerBooSettings() {
    g_PendingRequest = PENDING_CHEER_SETTINGS;
    // The request goes out before the dialog opens for the same reason: after DoModal it would be
    // sent only once the dialog had closed.
    voice::RequestCheerOpening();
    g_CheerProgDlg.DoModal();
}

bool Dialog4::OnInitDialog() {
    ui::Control commands = Item(kCommandList);
    FillCommandList(commands);
    commands.SetCurSel(0);

    // The frequency list gets no selection of its own: it follows the
    // trackbar from the trackbar's first drawing on.
    ui::Control frequencies = Item(kFrequencyList);
    ui::FillNumbers(frequencies, kLowestFrequency, kHighestFrequency);
    ui::Control slider = Item(kFrequencySlider);
    // The same limits as the list, so every slider position minus the lowest frequency is an
    // existing row.
    slider.SetRange(kLowestFrequency, kHighestFrequency);
    slider.SetTicFreq(1);

    for (const EditedRow& edited : kEditedRows) {
        // first() takes the boxes in use and subspan() in the loop below takes the rest, so each
        // box of an edited row either gets the length limit or is disabled.
        for (int id : std::span<const int>(kCodeBoxes[edited.row]).first(edited.boxes))
            Item(id).SetLimitText(kBoxLimit);
    }
    // Nothing enables the boxes an edited row leaves unused, nor the rows
    // of wall panels 2 to 4.
    for (const EditedRow& edited : kEditedRows) {
        for (int id : std::span<const int>(kCodeBoxes[edited.row]).subspan(edited.boxes)) Item(id).Enable(false);
    }
    for (size_t i = 0; i < kIdleRows.size(); ++i) {
        // kIdleRows and kIdleRowButtons are read with one index, so their entries must stay in the
        // same order.
        for (int id : kCodeBoxes[kIdleRows[i]]) Item(id).Enable(false);
        for (int id : kIdleRowButtons[i]) Item(id).Enable(false);
    }

    ui::Control cheer = Item(kCheerList);
    // Off must be row 0 and on row 1, to match kOffRow and kOnRow and the bytes that are sent. The
    // boo list below follows the same order.
    cheer.AddString("关闭");
    cheer.AddString("打开");
    cheer.SetCurSel(0);
    // The boo list's "on" row has always carried a trailing blank.
    ui::Control boo = Item(kBooList);
    boo.AddString("关闭");
    boo.AddString("打开 ");
    boo.SetCurSel(0);
    return true;
}
