/*
 * Fills the lists of the settings tab and turns choices in them into frames for the controller.
 * The baud rate and protocol rows are mirrored in two atomic members, which UpdateData moves to
 * and from the lists. Fixture changes run from a double click through the pop-up menu into
 * OnCommand, which either deletes the page or opens the editor, passing it the mode and row in
 * globals. List rows count from 0 while fixture pages count from 1.
 */
#include "settings/CStaticSetDialog.h"

#include <span>
#include <string>
#include <string_view>

#include "link/FixtureFrames.h"
#include "link/ParamFrames.h"
#include "link/TransferState.h"
#include "platform/ui/Runs.h"
#include "platform/ui/Ui.h"
#include "resources/ResourceIds.h"
#include "settings/CNewAddDialog.h"
#include "settings/SettingsFrames.h"

namespace {

// The positions must match kBaud4800 and kBaud9600, because the row itself is stored and sent.
constexpr std::string_view kBaudRates[] = {"4800", "9600"};
// The row number is what SendProtocolType receives, so the order of the names matters.
constexpr std::string_view kProtocolTypes[] = {"Kovra", "S Y", "q-51"};
constexpr std::string_view kDmxSources[] = {"外置", "内置"};
constexpr std::string_view kShakeSceneModes[] = {"单次", "循环"};

// Intervals 0 to 200 (microseconds between bytes, milliseconds between
// frames); exit times 0 to 60 seconds.
constexpr int kLongestInterval = 200;
constexpr int kLongestExitTime = 60;

// The fixture list: one row per fixture page; widths in pixels.
struct FixtureColumn {
    std::string_view heading;
    int width;
};
constexpr FixtureColumn kFixtureColumns[] = {
    {"序号", 50},
    {"灯具名称", 240},
    {"起始地址", 180},
    {"占用通道数", 250},
};

constexpr std::string_view kNoFixtureText = "请先选择灯具!";

// Appends in array order, so an entry's position becomes its row in an empty list.
void Fill(ui::Control list, std::span<const std::string_view> rows) {
    for (std::string_view row : rows) list.AddString(row);
}

}  // namespace

const ui::Dialog::Entry<CStaticSetDialog> CStaticSetDialog::kMessageMap[] = {
    {ui::Notify::Clicked, kResetLibraryButton, &CStaticSetDialog::OnResetLibrary},
    {ui::Notify::SelChange, kProtocolTypeList, &CStaticSetDialog::OnProtocolTypeChange},
    {ui::Notify::SelChange, kBaudRateList, &CStaticSetDialog::OnBaudRateChange},
    {ui::Notify::SelChange, kByteIntervalList, &CStaticSetDialog::OnIntervalChange},
    {ui::Notify::SelChange, kFrameIntervalList, &CStaticSetDialog::OnIntervalChange},
    {ui::Notify::DoubleClicked, kFixtureList, &CStaticSetDialog::OnFixtureListDoubleClick},
};

CStaticSetDialog::CStaticSetDialog() : ui::Dialog(resources::kStaticSetDialog) {
    UseMessageMap<CStaticSetDialog>(kMessageMap);
}

bool CStaticSetDialog::OnInitDialog() {
    g_FixtureRestoreActive = 0;

    Fill(Item(kBaudRateList), kBaudRates);
    Fill(Item(kProtocolTypeList), kProtocolTypes);
    // The lists are filled and the members set before UpdateData(false), which selects the rows
    // the members name: 9600 and the first protocol.
    m_BaudIndex = kBaud9600;
    m_ProtocolIndex = 0;
    UpdateData(false);

    // Starting at 0 makes row and interval the same number; OnIntervalChange sends the row as the
    // interval.
    ui::FillNumbers(Item(kByteIntervalList), 0, kLongestInterval);
    ui::FillNumbers(Item(kFrameIntervalList), 0, kLongestInterval);
    Fill(Item(kDmxSourceList), kDmxSources);
    Fill(Item(kShakeScene1ModeList), kShakeSceneModes);
    Fill(Item(kShakeScene2ModeList), kShakeSceneModes);
    ui::FillNumbers(Item(kSingleRunExitTimeList), 0, kLongestExitTime);
    // The baud rate and protocol lists are missing here because UpdateData has already selected
    // their rows.
    for (int id : {kByteIntervalList, kFrameIntervalList, kDmxSourceList, kShakeScene1ModeList, kShakeScene2ModeList,
                   kSingleRunExitTimeList})
        Item(id).SetCurSel(0);

    ui::Control fixtures = Item(kFixtureList);
    int col = 0;
    for (const FixtureColumn& c : kFixtureColumns)
        fixtures.InsertColumn(col++, c.heading, c.width, ui::ColumnAlign::Center);
    fixtures.SetGridLines(true);
    return true;
}

