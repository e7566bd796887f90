// Block transfers on the controller's replies: the backup stream of
// configuration and effect-light data and of one library mode, the load
// stream of library modes and of configuration files with their ends.
#pragma once

namespace transfer {

// The blocks of one effect-light library mode: scene mode m (1 to 16)
// 32m - 23 to 32m + 8, voice-side mode m (1 to 8) 32m + 569 to 32m + 600.
struct BlockWindow {
    int first;
    int last;
};
BlockWindow SceneLibraryWindow(int mode);
BlockWindow VoiceLibraryWindow(int mode);

// The link is going down in the middle of a transfer: the file is closed and
// the transfer state cleared, so that nothing of it is sent after the next
// connect. Sends nothing. Called by the disconnect once the watch thread is
// paused.
void Abandon();

}  // namespace transfer
