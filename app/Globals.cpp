// The global objects of the program, in the order of the start-up table.
//
// They are all defined in this one file because the language builds the
// objects of one file in the order of their definitions, and destroys them in
// the reverse order: that is what fixes the order. Each object is followed by
// its mark, which lets a test see that order (app/StartupTrace.h).
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/CDownLoadDialog.h"
#include "app/CExitDialog.h"
#include "app/CGhostTitle.h"
#include "app/CKovra.h"
#include "app/CTitleDialog.h"
#include "app/CVelmoraApp.h"
#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/StartupTrace.h"
#include "climate/AirConditionerControl.h"
#include "climate/CAirtestDialog.h"
#include "climate/CCenterControl.h"
#include "climate/CInstructDialog.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "climate/Dialog7.h"
#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "libraries/Dialog8.h"
#include "libraries/Dialog9.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/StringControl.h"
#include "link/TransferState.h"
#include "presenters/LightFunction.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog1.h"
#include "scenes/Dialog5.h"
#include "scenes/Dialog6.h"
#include "settings/CDmxTestDialog.h"
#include "settings/CLedDialog.h"
#include "settings/CNewAddDialog.h"
#include "settings/CPreviewDialog.h"
#include "settings/CRdmDialog.h"
#include "settings/CRdmLightSetDialog.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "voice/CCheerProg.h"
#include "voice/CColorLedDialog.h"
#include "voice/CVoiceProg.h"

using app::StartupMark;