void CStaticSetDialog::UpdateData(bool saveAndValidate) {
    if (saveAndValidate) {
        m_BaudIndex = Item(kBaudRateList).CurSel();
        m_ProtocolIndex = Item(kProtocolTypeList).CurSel();
    } else {
        Item(kBaudRateList).SetCurSel(m_BaudIndex);
        Item(kProtocolTypeList).SetCurSel(m_ProtocolIndex);
    }
}

void CStaticSetDialog::OnResetLibrary() {
    // Any answer but Yes ends here with nothing started.
    if (ui::MessageBox("一键恢复操作,所有页码占用通道将设置为20个,是否执行操作？", "提示", ui::MB_YESNO) != ui::IDYES)
        return;
    fixtures::StartRestore();
}

bool CStaticSetDialog::PreTranslateKey(int key) {
    if (key != ui::kKeyEnter) return false;
    // An id of 0 means that no control has the focus. Nothing is delivered then, but Enter is
    // still consumed.
    if (const int focus = GetFocus(); focus != 0) Deliver(ui::Notify::KillFocus, focus);
    return true;
}

void CStaticSetDialog::OnCommand(int commandId) {
    // Foreign commands leave before the row check, so they never bring up the request to select a
    // fixture.
    if (commandId != kModifyFixtureCommand && commandId != kDeleteFixtureCommand) return;
    // Without a selected row there is no page to change (row -1 would name
    // page 0, which the controller does not have).
    const int row = Item(kFixtureList).SelectedRow();
    if (row < 0) {
        ui::MessageBox(kNoFixtureText, "提示");
        return;
    }
    if (commandId == kDeleteFixtureCommand) {
        // Row 4 is page 5. The deletion is sent without a further question.
        fixtures::SendFixtureDelete(row + 1);
        return;
    }
    // Both globals are set before DoModal, which does not return until the editor closes. Unlike
    // the delete frame, g_FixtureRow takes the row from 0 and not the page number.
    g_FixtureEditMode = kFixtureEditModify;
    g_FixtureRow = row;
    g_NewAddDlg.DoModal();
}

void CStaticSetDialog::OnProtocolTypeChange() {
    // Reads the new row into the member first; otherwise the previous protocol would be sent.
    UpdateData(true);
    params::SendProtocolType(m_ProtocolIndex);
}

// The port follows only when the controller's reply carries the new speed.
void CStaticSetDialog::OnBaudRateChange() { params::SendNormalSpeed(Item(kBaudRateList).CurSel()); }

// Either list sends both intervals.
void CStaticSetDialog::OnIntervalChange() {
    // A list without a selection gives -1, which SendDmxTiming refuses, so no frame goes out.
    settings::SendDmxTiming(Item(kByteIntervalList).CurSel(), Item(kFrameIntervalList).CurSel());
}

void CStaticSetDialog::OnFixtureListDoubleClick() {
    // A result of 0 carries no command. The menu may open with no row selected; OnCommand checks
    // that.
    const int command = ui::TrackPopupMenu(*this, {{kModifyFixtureCommand, "修改"}, {kDeleteFixtureCommand, "删除"}});
    if (command != 0) OnCommand(command);
}
