// The step-program editor of the 16 scene modes of the effect-light library:
// 20 DMX channels of one fixture page, its duration, run mode and slide
// flags, for one step of one mode at a time, every change sent at once.
//
// What it shares with the other three editors is libraries/LibraryEditor.h;
// here are its own: the set-up for the mode its opener hands over, the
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

    // The scene mode 1 to 16 the next opening edits, as the opener's
    // effect-light combo shows it; it holds for the whole opening.
    void SetMode(int mode) { m_Mode = mode; }

protected:
    bool OnInitDialog() override;

private:
    static const Entry<CSceneLights> kMessageMap[];

    void OnSlideFlag(int index);
    void OnRunModeChange();

    int m_Mode = 1;
};

extern CSceneLights g_SceneLightsDlg;
