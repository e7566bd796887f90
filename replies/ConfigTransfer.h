// The starts of block transfers: the main window's configuration and
// effect-light backup and load. The backup and load of one library mode that
// the effect-light library editors call after their file dialogs, and the
// file dialog, are declared below the pages (link/TransferStarts.h); their
// code is here.
#pragma once

#include <string>

#include "link/TransferStarts.h"
#include "platform/ui/Dialog.h"

namespace transfer {

// The main window's "备份配置" and "备份效果灯数据" (its handlers forward
// here): the file dialog, then the speed request that starts the backup.
void BackupConfig();
void BackupEffectLights();
// The main window's "加载配置" and "加载效果灯数据": the question, the file
// dialog, the file's checks, then the speed request that starts the load;
// `window` shows the status text.
void LoadConfig(ui::Dialog& window);
void LoadEffectLights(ui::Dialog& window);

// Today's date as the default backup names carry it ("%y-%m-%d", local
// time). Tests put a fixed date in its place; nullptr goes back to the
// calendar.
using DateText = std::string (*)();
void SetDateText(DateText source);

}  // namespace transfer
