// The global objects of the start-up table that are not windows or services
// (texts, rectangle lists, files, byte arrays), and the state of the main
// window that other parts read. The windows, presenters and services are
// declared beside their classes, the fixture entries with what the controller
// reported (link/ControllerState.h), the transfer file with the transfers'
// state (link/TransferState.h). All of them are defined in Globals.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "link/ComLink.h"
#include "link/TransferState.h"
#include "platform/thread/WorkerThread.h"
#include "platform/ui/Dialog.h"

extern std::string g_CheerProgText;
extern std::string g_SceneNumberText;
extern std::vector<ui::Rect> g_OldSceneLightsRects;
extern std::string g_SceneLibraryModeText;
extern std::string g_SceneLibraryText;
extern std::string g_OldVoiceLibraryModeText;
extern std::vector<ui::Rect> g_OldVoiceLightsRects;
extern std::string g_VoiceLibraryModeText;
extern std::string g_ProductName;  // "Zentra智能控制器管理系统V1.30": the window title
extern std::string g_FixtureReplyName;
extern std::string g_FixtureReplyNumber;
extern std::fstream g_LibraryBackupFile;
extern std::string g_AirtestMonitorText;
extern std::vector<uint8_t> g_NewAddBytes;
extern std::string g_NewAddText;
extern std::string g_RdmText;
extern std::string g_VoiceLightsText;
extern std::string g_VoiceProgText;

// The link state the reply side reads (g_Connected, g_AirconStatusShown,
// g_NetworkMode), the network link's texts (g_DiscoveryTag, g_DeviceIpText)
// and the transfer file's path (g_TransferFilePath) are declared with the
// link (link/ComLink.h, link/TransferState.h) and defined here.
extern std::atomic<int> g_ExitRequested;  // the exit prompt's flag

// The thread that shows the wait box while the fixture library is read after
// a connect. Each serial connect creates it anew, suspended; the connect's
// parameter reply resumes it. It runs the box once and then ends by itself,
// so nobody else stops it before the next connect or the exit.
extern platform::WorkerThread g_WaitBoxThread;
// The thread that shows the wait box while the one-key fixture reset
// rewrites the library (app::StartLibraryResetWaitThread). Like the wait-box
// thread, it runs its box once and then ends by itself.
extern platform::WorkerThread g_LibraryResetThread;
// g_DiscoveryThread and g_UdpReceiveThread are declared with the link
// (link/ComLink.h) and defined here, after the start-up objects.
