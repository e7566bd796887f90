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

class LightFunction {
public:
    // The pause inside DisableVoiceProgramControls, between the mode combo
    // with the LED page buttons and the rest of the page.
    static constexpr uint32_t kVoiceControlsPauseMs = 100;

    virtual ~LightFunction() = default;

    // --- scene tab -----------------------------------------------------------
    // The 36 scene buttons, "调光设置" and the 28 scene name labels.
    void DisableSceneButtons();
    // The same controls; "调光设置" only where the model has it.
    void EnableSceneButtons();

    // --- voice and cheer/boo program pages ----------------------------------
    // The lamp columns of both program pages by model, then the common
    // controls of the voice page.
    void EnableProgramControlsForModel();
    // Every control of the voice page; pauses kVoiceControlsPauseMs.
    void DisableVoiceProgramControls();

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
    // The name of a controller model (0xB2 "HX-940" ... 0xB5 "HX-910"); ""
    // for any other code, so a default file name simply starts without one.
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

    // --- central-control page: the parameters the controller reported ------
    // 0 checks "仅复位" (1407), 1 "复位/呼叫" (1408); other values nothing.
    void ShowServiceCallMode(uint8_t mode);
    // Trackbar 1061 to the frequency setting 0 to 16; larger values nothing.
    void ShowIrFrequency(uint8_t frequency);
    // 1 checks "屏蔽" (1409), 0 "开启" (1410); other values nothing.
    void ShowLightUpcodeMask(uint8_t mask);
    // The same with 1411 and 1412.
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
