// The scene tab: the scene buttons, programming or test mode, brightness.
#pragma once

#include <string>

#include "platform/ui/Dialog.h"

class Dialog1 : public ui::Dialog {
public:
    // Controls other windows and the dispatcher address.
    static constexpr int kProgramModeRadio = 1008;
    static constexpr int kTestModeRadio = 1009;
    static constexpr int kBrightnessDownButton = 1250;
    static constexpr int kBrightnessUpButton = 1251;
    static constexpr int kStatusNumberStatic = 1256;
    static constexpr int kCurrentSceneStatic = 1442;
    static constexpr int kDimmingButton = 1254;
    static constexpr int kSimulationButton = 1048;

    Dialog1();

    bool OnInitDialog() override;
    // Enter and Escape do nothing on this page (they would end the program).
    bool PreTranslateKey(int key) override;

    // Data exchange of the two status texts: false moves the members into
    // the statics 1256 and 1442, true reads the statics back.
    void UpdateData(bool saveAndValidate);

    // The controller's scene status, composed by the dispatcher: the number
    // shown between the brightness buttons and the current-scene text.
    std::string m_StatusNumberText;
    std::string m_CurrentSceneText;
};

extern Dialog1 g_SceneTabDlg;
