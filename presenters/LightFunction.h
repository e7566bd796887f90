// The page-state presenter: enables, hides and fills the controls of the
// pages from the device model, the link state and received data. It keeps no
// data of its own: every method writes the controls of a page through the
// page's global object, by id. A page or dialog whose window is not open
// takes no write, so every method may be called at any time, from the
// user-interface thread or the serial watch thread.
//
// The definitions are split by concern: LightFunction.cpp enables, disables,
// shows and hides (the network model table too), LightFunctionLabels.cpp
// sets texts (model names, fixture rows, labels and captions), and
// LightFunctionRecords.cpp shows what the controller reported, and
// LightFunctionTests.cpp fills the DMX and LED test windows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/DeviceModels.h"

namespace ui {
class Control;
}

class LightFunction {
public:
    // The pause inside DisableVoiceProgramControls, between the mode combo
    // with the LED page buttons and the rest of the page.
    static constexpr uint32_t kVoiceControlsPauseMs = 100;

    virtual ~LightFunction() = default;

    // --- scene tab -----------------------------------------------------------
    // The 36 scene buttons, "调光设置" and the 28 scene name labels.
    void DisableSceneButtonsAndNames();
    // The same controls; "调光设置" only where the model has it.
    void EnableSceneButtonsAndNames();

    // --- voice and cheer/boo program pages ----------------------------------
    // The lamp columns of both program pages by model, then the common
    // controls of the voice page.
    void EnableProgramControlsForModel();
    // Every control of the voice page, pausing kVoiceControlsPauseMs after
    // the mode combo and the LED page buttons. The main window's start
    // leaves the pause out: no window is shown yet and no other thread runs
    // there, so nothing could see it.
    enum class Pause : uint8_t { AfterPageButtons, None };
    void DisableVoiceProgramControls(Pause pause = Pause::AfterPageButtons);

    // --- program steps into the program pages (LightFunctionPrograms.cpp) ----
    // A level byte on its slider and on/hold combo: PROGRAM_LEVEL_HOLD shows
    // "保持" with the slider at 100 (level 0) and disabled; any other level
    // "开" with the slider at 100 - level and enabled. The level combo
    // follows its slider when it is drawn.
    void ShowLevelWithKeep(uint8_t level, ui::Control slider, ui::Control holdCombo);
    // The levels of a program step from record byte 19 on: the program
    // columns of g_DeviceModel's lamp controls (none for a model without
    // them), then the 15 LED channels of the page shown (levels[12..26]
    // on page 0, levels[27..41] on page 1). A run too short for the lamps
    // shows nothing; one too short for the LED page shown leaves the LEDs as
    // they are (the short record holds LED1 to LED5 only).
    void ShowVoiceProgramLevels(std::span<const uint8_t> levels);
    void ShowCheerProgramLevels(std::span<const uint8_t> levels);
    // The voice page's 15 LED channels from a short record's bytes 18 to 32,
    // given from byte 6 on (data[12..26]), whatever page is shown.
    void ShowVoiceLedLevels(std::span<const uint8_t> data);

    // --- main window and global settings ----------------------------------
    // The four global-settings combos and the connection controls; the
    // effect-light controls as g_HasEffectLights says.
    void EnableConnectedControls();
    void DisableGlobalSettingsControls();

    // --- scene programming dialog --------------------------------------------
    // Mode combo, level slider and level combo of the 12 record lamps.
    void DisableSceneLampControls();
    // Nothing calls it: mode combos of lamps 1 to 6 on, 7 to 12 off, every
    // level combo and the level sliders of lamps 1 to 6 off.
    void LimitSceneLampControls(int unused);

    // --- older effect-light editors -------------------------------------------
    // Page markers: the marker of page 1 to 10 shown, the others hidden; any
    // other page hides all ten.
    void ShowSceneEffectPage(int page);
    void ShowVoiceEffectPage(int page);
    void DisableSceneEffectEditor();
    void EnableSceneEffectEditor();
    void DisableVoiceEffectEditor();
    void EnableVoiceEffectEditor();

    // --- disabling sets of the network models --------------------------------
    void DisableSceneControlsForModel();
    void DisableDimmingLimits();
    void DisableDimmingLimitsUpperLamps();
    void DisableDimmingLimitsExtraGroups();

    // --- model names --------------------------------------------------------
    // The serial name of a controller model in the model table; "" for a
    // code without one, so a default file name simply starts without one.
    static std::string GetModelName(uint8_t model);
    // Writes the name into `text`; any other code leaves `text` as it was
    // (an earlier model name stays).
    static void GetModelName(uint8_t model, std::string& text);
    // The model table of network mode: the model's name into `text` (codes
    // without a name leave it unchanged) and the pages' controls the model
    // lacks disabled or hidden.
    void ApplyNetworkModel(uint8_t model, std::string& text);

