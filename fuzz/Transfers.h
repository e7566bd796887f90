// The transfers as the fuzz targets start and carry them: the files a
// backup writes, the main window's and the library editors' loads started
// through their handlers, and the controller's side of a running load (its
// speed reply and its acknowledgements), all in this process without a port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// --- files as the backups write them ---------------------------------------------
// A configuration file: kinds 1 (40 blocks), 2 (8), 3 (16) and 6 (16).
Bytes ConfigFile();
// The 32 records of one effect-light library mode: `source` 1 the scene
// library (modes 1 to 16), 2 the voice library (modes 1 to 8).
Bytes LibraryFile(int source, int mode);
// The first `blocks` records of an effect-light backup (kind 4 from block 1).
Bytes EffectLightFile(int blocks);
// An older 72-byte backup: records 1 to the count of kinds 1 (3), 2 (2), 3 (2).
Bytes OlderFile();

// --- loads -------------------------------------------------------------------
// "加载配置" with `radio` (a load-part radio of the main window; 0 checks
// none) checked and `path` chosen in the file dialog.
// True when the load waits for the controller's speed reply.
bool StartConfigLoad(const std::string& path, int radio);
// "加载效果灯数据" with `path` chosen.
bool StartEffectLightLoad(const std::string& path);
// A library editor's load of `mode` from `path`.
bool StartLibraryLoad(int source, int mode, const std::string& path);
// "备份配置", "备份效果灯数据" and a library editor's backup into `path`.
bool StartConfigBackup(const std::string& path);
bool StartEffectLightBackup(const std::string& path);
bool StartLibraryBackup(int source, int mode, const std::string& path);

// The controller has moved to the speed that a transfer asked for: the
// transfer goes on as after the speed reply, a port that follows it being
// all that is missing here (none is open): a block speed (A5/A6) or one of
// the older speeds.
void BlockSpeedReached();
void OlderSpeedReached();

// Acknowledges the records the running load sends, as a controller that
// takes each, until the load ends or `limit` records are acknowledged.
// The record in flight is the one acknowledged: where the load sends
// nothing after an acknowledgement, the watch thread's time-out sends that
// buffer again, and its copy is acknowledged as well. True when the load
// has ended.
bool AcknowledgeLoad(int limit);

// FD 0A cmd model, b4, high, low, 0, 0, the sum.
Bytes ShortReply(uint8_t cmd, uint8_t b4, int number);

}  // namespace fuzz
