/*
 * Sets up the older scene editor's window and routes its controls to the edit handlers. The
 * constructor maps runs of like controls by index and the single ones by table; the set-up then
 * fills the lists, sets ranges and positions, and draws the value combos from the sliders.
 * Handlers turn item indexes and slider positions straight into record codes, so the order in
 * which items are added here is part of the protocol with them. The starting choices are not the
 * scene's own values. Scrolling moves the bar and the contents together.
 */
#include "scenes/Dialog6.h"

#include <algorithm>
#include <string_view>

#include "app/Globals.h"
#include "link/ControllerState.h"
#include "platform/ui/Runs.h"
#include "resources/ResourceIds.h"
#include "scenes/SceneRecords.h"

namespace {

using ui::FillNumbers;

// Lamp and LED sliders read downwards: position 0 is level 100 and position 100 is level 0. The
// global brightness and gradient sliders use the same range but read straight.
constexpr int kLevelTop = 0;
constexpr int kLevelBottom = 100;
constexpr int kLevelStep = 2;
constexpr int kLongestShakeInterval = 60;
constexpr int kGradientSpeeds = 10;
constexpr int kGradientModes = 10;
constexpr int kBassVoiceModes = 6;
constexpr std::string_view kNoControl = "不控";

// The handlers pass the chosen index to ModeCodeOfItem, so the order on, off, no control must
// stay; only the caption of the third item differs between lamps and LEDs.
void FillModes(ui::Control combo, std::string_view none) {
    for (std::string_view mode : {std::string_view("开"), std::string_view("关"), none}) combo.AddString(mode);
    combo.SetCurSel(0);
}

// "00" ... "FF".
void FillHexValues(ui::Control combo) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int v = 0; v <= Dialog6::kColorValueMax; ++v) {
        // The high four bits pick the first digit and the low four the second: v = 167 gives 10
        // and 7, so the item reads "A7". Item v is thus the value v.
        const char text[] = {kDigits[v >> 4], kDigits[v & 0x0F], '\0'};
        combo.AddString(text);
    }
}

}  // namespace

// Sliders are listed here by their release, so an edit goes out when a drag ends and not at each
// position it passes.
const ui::Dialog::Entry<Dialog6> Dialog6::kMessageMap[] = {
    {ui::Notify::SliderReleased, kGlobalBrightnessSlider, &Dialog6::OnGlobalBrightnessReleased},
    {ui::Notify::SelChange, kGlobalBrightnessCombo, &Dialog6::OnGlobalBrightnessChange},
    {ui::Notify::Clicked, kSwitchFixedRadio, &Dialog6::OnSwitchModeFixed},
    {ui::Notify::Clicked, kSwitchToggleRadio, &Dialog6::OnSwitchModeSwitch},
    {ui::Notify::Clicked, kBrightnessFixedRadio, &Dialog6::OnBrightnessModeFixed},
    {ui::Notify::Clicked, kBrightnessInheritRadio, &Dialog6::OnBrightnessModeInherit},
    {ui::Notify::SelChange, kGradientModeCombo, &Dialog6::OnGradientModeChange},
    {ui::Notify::SelChange, kGradientSpeedCombo, &Dialog6::OnGradientSpeedChange},
    {ui::Notify::SliderReleased, kGradientUpperSlider, &Dialog6::OnGradientUpperReleased},
    {ui::Notify::SliderReleased, kGradientLowerSlider, &Dialog6::OnGradientLowerReleased},
    {ui::Notify::SelChange, kGradientUpperCombo, &Dialog6::OnGradientUpperChange},
    {ui::Notify::SelChange, kGradientLowerCombo, &Dialog6::OnGradientLowerChange},
    {ui::Notify::Clicked, kGradientTestButton, &Dialog6::OnGradientTest},
    {ui::Notify::SliderReleased, kColorModeSlider, &Dialog6::OnColorModeReleased},
    {ui::Notify::SelChange, kColorModeCombo, &Dialog6::OnColorModeChange},
    {ui::Notify::SliderReleased, kColorSpeedSlider, &Dialog6::OnColorSpeedReleased},
    {ui::Notify::SelChange, kColorSpeedCombo, &Dialog6::OnColorSpeedChange},
    {ui::Notify::SliderReleased, kColorBrightnessSlider, &Dialog6::OnColorBrightnessReleased},
    {ui::Notify::SelChange, kColorBrightnessCombo, &Dialog6::OnColorBrightnessChange},
    {ui::Notify::SelChange, kBassVoiceCombo, &Dialog6::OnBassVoiceModeChange},
    {ui::Notify::SelChange, kShakeMicCombo, &Dialog6::OnShakeMicModeChange},
    {ui::Notify::SelChange, kShakeIntervalCombo, &Dialog6::OnShakeMicIntervalChange},
    {ui::Notify::Clicked, kShakeHoldOnRadio, &Dialog6::OnShakeMicHoldOn},
    {ui::Notify::Clicked, kShakeHoldOffRadio, &Dialog6::OnShakeMicHoldOff},
    {ui::Notify::SelChange, kEffectModeCombo, &Dialog6::OnEffectLightModeChange},
    {ui::Notify::Clicked, kEffectLibraryButton, &Dialog6::OnEffectLightScene},
    {ui::Notify::Clicked, kCopyButton, &Dialog6::OnCopyToCurrent},
};

