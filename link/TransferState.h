// The state of the transfers: the main window's configuration and
// effect-light backups and loads, the library editors' transfers, the older
// 72-byte transfers, and the read and one-key restore of the fixture library.
//
// Two threads write it, as named beside each item. The user-interface thread
// starts a transfer (never while another runs), and abandons one ("the
// abandon": the disconnect, or a new transfer's start clearing what an ended
// one left), always with the serial watch thread held at the top of a pass
// or paused. The watch thread carries a transfer on in the reply handlers and
// its time-outs, and ends it. Every item is atomic, as both read them; a
// stamp is a platform::TickStamp, and a timer a transfer switches off is
// disarmed, never set to a tick value.
#pragma once

#include <atomic>
#include <fstream>
#include <string>

#include "platform/time/Clock.h"

// --- the transfer file ---------------------------------------------------------------
// The ".kvr" file of the running backup or load, owned by the transfer: the
// user-interface thread opens it at the start; from then on the watch thread
// appends to it, reads it and closes it at the end, until the
// user-interface thread abandons the transfer. Defined with the other global
// objects, in start-up order (app/Globals.cpp).
extern std::fstream g_TransferFile;
// The path of the last transfer file created or opened (a backup's default
// name starts from it). Defined with the other global objects, in start-up
// order.
extern std::string g_TransferFilePath;
// 1 once a transfer's end or failure has closed g_TransferFile, 0 while a
// start has it open. Written by both threads: a start or a refused file on
// the user-interface thread, an end or failure on the watch thread.
extern std::atomic<int> g_TransferFileClosed;

// --- the main window's backups and loads ---------------------------------------------
// The transfer speed the next block transfer asks for: "高速" (1) or "低速" (0).
// User-interface thread (the speed radios).
extern std::atomic<int> g_HighSpeed;
// 1 while a configuration load waits for acknowledgements. Watch thread (the
// speed reply sets it, the load's end and failure clear it); the abandon.
extern std::atomic<int> g_LoadActive;
// What the configuration load restores: everything, central control only,
// the lights only. User-interface thread (the main window's construction,
// the load's start); watch thread (its end and failure); the abandon.
extern std::atomic<int> g_LoadAll;
extern std::atomic<int> g_LoadCentralOnly;
extern std::atomic<int> g_LoadLightsOnly;
// The block (or older record) count of the kind being backed up. Watch
// thread (the count reply); the abandon.
extern std::atomic<int> g_LegacyRecordCount;
// Resends of the running load or fixture-library read. Watch thread; the
// main window's construction and the abandon.
extern std::atomic<int> g_RetryCount;

// --- the library editors' transfers --------------------------------------------------
// The library editor running a backup or a load: 0 none, 1 the scene library
// editor, 2 the voice library editor. User-interface thread (the start, and
// the main window's construction for the load); watch thread (the end and
// failure); the abandon.
extern std::atomic<int> g_LibraryBackupSource;
extern std::atomic<int> g_LibraryLoadSource;
// The mode of the running library transfer: scene modes 1 to 16, voice-side
// modes 1 to 8. User-interface thread (the start; the voice one also at the
// voice library editor's opening, as the select gave it).
extern std::atomic<int> g_SceneLibraryMode;
extern std::atomic<int> g_VoiceLibraryMode;
// The older library editors' transfers: the older voice editor's mode, and
// which of the four runs (all four are cleared together). Their windows never
// open, so none of them starts; the watch thread and the abandon clear them.
extern std::atomic<int> g_OldVoiceLibraryMode;
extern std::atomic<int> g_OldSceneBackupActive;
extern std::atomic<int> g_OldSceneLoadActive;
extern std::atomic<int> g_OldVoiceBackupActive;
extern std::atomic<int> g_OldVoiceLoadActive;

// --- the fixture library --------------------------------------------------------------
// The read after a connect is due: the connect reply (watch thread) sets it,
// the read's end and failure (watch thread) and the disconnect (user-interface
// thread) clear it; the main window's construction gives it its start value.
extern std::atomic<int> g_ReadLibraryOnConnect;
// The read is running, and the page it asked for last. Watch thread (the
// read's start after the parameter reply, its replies and time-outs); the
// main window's construction and the disconnect.
extern std::atomic<int> g_LibraryReadActive;
extern std::atomic<int> g_LibraryBlock;
// The one-key restore is running, and the page it writes (0-based; the
// fixture editor's row outside a restore). User-interface thread (the
// settings page: its start and opening); watch thread (its
// acknowledgements, time-outs and end); the disconnect.
extern std::atomic<int> g_FixtureRestoreActive;
extern std::atomic<int> g_FixtureRow;
// How often the restore has written the entry in flight again; 0 outside a
// restore. The restore keeps its own count: g_RetryCount belongs to the load
// and the read. Written where g_FixtureRestoreActive is.
extern std::atomic<int> g_RestoreRetryCount;

// --- the watch thread's timers --------------------------------------------------------
// Armed by the thread that sends what they time (the start's first frame may
// go out on either thread), switched off by the end on the watch thread and
// by the abandon.
// The last record sent during a configuration load.
extern std::atomic<platform::TickStamp> g_LoadRecordTick;
// The last fixture-library block request.
extern std::atomic<platform::TickStamp> g_LibraryRequestTick;
// When the restore's entry in flight was written; off outside a restore.
extern std::atomic<platform::TickStamp> g_RestoreRecordTick;
// The last configuration backup request; off while no such backup runs (a
// library editor's backup waits for the controller and is never repeated).
extern std::atomic<platform::TickStamp> g_BackupRequestTick;
// The last acknowledgement of a configuration load; off outside a load.
extern std::atomic<platform::TickStamp> g_LoadResendTick;
// The last request of a copy in the older library editors; off otherwise.
extern std::atomic<platform::TickStamp> g_RequestResendTick;
// When the running transfer last heard from the controller: its speed request
// went out (user-interface thread, the start) or an answer of the transfer
// came (watch thread, the speed reply and the transfer's reply handlers);
// off after the abandon. Read by a new start while g_TransferFile is open:
// a transfer silent for longer than its limit (replies/BlockTransfer.h) no
// longer holds the link.
extern std::atomic<platform::TickStamp> g_TransferHeardTick;
// The interval the time-outs measured last (ms); the backup reads it. Watch
// thread; the abandon.
extern std::atomic<int> g_LastElapsed;
