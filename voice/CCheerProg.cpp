#include "voice/CCheerProg.h"

#include "resources/ResourceIds.h"

std::atomic<int> g_CheerLedPage{0};

CCheerProg::CCheerProg() : ui::Dialog(resources::kCheerProgDialog) { g_CheerLedPage = 0; }
