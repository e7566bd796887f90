#include "tests/support/Controller.h"

#include <algorithm>
#include <numeric>

#include "platform/text/Gbk.h"

namespace fake {

namespace {

// The 8-bit sum of all bytes but the last, into the last.
void Seal(std::vector<uint8_t>& reply)
{
    reply.back() = static_cast<uint8_t>(std::accumulate(reply.begin(), reply.end() - 1, 0u));
}

FakeController::Rule& Answer(FakeController& line, std::function<bool(const Frame&)> match,
                             const std::optional<unsigned>& baud)
{
    FakeController::Rule& rule = line.Expect(std::move(match));
    if (baud)
        rule.OnlyAtBaud(*baud);
    return rule;
}

FakeController::Rule& AnswerConnect(FakeController& line, const Controller::Setup& s)
{
    return Answer(line, [](const Frame& f) { return f.bytes == kConnectRequest; }, s.baud)
        .Reply(ConnectReply(s.model));
}

FakeController::Rule& AnswerDeviceInfo(FakeController& line, const Controller::Setup& s)
{
    FakeController::Rule& rule = Answer(line, Command(0xDB), s.baud);
    for (int item = 1; item <= 5; ++item) {
        auto reply = DeviceInfoReply(s.model, item, s.deviceInfo[static_cast<size_t>(item - 1)]);
        if (item == 1 || s.deviceInfoGapMs == 0)
            rule.Reply(std::move(reply));
        else
            rule.ReplyAfter(s.deviceInfoGapMs, std::move(reply));
    }
    return rule;
}

FakeController::Rule& AnswerParameterRead(FakeController& line, const Controller::Setup& s)
{
    return Answer(line, Command(0xD5), s.baud).Reply(SystemParamReply(s.model, s.params));
}

}  // namespace

std::vector<uint8_t> ConnectReply(uint8_t model)
{
    std::vector<uint8_t> reply{0xFD, 0x08, 0xC9, model, 0x20, 0x00, 0x00, 0x00};
    Seal(reply);
    return reply;
}

std::vector<uint8_t> DeviceInfoReply(uint8_t model, int item, std::string_view utf8Text)
{
    std::vector<uint8_t> reply(kDeviceInfoReplySize, 0);
    reply[0] = 0xFD;
    reply[1] = static_cast<uint8_t>(kDeviceInfoReplySize);
    reply[2] = 0xDB;
    reply[3] = model;
    reply[4] = static_cast<uint8_t>(item);
    const std::string gbk = platform::Utf8ToGbk(platform::FitGbk(utf8Text, kDeviceInfoTextMax)).value_or("");
    reply[5] = static_cast<uint8_t>(gbk.size());
    std::copy(gbk.begin(), gbk.end(), reply.begin() + 6);
    Seal(reply);
    return reply;
}

std::vector<uint8_t> SystemParamReply(uint8_t model, const SystemParams& p)
{
    std::vector<uint8_t> reply{0xFD,
                               0x14,
                               0xD5,
                               model,
                               p.group,
                               p.speedCode,
                               p.serviceCall,
                               p.protocolType,
                               p.irFrequency,
                               p.lightUpcodeMask,
                               p.acUpcodeMask,
                               p.multiCode,
                               p.shakeInterval,
                               p.shakeHold,
                               p.dmxSource,
                               p.scene1Mode,
                               p.scene2Mode,
                               p.exitTime,
                               0xFF,
                               0x00};
    Seal(reply);
    return reply;
}

Controller::Controller(FakeController& line, Setup setup)
    : line_(line),
      setup_(std::move(setup)),
      connect_(AnswerConnect(line_, setup_)),
      deviceInfo_(AnswerDeviceInfo(line_, setup_)),
      params_(AnswerParameterRead(line_, setup_))
{
}

}  // namespace fake
