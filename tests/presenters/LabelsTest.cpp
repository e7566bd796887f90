// The texts the presenter writes: the DMX test's channel labels and page
// markers, the LED group captions of the scene and program pages, and the
// channel labels of the effect-light library editors.
#include <climits>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "climate/Dialog4.h"
#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "link/ControllerState.h"
#include "presenters/LightFunction.h"
#include "replies/FixtureLibrary.h"
#include "resources/ResourceIds.h"
#include "scenes/CSceneProg.h"
#include "settings/CDmxTestDialog.h"
#include "tests/presenters/PresenterFixture.h"
#include "tests/presenters/StandInTemplates.h"
#include "voice/CCheerProg.h"
#include "voice/CVoiceProg.h"

namespace presenters_test {
namespace {

using ui::ControlKind;

// The texts come back in the order of the ids, so two swapped labels fail a comparison just as a
// wrong one does.
std::vector<std::string> Texts(const ui::Dialog& dlg, std::span<const int> ids) {
    std::vector<std::string> texts;
    for (int id : ids) texts.push_back(dlg.Item(id).Text());
    return texts;
}

// "first", "first + 1", ... n texts, then " " up to `total`.
std::vector<std::string> Numbers(long long first, int n, int total = 20) {
    std::vector<std::string> texts;
    // The sum is made in long long, so a start near INT_MAX counts on past the int range.
    // Numbers(41, 6) gives "41" to "46" and then fourteen single spaces: a blank label holds a
    // space, not an empty string.
    for (int i = 0; i < n; ++i) texts.push_back(std::to_string(first + i));
    while (static_cast<int>(texts.size()) < total) texts.push_back(" ");
    return texts;
}

// --- the DMX channel test ----------------------------------------------------------

constexpr const auto& kDmxLabels = CDmxTestDialog::kChannelLabels;
// Beside the page buttons 1 to 10.
constexpr const auto& kDmxMarkers = CDmxTestDialog::kPageMarkers;
// A marker that still reads this was shown without having its text written.
constexpr std::string_view kMarkerTemplateText = "当前通道";

class DmxTestPage : public PresenterTest {
protected:
    void SetUp() override {
        PresenterTest::SetUp();
        // The labels start as "?", which is neither a number nor a blank, so a label the presenter
        // skips stands out in the comparison.
        UseTypedStandInUnlessReal(resources::kDmxTestDialog, {{ControlKind::Static, kDmxLabels, "?"},
                                                              {ControlKind::Static, kDmxMarkers, kMarkerTemplateText}});
    }

