// Numbers of the tool's resources: dialog templates, strings and pictures.
// The window classes name their template by these; resources/ registers the
// templates under the same numbers.
#pragma once

namespace resources {

// Dialog templates.
enum DialogId : int {
    kAboutDialog = 100,           // CAboutDlg, the about box of the system menu
    kMainDialog = 102,            // CVelmoraDlg
    kSceneTabDialog = 129,        // Dialog1
    kAirConTabDialog = 130,       // Dialog2
    kDimmingDialog = 134,         // Dialog5
    kOldSceneProgDialog = 135,    // Dialog6
    kIrMultiCodeDialog = 143,     // Dialog7
    kOldSceneLightsDialog = 145,  // Dialog8
    kOldVoiceLightsDialog = 149,  // Dialog9
    kDeviceInfoTabDialog = 185,   // Dialog11
    kAirtestDialog = 189,         // CAirtestDialog
    kInstructDialog = 193,        // CInstructDialog
    kKovraDialog = 207,           // CKovra, the about page
    kStaticSetDialog = 214,       // CStaticSetDialog
    kDmxTestDialog = 215,         // CDmxTestDialog
    kDownLoadDialog = 216,        // CDownLoadDialog
    kLedTestDialog = 218,         // CLedDialog
    kSceneLightsDialog = 219,     // CSceneLights
    kNewAddDialog = 220,          // CNewAddDialog
    kVoiceLightsDialog = 221,     // CVoiceLights
    kTitleDialog = 222,           // CTitleDialog
    kGhostTitleDialog = 223,      // CGhostTitle
    kSceneProgDialog = 224,       // CSceneProg
    kVoiceProgDialog = 225,       // CVoiceProg
    kCheerProgDialog = 226,       // CCheerProg
    kColorLedDialog = 227,        // CColorLedDialog
    kCentralTabDialog = 228,      // Dialog4
    kExitDialog = 229,            // CExitDialog
    kRdmDialog = 230,             // CRdmDialog
    kRdmLightSetDialog = 232,     // CRdmLightSetDialog
    kPreviewDialog = 233,         // CPreviewDialog
    kTestDialog = 234,            // CTestDilaog
};

// Strings.
enum StringId : int {
    kAboutMenuText = 101,  // the about item of the main window's system menu
};

// Pictures (icons, images).
enum PictureId : int {
    kMainIcon = 128,  // the tool's icon: window, about box, notification area
    // The exhaust fan of the air-conditioner tab: turning (two frames) and still.
    kRunningFanPicture = 147,
    kStillFanPicture = 148,
    // The 480 x 320 instruction sheets; 211 and 212 are the two of one manual.
    kSheet196 = 196,
    kSheet203 = 203,
    kSheet204 = 204,
    kSheet205 = 205,
    kSheet206 = 206,
    kSheet211 = 211,
    kSheet212 = 212,
    // The page buttons of the instruction sheets (32 x 32).
    kNextPageIcon = 200,
    kPreviousPageIcon = 201,
    // A fixture in the RDM fixture tree (16 x 16).
    kFixtureIcon = 230,
};

// Cursors.
enum CursorResourceId : int {
    kHandCursor = 202,  // over the home-page link of the about page
};

// Controls of the about box that code addresses.
enum AboutControlId : int {
    kAboutIconControl = 1000,  // the picture static showing kMainIcon
};

}  // namespace resources
