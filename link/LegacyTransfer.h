// The older configuration transfer of 72-byte records (g_LegacyConfigRecord):
// it runs when a controller answers a backup or load with the older replies.
#pragma once

namespace legacy {

// A configuration load whose speed request the controller answered with one
// of the older transfer speeds: the load goes on in 72-byte records, taken
// from the open transfer file. Sends the file's first record and returns
// true; a file that is not an older backup is refused before anything is
// sent (the user is told, the file closed, the controller sent back to its
// normal speed) and false is returned.
bool StartLoad();

}  // namespace legacy
