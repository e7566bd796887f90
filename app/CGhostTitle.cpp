#include "app/CGhostTitle.h"

#include "resources/ResourceIds.h"

CGhostTitle::CGhostTitle() : ui::Dialog(resources::kGhostTitleDialog) {}
