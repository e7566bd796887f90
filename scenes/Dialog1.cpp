/*
 * Turns clicks on the scene tab into controller frames or into an opening of the programming
 * dialog. g_SceneTestMode decides which: at 0 a scene button opens g_SceneProgDlg on its scene,
 * otherwise it recalls the scene at once. The two mode handlers change that flag together with the
 * controls that belong to the mode. Holding a brightness button runs a timer, started in
 * PreTranslateMouse and stopped by the release or by losing the mouse, with m_BrightnessHeld as
 * the gate for its ticks.
 */
#include "scenes/Dialog1.h"

#include <span>
#include <string>

#include "app/Globals.h"
#include "link/DeviceModels.h"
#include "link/Protocol.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog5.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"

namespace {

// The name labels of the first row, "开机" to "商务", which start greyed.
constexpr auto kFirstRowLabels = std::span(Dialog1::kSceneNameLabels).first<6>();
// Scenes 29 to 36 recall without the repaint.
constexpr int kLastRepaintedScene = 28;
constexpr int kSceneButtonPoints = 12;

}  // namespace

const ui::Dialog::Entry<Dialog1> Dialog1::kMessageMap[] = {
    {ui::Notify::Clicked, kDimmingButton, &Dialog1::OnDimmingSettings},
    {ui::Notify::Clicked, kTestModeRadio, &Dialog1::OnTestMode},
    {ui::Notify::Clicked, kProgramModeRadio, &Dialog1::OnProgramMode},
    {ui::Notify::Clicked, kBrightnessUpButton, &Dialog1::OnBrightnessUp},
    {ui::Notify::Clicked, kBrightnessDownButton, &Dialog1::OnBrightnessDown},
    {ui::Notify::Clicked, kSimulationButton, &Dialog1::OnSimulationMode},
    {ui::Notify::MouseLost, kBrightnessUpButton, &Dialog1::OnBrightnessMouseLost},
    {ui::Notify::MouseLost, kBrightnessDownButton, &Dialog1::OnBrightnessMouseLost},
};

// The font is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const ui::Font& Dialog1::SceneButtonFont() {
    static const ui::Font font{
        "正楷", {"楷体", "KaiTi", "AR PL UKai CN", "AR PL UKai TW", "AR PL KaitiM GB"}, kSceneButtonPoints};
    return font;
}

Dialog1::Dialog1() : ui::Dialog(resources::kSceneTabDialog) {
    MapRun<Dialog1>(ui::Notify::Clicked, kSceneButtons, &Dialog1::OnSceneButton);
    UseMessageMap<Dialog1>(kMessageMap);
}

bool Dialog1::OnInitDialog() {
    // The members start empty, so this clears the template's "00".
    UpdateData(false);
    for (int id : kSceneButtons) Item(id).SetFont(SceneButtonFont());
    for (int id : kFirstRowLabels) Item(id).Enable(false);
    Item(kProgramModeRadio).SetCheck(1);
    return true;
}

bool Dialog1::PreTranslateKey(int key) { return key == ui::kKeyEnter || key == ui::kKeyEscape; }

void Dialog1::PreTranslateMouse(const ui::MouseMessage& m) {
    // 0 stands for any other control, which works because the timer ids start at 1.
    int timer = 0;
    if (m.id == kBrightnessUpButton) timer = kBrightnessUpTimer;
    if (m.id == kBrightnessDownButton) timer = kBrightnessDownTimer;
    if (timer == 0) return;
    switch (m.event) {
        case ui::MouseEvent::LeftDown:
        // A quick second press arrives as a double click; without this case holding it would not
        // repeat.
        case ui::MouseEvent::LeftDoubleClick:
            // The press sends nothing: a short click sends its one frame on release.
            SetTimer(timer, kBrightnessRepeatMs);
            m_BrightnessHeld = 1;
            break;
        case ui::MouseEvent::LeftUp:
            KillTimer(timer);
            m_BrightnessHeld = 0;
            break;
        case ui::MouseEvent::Move:
            break;
    }
}

void Dialog1::OnTimer(int timerId) {
    // A tick that is handled after the release finds the flag at 0 and sends nothing. With a
    // period of 200 ms, a hold of 1.1 s gives about five ticks, and the click on release adds one
    // more frame.
    if (m_BrightnessHeld != 1) return;
    if (timerId == kBrightnessUpTimer) scenes::SendBrightnessUp();
    if (timerId == kBrightnessDownTimer) scenes::SendBrightnessDown();
}

