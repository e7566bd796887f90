// The global settings tab: DMX timing, baud rate, light protocol, the DMX
// source group and the fixture list.
#pragma once

#include <atomic>

#include "platform/ui/Dialog.h"

class CStaticSetDialog : public ui::Dialog {
public:
    enum ControlId : int {
        kByteIntervalList = 1905,
        kFrameIntervalList = 1906,
        kBaudRateList = 1247,
        kProtocolTypeList = 1248,
        kDmxSourceList = 1249,
        kShakeScene1ModeList = 1938,
        kShakeScene2ModeList = 1003,
        kSingleRunExitTimeList = 1004,
        kFixtureList = 1939,
        kResetLibraryButton = 1995,
    };
    // Rows of the baud-rate list.
    static constexpr int kBaud4800 = 0;
    static constexpr int kBaud9600 = 1;
    // Items of the pop-up menu of the fixture list.
    enum MenuCommand : int {
        kDeleteFixtureCommand = 104,  // "删除"
        kModifyFixtureCommand = 106,  // "修改"
    };

    CStaticSetDialog();

    bool OnInitDialog() override;
    // Enter leaves the control that has the focus instead of pressing a
    // button: a value typed there counts, and the page stays as it is.
    bool PreTranslateKey(int key) override;
    // The fixture list's pop-up menu: "修改" opens the editor for the
    // selected row, "删除" deletes its page at once.
    void OnCommand(int commandId) override;

    // Data exchange of the two list rows: false moves the members into the
    // lists, true reads the lists' selections back (-1: none).
    void UpdateData(bool saveAndValidate);

    // The baud-rate choice (row of kBaudRateList): the rate the link returns to after
    // a block transfer. Read by the serial watch thread and the transfers.
    std::atomic<int> m_BaudIndex{kBaud9600};
    // The light protocol type (row of kProtocolTypeList).
    std::atomic<int> m_ProtocolIndex{0};

    // "一键取消灯库设置" (kResetLibraryButton): after the user agrees, every
    // page of the controller's fixture library gets its default entry.
    void OnResetLibrary();

private:
    void OnProtocolTypeChange();
    void OnBaudRateChange();
    void OnIntervalChange();
    void OnFixtureListDoubleClick();

    static const Entry<CStaticSetDialog> kMessageMap[];
};

extern CStaticSetDialog g_StaticSetDlg;