// A run's handler gets the control's place in its id array. The arrays must therefore stay in step
// with kLampSlots and kLedChannels, which the handlers index with the same number, and with the
// order of the bytes in the block.
Dialog6::Dialog6() : ui::Dialog(resources::kOldSceneProgDialog) {
    MapRun<Dialog6>(ui::Notify::SelChange, kLampModeCombos, &Dialog6::OnLampModeChange);
    MapRun<Dialog6>(ui::Notify::SliderReleased, kLampLevelSliders, &Dialog6::OnLampLevelReleased);
    MapRun<Dialog6>(ui::Notify::SelChange, kLampLevelCombos, &Dialog6::OnLampValueChange);
    MapRun<Dialog6>(ui::Notify::SelChange, kLedModeCombos, &Dialog6::OnLedModeChange);
    MapRun<Dialog6>(ui::Notify::SliderReleased, kLedLevelSliders, &Dialog6::OnLedLevelReleased);
    MapRun<Dialog6>(ui::Notify::SelChange, kLedLevelCombos, &Dialog6::OnLedValueChange);
    // The draw of a slider sends nothing to the block or the masks by itself; its index also picks
    // the partner in kMirrorCombos.
    MapRun<Dialog6>(ui::Notify::SliderDraw, kMirroredSliders, &Dialog6::OnSliderCustomDraw);
    MapRun<Dialog6>(ui::Notify::Clicked, kFirstGradientToggles, &Dialog6::OnGradientLedToggle);
    UseMessageMap<Dialog6>(kMessageMap);
}

