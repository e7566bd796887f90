/*
 * Supplies just the dialog resource; all behaviour is inherited from ui::Dialog.
 */
#include "app/CTestDilaog.h"

#include "resources/ResourceIds.h"

CTestDilaog::CTestDilaog() : ui::Dialog(resources::kTestDialog) {}
