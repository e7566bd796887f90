/*
 * Pins down conversion between UTF-8 and GBK in both directions, with the expected GBK mostly
 * spelled out as raw bytes. Strict calls give a result that tests false when the input cannot be
 * converted whole, while the lossy decoder puts U+FFFD in place of bad bytes. The length and
 * fitting calls take UTF-8 text but count the bytes it would fill in GBK.
 */
#include <gtest/gtest.h>

#include "platform/text/Gbk.h"

namespace {

// Takes ints because values such as 0xB5 do not fit a signed char, and braces would reject them as
// narrowing.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

}  // namespace

TEST(Gbk, ConvertsBothWays) {
    struct Case {
        std::string utf8;
        std::string gbk;
    } const cases[] = {
        {"灯具01", Bytes({0xB5, 0xC6, 0xBE, 0xDF, 0x30, 0x31})},
        {"摇头灯", Bytes({0xD2, 0xA1, 0xCD, 0xB7, 0xB5, 0xC6})},
        {"PAR-64", "PAR-64"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(platform::GbkToUtf8(c.gbk), c.utf8) << c.utf8;
        EXPECT_EQ(platform::GbkToUtf8Lossy(c.gbk), c.utf8) << c.utf8;
    }
}

TEST(Gbk, InvalidInputIsRefusedNotConverted) {
    EXPECT_FALSE(platform::Utf8ToGbk("\xFF\xFE"));
    EXPECT_FALSE(platform::Utf8ToGbk("\xE7\x81"));               // cut-off sequence
    EXPECT_FALSE(platform::Utf8ToGbk("lamp \xF0\x9F\x98\x80"));  // no such character in GBK
    EXPECT_FALSE(platform::GbkToUtf8(Bytes({0xB5})));            // lead byte without its pair
    EXPECT_FALSE(platform::GbkToUtf8(Bytes({0xFF, 0x41})));
    EXPECT_FALSE(platform::GbkLength("\xC3"));
}

TEST(Gbk, LossyDecodingReplacesWhatIsNotGbk) {
    const std::string fffd = "\xEF\xBF\xBD";
    // 0xFF is replaced alone and decoding resumes at the next byte, so the pair 0xB5 0xC6 still
    // comes out whole.
    EXPECT_EQ(platform::GbkToUtf8Lossy(Bytes({0x41, 0xFF, 0xB5, 0xC6})), "A" + fffd + "灯");
    EXPECT_EQ(platform::GbkToUtf8Lossy(Bytes({0x31, 0xB5})), "1" + fffd);  // cut off at the end
    EXPECT_EQ(platform::GbkToUtf8Lossy(Bytes({0xFF, 0xFF})), fffd + fffd);
}

TEST(Gbk, LimitsCountGbkBytesAndKeepWholeCharacters) {
    // Two Chinese characters at two bytes each plus two ASCII digits: 2 * 2 + 2 = 6.
    EXPECT_EQ(platform::GbkLength("灯具01"), 6u);
    struct Case {
        std::string text;
        size_t maxBytes;
        std::string fits;
    } const cases[] = {
        {"一二三四五六七八九", 16, "一二三四五六七八"},  // 16-byte name field: 8 characters
        {"ABCDEFGHIJKLMNOPQ", 16, "ABCDEFGHIJKLMNOP"},
        {"灯具01", 5, "灯具0"},
        {"灯具01", 3, "灯"},  // never half a character
        {"灯具01", 0, ""},
        {"灯\xFF具", 16, "灯"},  // stops at bad UTF-8
        {"AB\xF0\x9F\x98\x80"
         "C",
         16, "AB"},  // and at a character GBK lacks
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FitGbk(c.text, c.maxBytes), c.fits) << c.text << " in " << c.maxBytes;
}
