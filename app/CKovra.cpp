#include "app/CKovra.h"

#include "resources/ResourceIds.h"

CKovra::CKovra() : ui::Dialog(resources::kKovraDialog) {}
