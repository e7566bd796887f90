#include "voice/CCheerProg.h"

#include "resources/ResourceIds.h"

CCheerProg::CCheerProg() : ui::Dialog(resources::kCheerProgDialog) {}