    // Returns a list although one marker at most is expected, so that a marker left over from
    // another page makes the test fail.
    std::vector<int> ShownMarkers() const {
        std::vector<int> shown;
        for (int id : kDmxMarkers) {
            if (g_DmxTestDlg.Item(id).Visible()) shown.push_back(id);
        }
        return shown;
    }
};

// The first channel is (page - 1) * 20 + 1, so page 5 starts at 81 and page 26 at 501. Markers
// follow a cycle of 13 pages: in the cases below, pages 1 to 5 and 10 use index page - 1, pages
// 14, 15 and 23 use index page - 14, and pages 11, 13, 24 and 26 have none. The text is not
// cyclic: page 14 writes its marker as page 1 does, but page 15 leaves the template text where
// page 2 writes.
TEST_F(DmxTestPage, EachPageShowsItsChannelNumbersAndItsMarker) {
    struct Case {
        int page;
        std::vector<int> shown;  // markers shown afterwards
        std::string markerText;  // text of the shown marker
        int firstChannel;
    };
    const Case cases[] = {
        {1, {kDmxMarkers[0]}, "当前页码", 1},
        {2, {kDmxMarkers[1]}, "当前页码", 21},
        {3, {kDmxMarkers[2]}, "当前页码", 41},
        {4, {kDmxMarkers[3]}, "当前页码", 61},
        {5, {kDmxMarkers[4]}, "当前通道", 81},
        {10, {kDmxMarkers[9]}, "当前通道", 181},
        {11, {}, "", 201},
        {13, {}, "", 241},
        {14, {kDmxMarkers[0]}, "当前页码", 261},
        {15, {kDmxMarkers[1]}, "当前通道", 281},
        {23, {kDmxMarkers[9]}, "当前通道", 441},
        {24, {}, "", 461},
        {26, {}, "", 501},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh dialog. Page 15 expects the template text on the marker that the
        // page 2 case wrote to, which would fail if the text carried over.
        WithModal(g_DmxTestDlg, [&] {
            g_LightFunction.ShowDmxTestPage(c.page);
            // Page 26 is numbered in full, 501 to 520, although a DMX universe ends at 512.
            EXPECT_EQ(Texts(g_DmxTestDlg, kDmxLabels), Numbers(c.firstChannel, 20)) << "page " << c.page;
            EXPECT_EQ(ShownMarkers(), c.shown) << "page " << c.page;
            // Pages without a marker have no element 0 to look up.
            if (!c.shown.empty()) {
                EXPECT_EQ(g_DmxTestDlg.Item(c.shown[0]).Text(), c.markerText) << "page " << c.page;
            }
        });
    }
}

TEST_F(DmxTestPage, AMarkerKeepsThePageNumberTextOnceHidden) {
    WithModal(g_DmxTestDlg, [&] {
        g_LightFunction.ShowDmxTestPage(1);
        g_LightFunction.ShowDmxTestPage(5);
        EXPECT_EQ(ShownMarkers(), std::vector<int>{kDmxMarkers[4]});
        EXPECT_EQ(g_DmxTestDlg.Item(kDmxMarkers[4]).Text(), kMarkerTemplateText);
        EXPECT_FALSE(g_DmxTestDlg.Item(kDmxMarkers[0]).Visible());
        // Page 1 wrote this text and page 5 took away the visibility alone, so a marker's text
        // depends on the pages shown before.
        EXPECT_EQ(g_DmxTestDlg.Item(kDmxMarkers[0]).Text(), "当前页码");
        EXPECT_EQ(Texts(g_DmxTestDlg, kDmxLabels), Numbers(81, 20));
    });
}

TEST_F(DmxTestPage, PagesOutsideTheTestHideTheMarkersOnly) {
    // 0 and 27 lie just outside the valid pages 1 to 26. INT_MIN would overflow in page - 1, so
    // the range has to be checked before the channel is worked out.
    for (int page : {0, 27, -1, 1000, INT_MIN}) {
        WithModal(g_DmxTestDlg, [&] {
            // Page 3 first gives the dialog a visible marker and the labels 41 to 60, so that
            // hiding the one and keeping the other can both be seen.
            g_LightFunction.ShowDmxTestPage(3);
            g_LightFunction.ShowDmxTestPage(page);
            EXPECT_EQ(ShownMarkers(), std::vector<int>{}) << "page " << page;
            EXPECT_EQ(Texts(g_DmxTestDlg, kDmxLabels), Numbers(41, 20)) << "page " << page;
            EXPECT_EQ(g_DmxTestDlg.Item(kDmxMarkers[2]).Text(), "当前页码") << "page " << page;
        });
    }
}

// --- LED group captions -----------------------------------------------------------

const std::vector<std::string> kFirstLeds = {"LED1<地址: 301~303>", "LED2<地址: 304~306>", "LED3<地址: 307~309>",
                                             "LED4<地址: 310~312>", "LED5<地址: 313~315>"};
// Each LED takes three addresses from 301 on: LED n starts at 301 + 3 * (n - 1), so LED6 starts at
// 316 and LED10 ends at 330.
const std::vector<std::string> kSecondLeds = {"LED6<地址: 316~318>", "LED7<地址: 319~321>", "LED8<地址: 322~324>",
                                              "LED9<地址: 325~327>", "LED10<地址: 328~330>"};
constexpr const auto& kSceneLedGroups = CSceneProg::kLedGroupBoxes;
constexpr const auto& kVoiceLedGroups = CVoiceProg::kLedGroupBoxes;
constexpr const auto& kCheerLedGroups = CCheerProg::kLedGroupBoxes;

TEST_F(PresenterTest, LedCaptionsFollowThePageAndIgnoreOtherPages) {
    UseStandInUnlessReal(resources::kSceneProgDialog, {kSceneLedGroups});
    UseStandInUnlessReal(resources::kCheerProgDialog, {kCheerLedGroups});
    struct Case {
        const char* page;
        // A reference, so the table names the global dialog itself and its address can be compared
        // when the way to open it is chosen below.
        ui::Dialog& dlg;
        std::span<const int> groups;
        // A pointer to member lets the three caption methods run through one set of steps.
        void (LightFunction::*set)(int);
    };
    const Case cases[] = {
        {"scene programming", g_SceneProgDlg, kSceneLedGroups, &LightFunction::SetSceneLedCaptions},
        {"voice page", g_VoiceProgDlg, kVoiceLedGroups, &LightFunction::SetVoiceLedCaptions},
        {"cheer/boo editor", g_CheerProgDlg, kCheerLedGroups, &LightFunction::SetCheerLedCaptions},
    };
    for (const Case& c : cases) {
        // Page 1 is set before page 0, so both sets of captions must come from a write and not
        // from what the template held. Other pages are tried after each of the two, which shows
        // that they keep the current captions instead of falling back to one fixed set.
        auto steps = [&] {
            auto set = [&](int page) { (g_LightFunction.*c.set)(page); };
            set(1);
            EXPECT_EQ(Texts(c.dlg, c.groups), kSecondLeds) << c.page;
            for (int other : {2, -1, 10}) set(other);
            EXPECT_EQ(Texts(c.dlg, c.groups), kSecondLeds) << c.page;
            set(0);
            EXPECT_EQ(Texts(c.dlg, c.groups), kFirstLeds) << c.page;
            set(2);
            EXPECT_EQ(Texts(c.dlg, c.groups), kFirstLeds) << c.page;
        };
        // The voice page is a tab page of the main window; the others are modal.
        if (&c.dlg == &g_VoiceProgDlg) {
            WithMainWindow(steps);
        } else {
            WithModal(c.dlg, steps);
        }
    }
}

// --- channel labels of the library editors ---------------------------------------------

constexpr const auto& kLibraryLabels = CLibraryEditor::kAddressLabels;
// The labels, sliders and boxes run in parallel: index i in each of the three arrays belongs to
// the same channel row, and Channels() relies on that.
constexpr const auto& kChannelSliders = CLibraryEditor::kChannelSliders;
constexpr const auto& kChannelFlags = CLibraryEditor::kChannelBoxes;
// Controls next to the channel rows that no relabel may touch.
constexpr int kNeighbours[] = {1969, 1990, 1991, 1838, 1839, 1840, 1845};
// Away from both ends of 0 to 255, so a slider left alone (100) can be told from one parked at
// 255, the position that means DMX 0.
constexpr int kSliderPosBefore = 100;

// One channel as the editor shows it.
struct Channel {
    std::string label;
    int sliderPos;
    bool sliderEnabled;
    bool flagShown;
    // Lets EXPECT_EQ compare whole lists of channels, so that label, slider and flag are checked
    // together for each row.
    bool operator==(const Channel&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Channel. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Channel& c, std::ostream* os) {
    *os << "{\"" << c.label << "\", " << c.sliderPos << (c.sliderEnabled ? ", on" : ", off")
        << (c.flagShown ? ", flag" : ", no flag") << "}";
}

class LibraryLabels : public PresenterTest {
protected:
    void SetUp() override {
        PresenterTest::SetUp();
        // The casts make this a list of int whatever type the two resource ids have.
        for (int dialogId : {int(resources::kSceneLightsDialog), int(resources::kVoiceLightsDialog)}) {
            UseTypedStandInUnlessReal(dialogId, {{ControlKind::Static, kLibraryLabels, "?"},
                                                 {ControlKind::Slider, kChannelSliders},
                                                 {ControlKind::CheckBox, kChannelFlags},
                                                 {ControlKind::Static, kNeighbours, "next"}});
        }
    }

