// The file loads on any file at all: the file the user chooses goes through
// the checks of its load (empty, wrong type, kind missing, length, model,
// sums) and, where the load takes it, through the record searches of the
// load, with a controller that acknowledges the records it is sent.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "fuzz/FuzzSession.h"
#include "fuzz/Inputs.h"
#include "fuzz/Transfers.h"
#include "link/Protocol.h"
#include "replies/LegacyTransfer.h"

namespace {

using fuzz::Load;

enum class Start { Config, EffectLights, Library };

struct LoadRow {
    Load load;
    Start start;
    int radio;   // the configuration loads' checked load part; 0 none
    bool older;  // the controller answers with an older transfer speed
    int source;  // the library loads' editor and mode
    int mode;
};

// In the order of Load.
constexpr LoadRow kLoads[] = {
    {Load::ConfigLights, Start::Config, CVelmoraDlg::kLoadLightsRadio, false, 0, 0},
    {Load::ConfigAircon, Start::Config, CVelmoraDlg::kLoadAirconRadio, false, 0, 0},
    {Load::ConfigCentral, Start::Config, CVelmoraDlg::kLoadCentralRadio, false, 0, 0},
    {Load::ConfigAll, Start::Config, CVelmoraDlg::kLoadAllRadio, false, 0, 0},
    {Load::ConfigNoPart, Start::Config, 0, false, 0, 0},
    {Load::OlderLights, Start::Config, CVelmoraDlg::kLoadLightsRadio, true, 0, 0},
    {Load::OlderAircon, Start::Config, CVelmoraDlg::kLoadAirconRadio, true, 0, 0},
    {Load::OlderCentral, Start::Config, CVelmoraDlg::kLoadCentralRadio, true, 0, 0},
    {Load::OlderAll, Start::Config, CVelmoraDlg::kLoadAllRadio, true, 0, 0},
    {Load::EffectLights, Start::EffectLights, 0, false, 0, 0},
    {Load::SceneLibrary1, Start::Library, 0, false, 1, 1},
    {Load::SceneLibrary16, Start::Library, 0, false, 1, 16},
    {Load::VoiceLibrary1, Start::Library, 0, false, 2, 1},
    {Load::VoiceLibrary8, Start::Library, 0, false, 2, 8},
};
static_assert(std::size(kLoads) == static_cast<size_t>(Load::Count));

bool StartLoad(const LoadRow& row, const std::string& path) {
    switch (row.start) {
        case Start::Config:
            return fuzz::StartConfigLoad(path, row.radio);
        case Start::EffectLights:
            return fuzz::StartEffectLightLoad(path);
        case Start::Library:
            return fuzz::StartLibraryLoad(row.source, row.mode, path);
    }
    return false;
}

// A load sends each record of its file at most once per pass and walks the
// file at most three times (the kind-6 and kind-5 phases search it again);
// counted in the shorter, older records, the limit holds for either kind.
int AcknowledgementLimit(size_t fileSize) { return static_cast<int>(3 * (fileSize / legacy::kRecordSize) + 16); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const std::string path = fuzz::PathOf("chosen.kvr");
    const std::span<const uint8_t> file(data + 2, size - 2);
    const LoadRow& row = kLoads[data[0] % std::size(kLoads)];

    // First, so that no load of the last input still holds the file.
    fuzz::StartInput();
    if (!fuzz::WriteFile(path, file)) std::abort();
    g_Connected = 1;
    g_DeviceModel = fuzz::kModel;
    if (StartLoad(row, path)) {
        fuzz::EndInput();
        if (row.older)
            fuzz::OlderSpeedReached();
        else
            fuzz::BlockSpeedReached();
        if (data[1] != fuzz::kEveryRecord) {
            // The controller falls silent after some records; the load
            // waits for the watch thread's time-out, which is not run here.
            fuzz::AcknowledgeLoad(data[1]);
        } else if (!fuzz::AcknowledgeLoad(AcknowledgementLimit(file.size()))) {
            std::fprintf(stderr, "the load did not end after every record of its file was acknowledged\n");
            std::abort();
        }
    }
    fuzz::EndInput();
    return 0;
}
