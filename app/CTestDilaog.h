// The test dialog with its data grid. Nothing in the program opens it.
#pragma once

#include "platform/ui/Dialog.h"

class CTestDilaog : public ui::Dialog {
public:
    enum ControlId : int {
        kOkButton = ui::IDOK,  // "确定"
        kDataGrid = 2048,      // an empty grid
    };

    CTestDilaog();
};
