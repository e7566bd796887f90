// The frames of the link itself, each sent by a named sender: the connect
// frame on the serial line and to a controller the network discovery found,
// the network probe, the disconnect and the restart. All are requests in
// g_RequestFrame, but the restart in network mode; none clears the transmit
// queue, but the restart.
#pragma once

#include <cstdint>

namespace connection {

// The connect frame (kConnectFrame) as it stands, its sum in place: the
// request buffer keeps it, so the requests that follow carry its bytes 4 to 6.
int SendConnect();
// Bytes 0 to 6 of the connect frame, summed again: the connect to a
// controller the discovery found.
int SendDeviceConnect();
// Byte 3 of g_RequestFrame := the model byte of the device chosen in the
// network device list, under the frame lock; nothing is sent. The requests
// that keep the buffer's model byte carry it.
void KeepDeviceModel(uint8_t model);
// FA 08 C9 00 00 00 00 sum: the probe the network connect repeats until a
// controller answers.
int SendConnectProbe();
// FA 08 C3 model FF FF FF sum.
int SendDisconnect();
// The restart, sum and clear: FA 08 D9 model, bytes 4 to 6 as the last
// request left them; in network mode FA 0A D9 model [4..6] 82 [8] from
// g_CommandFrame10, the others as the last 10-byte frame left them.
int SendRestart(bool networkMode);

}  // namespace connection
