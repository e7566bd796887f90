/*
 * Builds each RDM request in one shared buffer, whose UID bytes outlast the call and so decide
 * where a request without a UID goes.
 */
#include "settings/RdmFrames.h"

#include <algorithm>

#include "link/Protocol.h"

namespace rdm {

namespace {

// Bytes 0 to 12 and the sum. Two data bytes make 16: data at 13 and 14, sum at 15.
constexpr size_t kHeadLength = 14;  // with the sum, no data
constexpr uint8_t kRdmCommand = 0xCC;
constexpr uint8_t kRdmModelMark = 0xAA;  // byte [3] marks the request, not the device model
constexpr size_t kUidByte = 6;
constexpr size_t kDataLengthByte = 12;
constexpr size_t kFirstDataByte = 13;

}  // namespace

int SendRdm(uint8_t parameter, uint8_t commandClass, std::span<const uint8_t> data, const std::optional<Uid>& uid) {
    // Refused before the buffer is touched, so the held UID survives.
    if (data.size() > kMaxData) return 0;
    const size_t length = kHeadLength + data.size();
    return SendFrame(g_RdmFrame, length, SEND_NO_CLEAR, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, length, kRdmCommand, kRdmModelMark);
        f[4] = parameter;
        f[5] = commandClass;
        if (uid) std::copy(uid->begin(), uid->end(), f.begin() + kUidByte);
        f[kDataLengthByte] = static_cast<uint8_t>(data.size());
        std::copy(data.begin(), data.end(), f.begin() + kFirstDataByte);
    });
}

}  // namespace rdm