    // Inside the editor's modal run, with its sliders as its initialisation
    // leaves them (0 to 255) and moved off the end position.
    void InEditor(ui::Dialog& dlg, const std::function<void()>& body) {
        WithModal(dlg, [&] {
            for (int id : kChannelSliders) {
                // The range must reach 255 before the presenter runs, because a parked slider is
                // expected at exactly that position.
                dlg.Item(id).SetRange(0, 255);
                dlg.Item(id).SetPos(kSliderPosBefore);
            }
            body();
        });
    }

    static std::vector<Channel> Channels(const ui::Dialog& dlg) {
        std::vector<Channel> channels;
        for (size_t i = 0; i < std::size(kLibraryLabels); ++i) {
            channels.push_back({dlg.Item(kLibraryLabels[i]).Text(), dlg.Item(kChannelSliders[i]).Pos(),
                                dlg.Item(kChannelSliders[i]).Enabled(), dlg.Item(kChannelFlags[i]).Visible()});
        }
        return channels;
    }

    // A fixture of `used` channels from `first` after sliders that started at
    // kSliderPosBefore: its channels keep their slider, the rest are at DMX 0
    // and disabled. `flags`: the voice editor shows only the fixture's flags.
    static std::vector<Channel> Expected(long long first, int used, bool flags, int posOfUsed = kSliderPosBefore) {
        // Expected(41, 6, true) gives six rows "41" to "46" at 100, enabled and with their flag,
        // then fourteen rows " " at 255, disabled and without it. With flags false the fourteen
        // keep their flag.
        std::vector<Channel> channels;
        const std::vector<std::string> labels = Numbers(first, used);
        for (int i = 0; i < 20; ++i) {
            const bool in = i < used;
            channels.push_back({labels[i], in ? posOfUsed : 255, in, in || !flags});
        }
        return channels;
    }

