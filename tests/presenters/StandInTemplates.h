// Stand-in templates with controls of the right kind, for dialogs whose real
// templates come with later pages and whose tests need more than a button:
// texts a label starts with, slider positions, group-box captions.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/ui/Template.h"

namespace presenters_test {

struct StandInControls {
    ui::ControlKind kind;
    std::span<const int> ids;
    std::string_view text = "";  // every control of the run starts with it
};

// Registers a stand-in for `dialogId` unless a real template (one with
// controls, not registered here) exists. Later calls add the ids not yet in
// the stand-in. Not for dialogs that UseStandInUnlessReal also fills.
void UseTypedStandInUnlessReal(int dialogId, std::initializer_list<StandInControls> runs);

}  // namespace presenters_test
