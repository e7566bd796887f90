// Block transfers on the controller's replies: the backup stream of
// configuration and effect-light data and of one library mode
// (BackupStream.cpp), the load stream of library modes and of configuration
// files with their ends (LoadStream.cpp), and what both share
// (BlockStream.h).
//
// All of it runs in the reply dispatcher on the serial watch thread; the
// handlers of replies/ConfigTransfer.h and the library editors start the
// transfers, the speed reply (replies/SystemParams.h) sends their first
// frame, and the watch thread runs their time-outs.
#pragma once

#include <cstdint>

#include "replies/SystemParams.h"

namespace transfer {

// The blocks of one effect-light library mode: scene mode m (1 to 16)
// 32m - 23 to 32m + 8, voice-side mode m (1 to 8) 32m + 569 to 32m + 600.
struct BlockWindow {
    int first;
    int last;
};
BlockWindow SceneLibraryWindow(int mode);
BlockWindow VoiceLibraryWindow(int mode);

// The pauses the stream takes on the watch thread (ms). The system's values;
// the tests run them on virtual time.
struct StreamPauses {
    uint32_t afterCountReply = 10;
    uint32_t badLibraryRecord = 10;    // before the request goes out again
    uint32_t libraryNextRequest = 20;  // before the next library block is asked for
    uint32_t libraryAck = 150;         // per acknowledged library record
    uint32_t olderLibraryAck = 30;     // the same in the older editors' loads
    uint32_t configAck = 10;           // before the next record of the same kind
    uint32_t centralPhase = 50;        // before the kind-5 phase of "中控"
    uint32_t beforeReturnSpeed = 150;  // between a load's end message and its speed frame
    uint32_t beforeEnable = 1500;      // before "加载/备份效果灯数据" come back
    // The controller's time to take an abandoned transfer's return frame
    // before anything follows at the normal speed.
    uint32_t afterAbandonReturn = 150;
};
inline constexpr StreamPauses kStreamPauses{};

// How long a transfer holds the link without a word from the controller
// (ms). A library backup or load is never repeated and has no time-out of
// its own, and a speed reply may never come: a start within this time of
// the transfer's last answer (or of its speed request) is refused, a later
// one abandons it. The system's value; the tests run it on virtual time.
struct TransferLimits {
    int32_t silenceMs = 10000;
};
inline constexpr TransferLimits kTransferLimits{};

// The controller took part in the running transfer now: its speed request
// went out, or one of its answers came (g_TransferHeardTick).
void StampControllerHeard();
// A transfer holds g_TransferFile and has heard from the controller within
// kTransferLimits.silenceMs. The caller holds the watch thread.
bool TransferAlive();

// A backup that cannot go on, because the file would not take a record or
// the controller stopped answering: `message` (caption: the application's
// title) tells the user. The file is closed, the transfer state cleared, the
// main window's and the library editor's transfer controls given back, and
// the controller (`speedFrame`) and then the port return to the normal
// speed.
void FailBackup(const char* message, params::ReturnSpeedFrame speedFrame);

// What a running transfer took from the user, read off its state: the
// library editor whose backup or load it is (`editorSource`, numbered as in
// link/TransferStarts.h; 0 for none), with its "备份" and "加载" buttons,
// its status and its block text; else "加载效果灯数据" for the main window's
// effect-light load (its configuration load takes no button), or both
// effect-light buttons for its effect-light backup. The
// transfer's failure offers them again (GiveBack), as does a start that
// abandons it (AbandonAtNormalSpeed); read it before the transfer's state is
// cleared.
struct TakenControls {
    int editorSource = 0;
    bool effectLightLoad = false;
    bool effectLightBackup = false;
};
TakenControls ControlsTaken();
// The editor's status and block text hidden and its two buttons enabled; the
// main window's effect-light buttons enabled.
void GiveBack(const TakenControls& taken);

// A transfer ends where it stands: the file is closed and the transfer state
// cleared, so that nothing of it is sent later (after the next connect
// either). Sends nothing. A new transfer's start calls it for what an ended
// one left; AbandonAtNormalSpeed for one that runs.
void Abandon();
// A transfer given up with the link kept: the disconnect's, and a start's
// over a transfer that fell silent (TransferAlive). While a file is open the
// controller is sent back to its normal speed (the return frame with length
// and model), the port follows, and after a pause for the controller to take
// the rate the transfer is abandoned (Abandon); what its start took from the
// user is then offered again, as its failure would (GiveBack). The watch
// thread is held or paused.
void AbandonAtNormalSpeed();

// The block request of a library editor's backup of one mode (an older
// editor's too): the backup keeps it apart from g_RequestFrame, which the
// editors' reads after a select write while the backup runs, and writes it
// whole over g_RequestFrame each time it sends it. The start prepares the
// first in both (FA 08 `command`, model, kind 4, `firstBlock` high byte
// first: 0x41, or 0x81 from the older editors) without sending it; the speed
// reply sends it with its sum and the clear.
void PrepareLibraryRequest(uint8_t command, int firstBlock);
void SendLibraryRequest();

// What a new transfer must not meet of an earlier one, however that ended:
// the record a backup stored last, the searches a configuration load made.
void ForgetStoredRecord();
void ForgetSearches();

// A load's start has opened g_TransferFile: the load reads it to the length
// it has now. A file that ends before that, or inside a record, has lost its
// tail, and the load ends with "此文件缺少所需数据,请重新选择!" instead of a
// success. The user-interface thread, before the load's first frame.
void NoteLoadFile();

}  // namespace transfer