void Dialog1::OnBrightnessMouseLost() { StopBrightnessRepeat(); }

// Stops both timers, because the one flag doesn't tell which button was held.
void Dialog1::StopBrightnessRepeat() {
    KillTimer(kBrightnessUpTimer);
    KillTimer(kBrightnessDownTimer);
    m_BrightnessHeld = 0;
}

void Dialog1::RepaintSceneButtons() {
    // The loop counts buttons, not scenes: the last index, 28, is the button of scene 29, since
    // scene 25 has none.
    for (size_t i = 0; i < kRepaintedButtons; ++i) {
        Item(kSceneButtons[i]).Show(false);
        Item(kSceneButtons[i]).Show(true);
    }
}

void Dialog1::OnSceneButton(int index) {
    if (index < 0 || static_cast<size_t>(index) >= kButtonScenes.size()) return;
    // Index and scene part after 24: index 25 is scene 26, and index 35 is scene 36. Both arrays
    // must therefore change together.
    const int scene = kButtonScenes[static_cast<size_t>(index)];
    if (g_SceneTestMode == 0) {
        // The order matters. OnInitDialog reads the scene from this text, and ExpectScene must set
        // its mark before the request. DoModal comes last because it returns only when the dialog
        // has ended, which would hold the request back until then.
        g_SceneNumberText = std::to_string(scene);
        // The scene number travels inside the request code: scene 7 is stored as
        // PENDING_SCENE_BUTTON + 7.
        g_PendingRequest = PENDING_SCENE_BUTTON + scene;
        g_SceneProgDlg.ExpectScene(scene);
        scenes::RequestSceneRecord(scene);
        g_SceneProgDlg.DoModal();
        return;
    }
    if (scene <= kLastRepaintedScene) RepaintSceneButtons();
    // Set before the recall is sent, so the code is in place when an answer comes.
    if (scene == scenes::kUpperLimitScene) g_PendingRequest = PENDING_OTHER;
    scenes::SendSceneRecall(scene);
}

void Dialog1::OnDimmingSettings() {
    if (g_SceneTestMode != 0) return;
    // The dialog reads scene 25 itself once it is set up (Dialog5.h).
    g_DimmingDlg.DoModal();
}

void Dialog1::OnTestMode() {
    RepaintSceneButtons();
    Item(kDimmingButton).Enable(false);
    // A model without brightness control in test mode still shows both buttons, but greyed.
    const bool greyed = !models::BrightnessInTestMode(g_DeviceModel);
    for (int id : {kBrightnessDownButton, kBrightnessUpButton}) {
        Item(id).Show(true);
        if (greyed) Item(id).Enable(false);
    }
    Item(kStatusNumberStatic).Show(true);
    Item(kCurrentSceneStatic).Show(true);
    g_SceneTestMode = 1;
}

void Dialog1::OnProgramMode() {
    Item(kDimmingButton).Enable(models::DimmingInProgramMode(g_DeviceModel));
    // Hiding a brightness button that is held down also ends its repeat, through
    // OnBrightnessMouseLost.
    for (int id : {kBrightnessDownButton, kBrightnessUpButton, kStatusNumberStatic, kCurrentSceneStatic})
        Item(id).Show(false);
    g_SceneTestMode = 0;
}

// The click comes with the release of the button, so this is the single frame of a short press;
// repeats come from OnTimer.
void Dialog1::OnBrightnessUp() { scenes::SendBrightnessUp(); }

void Dialog1::OnBrightnessDown() { scenes::SendBrightnessDown(); }

void Dialog1::OnSimulationMode() { g_LightFunction.EnableSceneButtonsAndNames(); }

// Passing false overwrites what the controls show, so new status texts must be in the members
// before the call.
void Dialog1::UpdateData(bool saveAndValidate) {
    if (saveAndValidate) {
        m_StatusNumberText = Item(kStatusNumberStatic).Text();
        m_CurrentSceneText = Item(kCurrentSceneStatic).Text();
    } else {
        Item(kStatusNumberStatic).SetText(m_StatusNumberText);
        Item(kCurrentSceneStatic).SetText(m_CurrentSceneText);
    }
}