// The number of a mark is the row of its object and is typed by hand, so a row put in between
// means renumbering the marks after it. The mark has to stand directly after its object: then it
// is built next and destroyed just before it. The trace has room for 64 records and these rows use
// 61; a mark beyond the room leaves no record.
StringControl g_StringControl;
static const StartupMark mark1{1, &g_StringControl};
std::string g_CheerProgText;
static const StartupMark mark2{2, &g_CheerProgText};
std::string g_SceneNumberText;
static const StartupMark mark3{3, &g_SceneNumberText};
// OpenOldSceneEditor writes the scene number into g_SceneNumberText, row 3, before it runs this
// dialog. As an earlier row, that text is built first and outlives the dialog.
Dialog6 g_OldSceneProgDlg;
static const StartupMark mark4{4, &g_OldSceneProgDlg};
std::vector<ui::Rect> g_OldSceneLightsRects;
static const StartupMark mark5{5, &g_OldSceneLightsRects};
std::string g_SceneLibraryModeText;
static const StartupMark mark6{6, &g_SceneLibraryModeText};
std::string g_SceneLibraryText;
static const StartupMark mark7{7, &g_SceneLibraryText};
std::string g_OldVoiceLibraryModeText;
static const StartupMark mark8{8, &g_OldVoiceLibraryModeText};
std::vector<ui::Rect> g_OldVoiceLightsRects;
static const StartupMark mark9{9, &g_OldVoiceLightsRects};
std::string g_VoiceLibraryModeText;
static const StartupMark mark10{10, &g_VoiceLibraryModeText};
// Row 11 is built before rows 12 to 61, so the main window's constructor must not use
// g_ProductName, g_TitleDlg or g_ComLink, and its destructor runs when they are already gone. The
// atomics further down are different: they hold 0 from the start, so the constructor can set them.
CVelmoraDlg g_MainDlg;
static const StartupMark mark11{11, &g_MainDlg};
CVelmoraApp g_App;
static const StartupMark mark12{12, &g_App};
// The text is filled in at run time, when row 13 is reached, so the constructors of rows 1 to 12
// can't read the title yet.
std::string g_ProductName = "Zentra智能控制器管理系统V1.30";
static const StartupMark mark13{13, &g_ProductName};
std::string g_FixtureReplyName;
static const StartupMark mark14{14, &g_FixtureReplyName};
std::string g_FixtureReplyNumber;
static const StartupMark mark15{15, &g_FixtureReplyNumber};
CNewAddDialog g_NewAddDlg;
static const StartupMark mark16{16, &g_NewAddDlg};
// Starts with no file open. A file still open at exit is closed by the stream's destructor, which
// reports no error, so a failed last write shows only to code that closes the stream itself.
std::fstream g_LibraryBackupFile;
static const StartupMark mark17{17, &g_LibraryBackupFile};
std::string g_TransferFilePath;
static const StartupMark mark18{18, &g_TransferFilePath};
std::string g_AirtestMonitorText;
static const StartupMark mark19{19, &g_AirtestMonitorText};
std::string g_DiscoveryTag = "Kovra&";
static const StartupMark mark20{20, &g_DiscoveryTag};
std::string g_DeviceIpText;
static const StartupMark mark21{21, &g_DeviceIpText};
CDownLoadDialog g_DownLoadDlg;
static const StartupMark mark22{22, &g_DownLoadDlg};
Dialog1 g_SceneTabDlg;
static const StartupMark mark23{23, &g_SceneTabDlg};
Dialog2 g_AirConTabDlg;
static const StartupMark mark24{24, &g_AirConTabDlg};
CVoiceProg g_VoiceProgDlg;
static const StartupMark mark25{25, &g_VoiceProgDlg};
Dialog4 g_CentralTabDlg;
static const StartupMark mark26{26, &g_CentralTabDlg};
CSceneProg g_SceneProgDlg;
static const StartupMark mark27{27, &g_SceneProgDlg};
CCheerProg g_CheerProgDlg;
static const StartupMark mark28{28, &g_CheerProgDlg};
Dialog5 g_DimmingDlg;
static const StartupMark mark29{29, &g_DimmingDlg};
Dialog7 g_IrMultiCodeDlg;
static const StartupMark mark30{30, &g_IrMultiCodeDlg};
Dialog8 g_OldSceneLightsDlg;
static const StartupMark mark31{31, &g_OldSceneLightsDlg};
// Its set-up takes the mode from the last 8-byte request, not from an argument.
// OpenOldVoiceModeEditor therefore writes the mode into g_RequestFrame, under the frame lock,
// before DoModal.
Dialog9 g_OldVoiceLightsDlg;
static const StartupMark mark32{32, &g_OldVoiceLightsDlg};
CLedDialog g_LedTestDlg;
static const StartupMark mark33{33, &g_LedTestDlg};
CDmxTestDialog g_DmxTestDlg;
static const StartupMark mark34{34, &g_DmxTestDlg};
// Runs modally on g_LibraryResetThread, while other code moves its progress bar and posts its
// close. It has to outlive that thread, which is why the thread is defined further down.
CGhostTitle g_GhostTitleDlg;
static const StartupMark mark35{35, &g_GhostTitleDlg};
CStaticSetDialog g_StaticSetDlg;
static const StartupMark mark36{36, &g_StaticSetDlg};
CKovra g_KovraDlg;
static const StartupMark mark37{37, &g_KovraDlg};
CAirtestDialog g_AirtestDlg;
static const StartupMark mark38{38, &g_AirtestDlg};
CSceneLights g_SceneLightsDlg;
static const StartupMark mark39{39, &g_SceneLightsDlg};
CVoiceLights g_VoiceLightsDlg;
static const StartupMark mark40{40, &g_VoiceLightsDlg};
CTitleDialog g_TitleDlg;
static const StartupMark mark41{41, &g_TitleDlg};
CInstructDialog g_InstructDlg;
static const StartupMark mark42{42, &g_InstructDlg};
Dialog11 g_DeviceInfoTabDlg;
static const StartupMark mark43{43, &g_DeviceInfoTabDlg};
CColorLedDialog g_ColorLedDlg;
static const StartupMark mark44{44, &g_ColorLedDlg};
CExitDialog g_ExitDlg;
static const StartupMark mark45{45, &g_ExitDlg};
// Rows 1 to 45 are built before the link and destroyed after it, so their constructors and
// destructors must not use g_ComLink.
ComLink g_ComLink;
static const StartupMark mark46{46, &g_ComLink};
LightFunction g_LightFunction;
static const StartupMark mark47{47, &g_LightFunction};
AirConditionerControl g_AirConditionerControl;
static const StartupMark mark48{48, &g_AirConditionerControl};
CCenterControl g_CenterControl;
static const StartupMark mark49{49, &g_CenterControl};
CPreviewDialog g_PreviewDlg;
static const StartupMark mark50{50, &g_PreviewDlg};
CRdmLightSetDialog g_RdmLightSetDlg;
static const StartupMark mark51{51, &g_RdmLightSetDlg};
CRdmDialog g_RdmDlg;
static const StartupMark mark52{52, &g_RdmDlg};
std::fstream g_TransferFile;
static const StartupMark mark53{53, &g_TransferFile};
// g_NewAddDlg, row 16, is built before these bytes and outlives them, so they can be used only
// between its construction and its destruction.
std::vector<uint8_t> g_NewAddBytes;
static const StartupMark mark54{54, &g_NewAddBytes};
std::string g_NewAddText;
static const StartupMark mark55{55, &g_NewAddText};
std::string g_RdmText;
static const StartupMark mark56{56, &g_RdmText};
std::vector<std::string> g_FixtureNames;
static const StartupMark mark57{57, &g_FixtureNames};
std::vector<std::string> g_FixtureChannelCounts;
static const StartupMark mark58{58, &g_FixtureChannelCounts};
std::vector<std::string> g_FixtureStartAddresses;
static const StartupMark mark59{59, &g_FixtureStartAddresses};
std::string g_VoiceLightsText;
static const StartupMark mark60{60, &g_VoiceLightsText};
std::string g_VoiceProgText;
// The last mark built is the first destroyed: with a stream given to ReportTeardownTo, the output
// starts "~61 ~60 ~59 " and ends "~1 ". The threads below have no marks and don't show there.
static const StartupMark mark61{61, &g_VoiceProgText};

// Not start-up objects: constant-initialised, so they hold 0 before anything
// runs, and the main window's constructor sets their start values.
std::atomic<int> g_Connected{0};
// The main window's constructor has already run when these lines are reached; an initialisation at
// run time would overwrite the values it set. An atomic int also has nothing to destroy, so
// threads still ending at exit can go on reading it.
std::atomic<int> g_AirconStatusShown{0};
std::atomic<int> g_ExitRequested{0};
std::atomic<int> g_NetworkMode{0};

// Defined after the start-up objects, so that they are destroyed (and, at the
// latest there, stopped and joined) before any object they use.
platform::WorkerThread g_WaitBoxThread;
platform::WorkerThread g_LibraryResetThread;
platform::WorkerThread g_DiscoveryThread;
// Destroyed first, then the three threads above it from the bottom up. StopWorkerThreads joins
// them earlier and serves the GUI thread's queue while it waits; a plain join on the GUI thread
// would hang on a worker that waits for that thread. A new worker thread belongs below the
// start-up objects and in StopWorkerThreads.
platform::WorkerThread g_UdpReceiveThread;
