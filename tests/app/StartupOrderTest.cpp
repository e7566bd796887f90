// The global objects are built in the order of the start-up table and
// destroyed in the reverse order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/CDownLoadDialog.h"
#include "app/CExitDialog.h"
#include "app/CGhostTitle.h"
#include "app/CKovra.h"
#include "app/CTitleDialog.h"
#include "app/CVelmoraApp.h"
#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/StartupTrace.h"
#include "app/WorkerThreads.h"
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
#include "platform/ui/Template.h"
#include "presenters/LightFunction.h"
#include "resources/Templates.h"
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

namespace {

// The address is kept as a plain const void pointer so that dialogs, texts and arrays of unrelated
// types fit in one table. The name is used only in failure messages.
struct TableRow {
    const void* object;
    const char* name;
};

// The start-up table, row by row.
const TableRow kStartupTable[] = {
    {&g_StringControl, "g_StringControl"},
    {&g_CheerProgText, "text of the cheer/boo editor"},
    {&g_SceneNumberText, "g_SceneNumberText"},
    {&g_OldSceneProgDlg, "g_OldSceneProgDlg"},
    {&g_OldSceneLightsRects, "rectangles of Dialog8"},
    {&g_SceneLibraryModeText, "g_SceneLibraryModeText"},
    {&g_SceneLibraryText, "text of the scene library editors"},
    {&g_OldVoiceLibraryModeText, "text of the older voice library editor"},
    {&g_OldVoiceLightsRects, "rectangles of Dialog9"},
    {&g_VoiceLibraryModeText, "text of the voice library editors"},
    {&g_MainDlg, "g_MainDlg"},
    {&g_App, "g_App"},
    {&g_ProductName, "g_ProductName"},
    {&g_FixtureReplyName, "first text of the fixture-library replies"},
    {&g_FixtureReplyNumber, "second text of the fixture-library replies"},
    {&g_NewAddDlg, "g_NewAddDlg"},
    {&g_LibraryBackupFile, "file of the effect-light library backup"},
    {&g_TransferFilePath, "g_TransferFilePath"},
    {&g_AirtestMonitorText, "g_AirtestMonitorText"},
    {&g_DiscoveryTag, "g_DiscoveryTag"},
    {&g_DeviceIpText, "g_DeviceIpText"},
    {&g_DownLoadDlg, "g_DownLoadDlg"},
    {&g_SceneTabDlg, "g_SceneTabDlg"},
    {&g_AirConTabDlg, "g_AirConTabDlg"},
    {&g_VoiceProgDlg, "g_VoiceProgDlg"},
    {&g_CentralTabDlg, "g_CentralTabDlg"},
    {&g_SceneProgDlg, "g_SceneProgDlg"},
    {&g_CheerProgDlg, "g_CheerProgDlg"},
    {&g_DimmingDlg, "g_DimmingDlg"},
    {&g_IrMultiCodeDlg, "g_IrMultiCodeDlg"},
    {&g_OldSceneLightsDlg, "g_OldSceneLightsDlg"},
    {&g_OldVoiceLightsDlg, "g_OldVoiceLightsDlg"},
    {&g_LedTestDlg, "g_LedTestDlg"},
    {&g_DmxTestDlg, "g_DmxTestDlg"},
    {&g_GhostTitleDlg, "g_GhostTitleDlg"},
    {&g_StaticSetDlg, "g_StaticSetDlg"},
    {&g_KovraDlg, "g_KovraDlg"},
    {&g_AirtestDlg, "g_AirtestDlg"},
    {&g_SceneLightsDlg, "g_SceneLightsDlg"},
    {&g_VoiceLightsDlg, "g_VoiceLightsDlg"},
    {&g_TitleDlg, "g_TitleDlg"},
    {&g_InstructDlg, "g_InstructDlg"},
    {&g_DeviceInfoTabDlg, "g_DeviceInfoTabDlg"},
    {&g_ColorLedDlg, "g_ColorLedDlg"},
    {&g_ExitDlg, "g_ExitDlg"},
    {&g_ComLink, "g_ComLink"},
    {&g_LightFunction, "g_LightFunction"},
    {&g_AirConditionerControl, "g_AirConditionerControl"},
    {&g_CenterControl, "g_CenterControl"},
    {&g_PreviewDlg, "g_PreviewDlg"},
    {&g_RdmLightSetDlg, "g_RdmLightSetDlg"},
    {&g_RdmDlg, "g_RdmDlg"},
    {&g_TransferFile, "g_TransferFile"},
    {&g_NewAddBytes, "byte array of the add/edit fixture dialog"},
    {&g_NewAddText, "text of the add/edit fixture dialog"},
    {&g_RdmText, "text of the RDM dialog"},
    {&g_FixtureNames, "g_FixtureNames"},
    {&g_FixtureChannelCounts, "g_FixtureChannelCounts"},
    {&g_FixtureStartAddresses, "g_FixtureStartAddresses"},
    {&g_VoiceLightsText, "text of the voice library editor"},
    {&g_VoiceProgText, "text of the voice-control page"},
};
// Taken from the table itself, so the loops below follow its length. The destruction test uses it
// as the highest number it expects.
constexpr int kRows = static_cast<int>(std::size(kStartupTable));

// Compares the recorded construction log with the table by address. The log is only read here,
// since the global objects already exist when a test runs. Adding, removing or moving a global
// needs the matching change in the table.
TEST(StartupOrder, ObjectsAreBuiltInTableOrder) {
    // Pins the length of the table separately, so a row cannot be added or dropped together with
    // its object without this number being changed as well.
    ASSERT_EQ(kRows, 61);
    const auto log = app::StartupLog();
    // Must stop the test on a mismatch, because the loop indexes the log up to kRows.
    ASSERT_EQ(static_cast<int>(log.size()), kRows);
    for (int i = 0; i < kRows; ++i) {
        // Log numbers start at 1 while the index starts at 0: g_MainDlg stands at index 10 and
        // must carry number 11.
        EXPECT_EQ(log[i].number, i + 1) << "built as number " << i + 1;
        // These checks do not stop the loop, so two swapped objects are both reported, each with
        // the row where it was expected.
        EXPECT_EQ(log[i].object, kStartupTable[i].object)
            << "row " << i + 1 << " (" << kStartupTable[i].name << ") is not the object built there";
    }
}

// Pairs a global dialog with the number of the template it must use. The pointer is const because
// the test only asks the dialog for its number and never opens it.
struct WindowRow {
    const ui::Dialog* window;
    int dialogId;
};

// The windows of the start-up table and the templates they are built on.
const WindowRow kWindows[] = {
    {&g_OldSceneProgDlg, 135},   {&g_MainDlg, 102},           {&g_NewAddDlg, 220},
    {&g_DownLoadDlg, 216},       {&g_SceneTabDlg, 129},       {&g_AirConTabDlg, 130},
    {&g_VoiceProgDlg, 225},      {&g_CentralTabDlg, 228},     {&g_SceneProgDlg, 224},
    {&g_CheerProgDlg, 226},      {&g_DimmingDlg, 134},        {&g_IrMultiCodeDlg, 143},
    {&g_OldSceneLightsDlg, 145}, {&g_OldVoiceLightsDlg, 149}, {&g_LedTestDlg, 218},
    {&g_DmxTestDlg, 215},        {&g_GhostTitleDlg, 223},     {&g_StaticSetDlg, 214},
    {&g_KovraDlg, 207},          {&g_AirtestDlg, 189},        {&g_SceneLightsDlg, 219},
    {&g_VoiceLightsDlg, 221},    {&g_TitleDlg, 222},          {&g_InstructDlg, 193},
    {&g_DeviceInfoTabDlg, 185},  {&g_ColorLedDlg, 227},       {&g_ExitDlg, 229},
    {&g_PreviewDlg, 233},        {&g_RdmLightSetDlg, 232},    {&g_RdmDlg, 230},
};

// Checks both ends of the link: the dialog object must name the expected template, and that number
// must be registered. A window with a wrong or unregistered number is caught here without being
// shown.
TEST(StartupOrder, EveryWindowIsBuiltOnItsRegisteredTemplate) {
    resources::RegisterTemplates();
    for (const WindowRow& row : kWindows) {
        EXPECT_EQ(row.window->TemplateId(), row.dialogId);
        const ui::DialogTemplate* t = ui::FindTemplate(row.dialogId);
        // Stops before the null pointer would be used for the size checks below.
        ASSERT_NE(t, nullptr) << "no template " << row.dialogId;
        EXPECT_GT(t->width, 0);
        EXPECT_GT(t->height, 0);
    }
    // The about box is built on the stack when shown, on its own template.
    EXPECT_NE(ui::FindTemplate(100), nullptr);
}

// Both texts are compared in full, including the ampersand that ends the tag. The product name is
// the same string that the main window tests expect as title, so a new version text has to be
// changed in both places.
TEST(StartupOrder, TheNamedTextsHoldTheirValues) {
    EXPECT_EQ(g_ProductName, "Zentra智能控制器管理系统V1.30");
    EXPECT_EQ(g_DiscoveryTag, "Kovra&");
}

// Destruction happens after main returns, so it is watched in a child process
// that ends the way the program does.
TEST(StartupOrderDeathTest, ObjectsAreDestroyedInReverseTableOrder) {
    // The child runs this test alone in a fresh process: a forked copy of a
    // process whose other tests started worker threads would hold thread
    // objects without their threads, and stopping them would never end.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Builds the expected output from the highest number down: "~61 ~60 " and so on to "~1 ". The
    // space after each number keeps "~1 " from matching the start of "~10 ". Tilde, digits and
    // space have no special meaning in the pattern that gtest matches against the child's stderr.
    std::string expected;
    for (int n = kRows; n >= 1; --n) expected += "~" + std::to_string(n) + " ";
    // The order inside the child matters. Worker threads are stopped while the global objects
    // still exist, then reporting is switched on, and only then does std::exit run the destructors
    // of the globals, which a direct _exit would skip. The test passes only if the exit code is 0
    // and the expected sequence appears in stderr.
    EXPECT_EXIT(
        {
            app::StopWorkerThreads();
            app::ReportTeardownTo(stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), expected);
}

}  // namespace