    // --- DMX channel test ---------------------------------------------------
    // Pages 1 to 26: the channel labels show (page - 1) * 20 + 1 onwards and
    // only the page's marker is shown (pages 14 to 23 use the markers of 1 to
    // 10, pages 11 to 13 and 24 to 26 none); pages 1 to 4 and 14 write
    // "当前页码" into it. Any other page hides the ten markers, nothing else.
    void ShowDmxTestPage(int page);
    // The page's 20 channel values as the controller reported them: slider
    // k at 255 - v[k], then edit k the value in decimal.
    void ShowDmxTestChannels(std::span<const uint8_t, 20> values);
    // The 20 channel sliders to the top (position 0). Nothing calls it.
    void ResetDmxTestSliders();

    // --- LED decoder test ---------------------------------------------------
    // From a 64-byte LED test frame. Nothing calls them. The switch lists
    // from bytes 5 to 19 (0x0A "开", 0x0B "关"; other bytes leave a list as
    // it is); the level sliders at 100 - the levels of bytes 23 to 37. A
    // frame shorter than 38 bytes shows nothing.
    void ShowLedTestSwitches(std::span<const uint8_t> frame);
    void ShowLedTestLevels(std::span<const uint8_t> frame);

    // --- LED group captions -------------------------------------------------
    // Page 0 names the five group boxes LED1 to LED5 with their DMX
    // addresses, page 1 LED6 to LED10; other pages change nothing.
    void SetSceneLedCaptions(int page);
    void SetVoiceLedCaptions(int page);
    void SetCheerLedCaptions(int page);

    // --- channel labels of the effect-light library editors -----------------
    // The 20 channels of the editor labelled with the DMX addresses start,
    // start + 1, ... of a fixture of `count` channels; the channels past the
    // fixture stay blank with their slider at DMX value 0 and disabled (and,
    // in the voice editor, their flag box hidden). A count above 20 labels
    // the 20 channels; a negative count labels none.
    void RelabelSceneLibraryChannels(int start, int count);
    void RelabelVoiceLibraryChannels(int start, int count);
    // The same for fixture `index` (0 to 29) as the controller reported it;
    // a fixture never received labels no channel.
    void RelabelSceneLibraryForFixture(int index);
    void RelabelVoiceLibraryForFixture(int index);
    // The 20 channel labels to " ".
    void ClearSceneLibraryChannelLabels();
    void ClearVoiceLibraryChannelLabels();
    // The 20 channel sliders enabled.
    void EnableSceneLibrarySliders();
    void EnableVoiceLibrarySliders();

    // --- library steps into the library editors (LightFunctionLibraries.cpp)
    // The step's 20 channel values: slider k at 255 - v[k], edit k the
    // value in decimal.
    void ShowSceneEffectLibraryChannels(std::span<const uint8_t, 20> values);
    void ShowVoiceEffectLibraryChannels(std::span<const uint8_t, 20> values);
    // The older scene-mode and voice-mode editors' (Dialog8, Dialog9).
    void ShowSceneEffectChannels(std::span<const uint8_t, 20> values);
    void ShowVoiceEffectChannels(std::span<const uint8_t, 20> values);
    // The 20 channel-enable flags of a reply into the voice editor's boxes
    // as they are (0 clear, 1 ticked); "全选" ticked when all are 1, "取消"
    // when all are 0, both clear otherwise.
    void ShowVoiceLibrarySlideFlags(std::span<const uint8_t, 20> flags);

