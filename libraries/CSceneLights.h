// The step-program editor of the 16 scene modes of the effect-light library:
// 20 DMX channels of one fixture page, its duration, run mode and slide
// flags, for one step of one mode at a time, every change sent at once.
//
// What it shares with the voice-mode editor is libraries/LibraryEditor.h;
// here are its own: the set-up for the mode chosen in the scene dialog, the
// slide flags carried in the step record and the run mode in [7].
#pragma once

#include "libraries/LibraryEditor.h"

class CSceneLights : public CLibraryEditor {
public:
    enum SceneId : int {
        kLoadText = 1893,
    };

    // The boxes under the channels are the slide flags.
    static constexpr auto kSlideBoxes = kChannelBoxes;

    CSceneLights();

protected:
    bool OnInitDialog() override;

private:
    static const Entry<CSceneLights> kMessageMap[];

    void OnSlideFlag(int index);
    void OnRunModeChange();
};

extern CSceneLights g_SceneLightsDlg;
