// The model names of the serial models and of the network model table.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/time/Clock.h"
#include "presenters/LightFunction.h"

namespace {

const std::map<int, std::string> kSerialNames = {
    {0xB2, "HX-940"}, {0xB3, "HX-930"}, {0xB4, "HX-920"}, {0xB5, "HX-910"}};

// Codes of network mode that carry a name; the others leave the text.
const std::map<int, std::string> kNetworkNames = {
    {0xA7, "HX-860"},   {0xA8, "HX-861"},     {0xA9, "HX-850"},    {0xAA, "HX-851"}, {0xAB, "HX-830"},
    {0xAC, "HX-82"},    {0xAD, "HX-880"},     {0xAE, "X-881"},     {0xAF, "HX-81"},  {0xB0, "中控Q51S"},
    {0xB1, "中控Q51E"}, {0xB2, "中控Q升级1"}, {0xB3, "中控Q升级2"}};

TEST(ModelName, EveryCodeGivesItsNameOrNone) {
    for (int code = 0; code < 256; ++code) {
        auto it = kSerialNames.find(code);
        const std::string expected = it == kSerialNames.end() ? "" : it->second;
        EXPECT_EQ(LightFunction::GetModelName(static_cast<uint8_t>(code)), expected) << "code " << code;
    }
}

TEST(ModelName, AnUnknownCodeLeavesTheCallersText) {
    for (int code = 0; code < 256; ++code) {
        std::string text = "HX-930";  // the name an earlier connect left
        LightFunction::GetModelName(static_cast<uint8_t>(code), text);
        auto it = kSerialNames.find(code);
        EXPECT_EQ(text, it == kSerialNames.end() ? "HX-930" : it->second) << "code " << code;
    }
}

TEST(ModelName, NetworkModelTableNamesOnlyItsNamedCodes) {
    // Codes without pages disable the voice page, which pauses.
    platform::VirtualClock clock;
    platform::SetClock(&clock);
    for (int code = 0; code < 256; ++code) {
        std::string text = "earlier";
        g_LightFunction.ApplyNetworkModel(static_cast<uint8_t>(code), text);
        auto it = kNetworkNames.find(code);
        EXPECT_EQ(text, it == kNetworkNames.end() ? "earlier" : it->second) << "code " << code;
    }
    platform::SetClock(nullptr);
}

}  // namespace