    // --- scene records into the scene programming dialog (LightFunctionScenes.cpp)
    // Each takes the run of reply bytes it shows, from the first; a run too
    // short shows nothing. A mode code 10, 11 or 12 selects item 0, 1 or 2;
    // any other code leaves its combo as it was. A level sits on its slider
    // at 100 - level.
    static constexpr uint32_t kLampModePauseMs = 20;  // after each of the first two lamp combos set
    // 12 lamp modes ([8..19]); on the models that shift them
    // (models::ShiftedLampModes) v[0..7] are lamps 3 to 10, v[8], v[9] lamps
    // 1, 2 and v[10], v[11] lamps 11, 12.
    void ShowSceneLampModes(std::span<const uint8_t> v);
    // 12 lamp levels ([20..31]) and which lamps have usable controls, by
    // the model's lamp controls: mode combos from the first to the last mode
    // lamp, level controls of lamps 1 to levelLamps with their sliders from
    // the record; the other sliders at 0 and their level controls disabled,
    // or left as they are where the model keeps them. A model without lamp
    // controls changes nothing.
    void ShowSceneLampLevels(std::span<const uint8_t> v, uint8_t model);
    // 30 LED modes ([32..61]) or levels ([62..91]): the 15 of the LED page
    // shown (g_SceneLedPage).
    void ShowSceneLedModes(std::span<const uint8_t> v);
    void ShowSceneLedLevels(std::span<const uint8_t> v);
    // 0 checks "开关", anything else "固定"; 0 checks "继承", anything else
    // "固定"; the global brightness slider at the value itself.
    void ShowSceneSwitchMode(uint8_t mode);
    void ShowSceneBrightnessMode(uint8_t mode);
    void ShowSceneGlobalBrightness(uint8_t brightness);
    // The older scene block's 27 modes ([5..31]): lamps 1 to 12 without the
    // model shift, then LED channels 1 to 15 whatever the page.
    void ShowSceneChannelModes(std::span<const uint8_t> v);
    // The gradient toggles of LED1-LED5 ([7], [8]) or LED6-LED10 ([19],
    // [20]): "开" for a set bit, "关" for a clear one; bit 0x01 of the
    // second byte is no channel.
    void ShowGradientLedMask(std::span<const uint8_t> v);
    void ShowSecondLedMask(std::span<const uint8_t> v);
    // The 15 full-colour channels of the full-colour LED editor from 15
    // values and 15 flags: a flag 0xAC shows "保持", value item 0 and the
    // slider at 255; any other "开", the value and the slider at 255 - value.
    void ShowColorLedValues(std::span<const uint8_t> v);
    // The dimming-limits dialog: the adjustable flags (item code - 10) and
    // the lower or upper limits of record lamps 1 to 4.
    void ShowDimmingAdjustableFlags(std::span<const uint8_t> v);
    void ShowDimmingLowerLimits(std::span<const uint8_t> v);
    void ShowDimmingUpperLimits(std::span<const uint8_t> v);

    // Nothing calls these: earlier lamp layouts of the scene programming
    // dialog, each from 27 levels (lamps v[0..11], LED channels v[12..26]).
    // The LED level sliders take v[12..26] in every layout.
    void ShowSceneLevelsLayout(models::LampLayout layout, std::span<const uint8_t> v);
    void ShowSceneLevelsLayoutA(std::span<const uint8_t> v) { ShowSceneLevelsLayout(models::LampLayout::A, v); }
    void ShowSceneLevelsLayoutB(std::span<const uint8_t> v) { ShowSceneLevelsLayout(models::LampLayout::B, v); }
    void ShowSceneLevelsLayoutC(std::span<const uint8_t> v) { ShowSceneLevelsLayout(models::LampLayout::C, v); }
    void ShowSceneLevelsLayoutD(std::span<const uint8_t> v) { ShowSceneLevelsLayout(models::LampLayout::D, v); }
    void ShowSceneLevelsLayoutE(std::span<const uint8_t> v) { ShowSceneLevelsLayout(models::LampLayout::E, v); }
    void ShowSceneLevelsLayoutF(std::span<const uint8_t> v) { ShowSceneLevelsLayout(models::LampLayout::F, v); }
    void ShowSceneLevelsLayoutG(std::span<const uint8_t> v) { ShowSceneLevelsLayout(models::LampLayout::G, v); }
    void ShowSceneLevelsLayoutH(std::span<const uint8_t> v) { ShowSceneLevelsLayout(models::LampLayout::H, v); }
    void ShowSceneLevelsLayoutI(std::span<const uint8_t> v) { ShowSceneLevelsLayout(models::LampLayout::I, v); }
    // The model's earlier lamp layout, or its six mode combos with the
    // scene controls it lacks then disabled, as its row in the model table
    // says; a model with neither changes nothing.
    void ShowSceneLampLevelsForModel(std::span<const uint8_t> v, uint8_t model);
    // The level combos of lamps 1 to 6 at item 100 - v[0..5] and the LED
    // level sliders from v[12..26].
    void ShowSceneLedSliders(std::span<const uint8_t> v);

    // --- central-control page: the parameters the controller reported ------
    // 0 checks "仅复位", 1 "复位/呼叫"; other values nothing.
    void ShowServiceCallMode(uint8_t mode);
    // The frequency trackbar to the setting 0 to 16; larger values nothing.
    void ShowIrFrequency(uint8_t frequency);
    // 1 checks the light uplink's "屏蔽", 0 its "开启"; other values nothing.
    void ShowLightUpcodeMask(uint8_t mask);
    // The same with the air-conditioner uplink's radios.
    void ShowAcUpcodeMask(uint8_t mask);

    // --- fixture list of the global-settings tab -----------------------------
    // Columns 1 to 3 (name, DMX start address, channel count) of one row.
    void SetFixtureRowTexts(int row, std::string_view name, std::string_view start, std::string_view count);
    // The same from fixture page row + 1 as the controller reported it; a
    // page not received shows blanks.
    void SetFixtureRowTexts(int row);
    // The same with start and count as numbers, shown as decimal text.
    void SetFixtureRowValues(int row, std::string_view name, uint8_t start, uint8_t count);
};

extern LightFunction g_LightFunction;