bool Dialog6::OnInitDialog() {
    SetWindowText("场景" + g_SceneNumberText + "  编程");
    SetIcon(resources::kMainIcon);
    sceneprog::ShowShakeParams(*this, sceneprog::SceneOfText(g_SceneNumberText));

    for (int id : kLampModeCombos) FillModes(Item(id), "不控制");
    for (int id : kLedModeCombos) FillModes(Item(id), kNoControl);
    sceneprog::FillEffectModes(Item(kGradientModeCombo), kGradientModes, kNoControl);
    sceneprog::FillEffectModes(Item(kBassVoiceCombo), kBassVoiceModes, kNoControl);
    sceneprog::FillEffectModes(Item(kEffectModeCombo), scenes::kLastEffectMode, kNoControl);
    // "关" is chosen: there is no mode to open the editor on.
    Item(kEffectLibraryButton).Enable(false);
    for (const char* mode : {"关", "摇麦1", "摇麦2", "不控"}) Item(kShakeMicCombo).AddString(mode);
    Item(kShakeMicCombo).SetCurSel(0);
    FillNumbers(Item(kShakeIntervalCombo), 0, kLongestShakeInterval);
    Item(kShakeIntervalCombo).SetCurSel(0);
    // The value combos, the gradient speed and the full-colour combos start
    // with no item chosen.
    for (int id : kLampLevelCombos) FillNumbers(Item(id), kLevelTop, kLevelBottom, kLevelStep);
    for (int id : kLedLevelCombos) FillNumbers(Item(id), kLevelTop, kLevelBottom, kLevelStep);
    for (int id : {kGlobalBrightnessCombo, kGradientUpperCombo, kGradientLowerCombo})
        FillNumbers(Item(id), kLevelTop, kLevelBottom, kLevelStep);
    // Item i is speed i, which the speed handler relies on when it sends the index as the value.
    FillNumbers(Item(kGradientSpeedCombo), 0, kGradientSpeeds);
    // This item goes in ahead of the hex values and shifts them by one: item 0 is no control, item
    // 1 is "00" and item 256 is "FF", the same numbers as the mode slider's positions.
    Item(kColorModeCombo).AddString(kNoControl);
    FillHexValues(Item(kColorModeCombo));
    FillHexValues(Item(kColorSpeedCombo));
    FillHexValues(Item(kColorBrightnessCombo));

    // Only the first 30 sliders run from 0 to 100; the three full-colour ones at the end of the
    // array get wider ranges below.
    for (size_t i = 0; i < kHalfMirrors; ++i) {
        Item(kMirroredSliders[i]).SetRange(kLevelTop, kLevelBottom);
        Item(kMirroredSliders[i]).SetTicFreq(kLevelStep);
    }
    // The bottom is level 0, so the draw pass at the end shows item (100 - 100) / 2 = 0 in each of
    // these combos.
    for (int id : kLampLevelSliders) Item(id).SetPos(kLevelBottom);
    for (int id : kLedLevelSliders) Item(id).SetPos(kLevelBottom);
    Item(kColorSpeedSlider).SetRange(0, kColorValueMax);
    Item(kColorBrightnessSlider).SetRange(0, kColorValueMax);
    Item(kColorModeSlider).SetRange(0, kColorModeSliderMax);

    sceneprog::FillCopySources(Item(kCopySourceCombo));
    // Lists, ranges and positions were set for these lamps as well, so they look like the others
    // but take no input.
    for (size_t i = kFirstDisabledLamp; i < kLampSlots.size(); ++i) {
        const LevelColumn& c = kLampSlots[i];
        for (int id : {c.slider, c.modeCombo, c.valueCombo}) Item(id).Enable(false);
    }
    // The list counts up from 0, so the interval kept in the global is also its item index. This
    // replaces the item 0 chosen above.
    Item(kShakeIntervalCombo).SetCurSel(g_ShakeMicInterval);
    SetScrollInfo(kScrollStart);
    // The window's first paint draws every slider.
    for (size_t i = 0; i < kMirroredSliders.size(); ++i) OnSliderCustomDraw(static_cast<int>(i));
    return true;
}

// True reports the key as handled, which ends its processing here; for other keys the answer is
// false.
bool Dialog6::PreTranslateKey(int key) { return key == ui::kKeyEnter; }

void Dialog6::OnVScroll(ui::ScrollCode code, int thumb) {
    // A copy taken before any move: the distances below are measured from the old position, even
    // after SetScrollPos has changed the bar.
    const ui::ScrollInfo info = GetScrollInfo();
    // A step of `lines` positions, taken only while it stays in the range.
    const auto step = [&](int lines) {
        // A step that would leave the range is dropped, not shortened. From position 3 a page up
        // would give -2 and nothing moves, while a line up still goes to 2.
        const int pos = info.pos + lines;
        if (pos < info.min || pos > info.max) return;
        SetScrollPos(pos);
        // The contents move against the position: a page down, 5 lines, shifts them by -50 pixels.
        ScrollWindow(-lines * kScrollLinePixels);
    };
    const auto jump = [&](int pos) {
        // Going from position 20 to 35 shifts the contents by (20 - 35) * 10 = -150 pixels; a jump
        // to the present position shifts them by 0.
        ScrollWindow((info.pos - pos) * kScrollLinePixels);
        SetScrollPos(pos);
    };
    switch (code) {
        case ui::ScrollCode::LineUp:
            step(-1);
            break;
        case ui::ScrollCode::LineDown:
            step(1);
            break;
        case ui::ScrollCode::PageUp:
            step(-kScrollPageLines);
            break;
        case ui::ScrollCode::PageDown:
            step(kScrollPageLines);
            break;
        case ui::ScrollCode::ThumbTrack:
            // The contents follow the thumb while it is dragged. The clamp keeps a reported place
            // outside the range from scrolling past either end.
            jump(std::clamp(thumb, info.min, info.max));
            break;
        case ui::ScrollCode::Top:
            jump(info.min);
            break;
        case ui::ScrollCode::Bottom:
            jump(info.max);
            break;
        // Tracking has already moved the contents by the time the thumb is let go, so there is
        // nothing left to do.
        case ui::ScrollCode::ThumbPosition:
        case ui::ScrollCode::EndScroll:
            break;
    }
}

void Dialog6::OnClose() {
    // This has to come before the base class call, which ends the dialog's run.
    sceneprog::PauseSceneButtons();
    ui::Dialog::OnClose();
}