    static std::vector<std::string> NeighbourTexts(const ui::Dialog& dlg) { return Texts(dlg, kNeighbours); }
};

TEST_F(LibraryLabels, VoiceEditorFollowsTheFixtureInEitherOrder) {
    InEditor(g_VoiceLightsDlg, [&] {
        // Going from 6 channels to 20 and back covers both directions in one run of the dialog,
        // where each call starts from what the one before left behind.
        g_LightFunction.RelabelVoiceLibraryChannels(41, 6);
        EXPECT_EQ(Channels(g_VoiceLightsDlg), Expected(41, 6, true));
        g_LightFunction.RelabelVoiceLibraryChannels(1, 20);
        // The sliders the smaller fixture parked stay at DMX 0, but enabled.
        std::vector<Channel> all = Channels(g_VoiceLightsDlg);
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(all[i].label, std::to_string(i + 1));
            EXPECT_TRUE(all[i].sliderEnabled) << "channel " << i + 1;
            EXPECT_TRUE(all[i].flagShown) << "channel " << i + 1;
            EXPECT_EQ(all[i].sliderPos, i < 6 ? kSliderPosBefore : 255) << "channel " << i + 1;
        }
        // This time channels 7 to 20 start out enabled, flagged and already at 255; the result
        // must still be the same as after the first call.
        g_LightFunction.RelabelVoiceLibraryChannels(41, 6);
        EXPECT_EQ(Channels(g_VoiceLightsDlg), Expected(41, 6, true));
    });
}

TEST_F(LibraryLabels, CountsOutsideOneToTwentyStayInsideTheTwentyChannels) {
    struct Case {
        int start, count;
        // Without effect when used is 0, since Numbers() then makes blanks only.
        long long first;
        int used;
    };
    const Case cases[] = {
        {0, 0, 0, 0},     // no channels: all blank, all sliders parked
        {101, -3, 0, 0},  // nonsense from a damaged entry: the same
        {1, 21, 1, 20},   // the controller may report more than the editor has
        {241, 255, 241, 20},
        {500, 20, 500, 20},  // past the DMX universe: still just the number
        {INT_MAX - 5, 20, INT_MAX - 5LL, 20},
    };
    // The count is limited to 0 to 20 before use: -3 acts as 0, and 21 and 255 act as 20. The
    // start is not limited: INT_MAX - 5 labels its channels 2147483642 to 2147483661, which only
    // works if the presenter adds in a type wider than int.
    for (const Case& c : cases) {
        for (bool voice : {false, true}) {
            // The two dialogs are of different classes, so one side is cast to the shared base to
            // give the conditional a common type; as a reference, it still names the global and
            // copies nothing.
            ui::Dialog& dlg = voice ? static_cast<ui::Dialog&>(g_VoiceLightsDlg) : g_SceneLightsDlg;
            InEditor(dlg, [&] {
                // The editor's own template or the stand-in's "next".
                const std::vector<std::string> neighbours = NeighbourTexts(dlg);
                if (voice) {
                    g_LightFunction.RelabelVoiceLibraryChannels(c.start, c.count);
                } else {
                    g_LightFunction.RelabelSceneLibraryChannels(c.start, c.count);
                }
                EXPECT_EQ(Channels(dlg), Expected(c.first, c.used, voice))
                    << (voice ? "voice" : "scene") << " editor, start " << c.start << ", count " << c.count;
                EXPECT_EQ(NeighbourTexts(dlg), neighbours);
            });
        }
    }
}

TEST_F(LibraryLabels, SceneEditorLeavesItsSlideCheckBoxes) {
    InEditor(g_SceneLightsDlg, [&] {
        g_LightFunction.RelabelSceneLibraryChannels(41, 6);
        EXPECT_EQ(Channels(g_SceneLightsDlg), Expected(41, 6, false));
        // Channels 7 to 20 are disabled at this point, yet their check boxes must stay visible,
        // unlike the flags in the voice editor.
        EXPECT_EQ(NotVisible(g_SceneLightsDlg, kChannelFlags, true), std::vector<int>{});
    });
}

// Fixture entries as the library read stores them: element n - 1 is page n.
void StoreFixtures(std::vector<std::string> names, std::vector<std::string> starts, std::vector<std::string> counts) {
    // One lock covers the three assignments, so that a reader holding the mutex cannot see names
    // from one read beside addresses from another.
    std::lock_guard lock(g_FixtureArraysMutex);
    g_FixtureNames = std::move(names);
    g_FixtureStartAddresses = std::move(starts);
    g_FixtureChannelCounts = std::move(counts);
}

TEST_F(LibraryLabels, AFixtureNeverReceivedLabelsNoChannel) {
    StoreFixtures({"灯具01", "摇头灯"}, {"1", "21"}, {"20", "16"});
    // The index counts from 0, so 2 is the first entry past the two stored. 29 and 30 lie on
    // either side of the 30-entry limit, and -1 and INT_MAX must be turned away before they are
    // used as an index.
    for (int index : {2, 29, 30, -1, INT_MAX}) {
        InEditor(g_VoiceLightsDlg, [&] {
            // All twenty channels are switched on first, so the blank labels and parked sliders
            // have to be the work of the call that follows.
            g_LightFunction.RelabelVoiceLibraryChannels(1, 20);
            g_LightFunction.RelabelVoiceLibraryForFixture(index);
            EXPECT_EQ(Channels(g_VoiceLightsDlg), Expected(0, 0, true, 255)) << "fixture " << index;
        });
    }
}

TEST_F(LibraryLabels, AReceivedFixtureLabelsItsAddresses) {
    StoreFixtures({"灯具01", "摇头灯", "", "激光灯"}, {"1", "21", "", "201"}, {"20", "16", "", "6"});
    InEditor(g_SceneLightsDlg, [&] {
        // Index 1 is the second entry, start "21" and count "16": labels 21 to 36 and four blanks.
        g_LightFunction.RelabelSceneLibraryForFixture(1);
        EXPECT_EQ(Channels(g_SceneLightsDlg), Expected(21, 16, false));
        // The order matters. The 16-channel fixture left the first six sliders at 100, which is
        // what Expected() assumes here; after a fixture with fewer than six channels some of them
        // would already be parked at 255.
        g_LightFunction.RelabelSceneLibraryForFixture(3);
        EXPECT_EQ(Channels(g_SceneLightsDlg), Expected(201, 6, false));
        // A gap left by a page the read skipped has no channels.
        g_LightFunction.RelabelSceneLibraryForFixture(2);
        EXPECT_EQ(Channels(g_SceneLightsDlg), Expected(0, 0, false, 255));
    });
}

// --- nothing open ------------------------------------------------------------------------

TEST_F(PresenterTest, LabelMethodsAreHarmlessWhileNoWindowIsOpen) {
    LightFunction& lf = g_LightFunction;
    // Pages on both sides of the limits are needed: one that is turned away early never reaches
    // the missing window, while 1, 14 and 26 pass the DMX test's range check and do.
    for (int page : {-1, 0, 1, 14, 26, 27}) {
        lf.ShowDmxTestPage(page);
        lf.SetSceneLedCaptions(page);
        lf.SetVoiceLedCaptions(page);
        lf.SetCheerLedCaptions(page);
    }
    // The same mix for the counts: none, some, all twenty, and more than the editor has.
    for (int count : {-1, 0, 6, 20, 255}) {
        lf.RelabelSceneLibraryChannels(1, count);
        lf.RelabelVoiceLibraryChannels(1, count);
    }
    for (int index : {-1, 0, 29, 30}) {
        lf.RelabelSceneLibraryForFixture(index);
        lf.RelabelVoiceLibraryForFixture(index);
    }
    lf.ClearSceneLibraryChannelLabels();
    lf.ClearVoiceLibraryChannelLabels();
    lf.EnableSceneLibrarySliders();
    lf.EnableVoiceLibrarySliders();
    lf.SetFixtureRowValues(0, "灯具01", 1, 20);
    for (uint8_t b : {0, 1, 16, 17, 0xFF}) {
        lf.ShowServiceCallMode(b);
        lf.ShowIrFrequency(b);
        lf.ShowLightUpcodeMask(b);
        lf.ShowAcUpcodeMask(b);
    }
    // Besides not crashing, the calls must not create a window of their own.
    EXPECT_FALSE(g_DmxTestDlg.HasWindow());
    EXPECT_FALSE(g_VoiceLightsDlg.HasWindow());
    EXPECT_FALSE(g_CentralTabDlg.HasWindow());
}

}  // namespace
}  // namespace presenters_test
