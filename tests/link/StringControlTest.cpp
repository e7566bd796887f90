/*
 * Pins down conversions between bytes and text by running them on small literal inputs and
 * comparing the whole result, including the parts of a buffer that must stay as they were. One
 * const converter is shared by the tests. Where a call may write only part of its output, the
 * buffer is prefilled with a recognisable value or wrapped in guard elements: the call gets a span
 * over the middle, and the guards are checked afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "link/StringControl.h"

namespace {

const StringControl sc;

// A buffer with guard bytes on both sides, to catch writes outside it.
template <size_t N, typename T = uint8_t>
struct Guarded {
    static constexpr T kGuard = static_cast<T>(0x5A);
    // Four guard elements stand before the N usable ones and four after; for N = 8 these are
    // indexes 0 to 3 and 12 to 15. The array is never empty, so N = 0 is a valid case too.
    std::array<T, N + 8> all;
    Guarded(T fill = 0) {
        all.fill(kGuard);
        for (size_t i = 0; i < N; ++i) all[4 + i] = fill;
    }
    std::span<T> Span() { return std::span<T>(all.data() + 4, N); }
    T operator[](size_t i) const { return all[4 + i]; }
    bool GuardsIntact() const {
        for (size_t i = 0; i < 4; ++i)
            if (all[i] != kGuard || all[4 + N + i] != kGuard) return false;
        return true;
    }
};

}  // namespace

TEST(StringControl, AppendChecksumStoresTheSumOfTheBytesBefore) {
    std::array<uint8_t, 8> connect{0xFA, 0x08, 0xC9, 0x00, 0x20, 0x00, 0x00, 0x77};
    // 0xFA + 0x08 + 0xC9 + 0x20 is 0x1EB, of which the low byte 0xEB is stored. The 0x77 already
    // at index 7 is replaced and does not enter the sum.
    EXPECT_EQ(sc.AppendChecksum(connect, 7), 7);
    EXPECT_EQ(connect[7], 0xEB);
    std::array<uint8_t, 8> probe{0xFA, 0x08, 0xC9, 0x00, 0x00, 0x00, 0x00, 0x00};
    sc.AppendChecksum(probe, 7);
    EXPECT_EQ(probe[7], 0xCB);

    std::array<uint8_t, 3> wraps{0xFF, 0x02, 0x99};
    sc.AppendChecksum(wraps, 2);
    EXPECT_EQ(wraps[2], 0x01);  // modulo 256

    std::array<uint8_t, 2> empty{0x44, 0x45};
    EXPECT_EQ(sc.AppendChecksum(empty, 0), 0);
    EXPECT_EQ(empty[0], 0x00);
    EXPECT_EQ(empty[1], 0x45);

    Guarded<8> g(0x11);
    EXPECT_EQ(sc.AppendChecksum(g.Span(), 8), -1);  // would be past the end
    EXPECT_EQ(sc.AppendChecksum(g.Span(), -1), -1);
    EXPECT_TRUE(g.GuardsIntact());
}

TEST(StringControl, FormatDecimal) {
    // At most four digits are written. A longer value keeps its last four, leading zeros included,
    // so 10007 gives "0007", while a short one is not padded and 7 gives "7". A negative value
    // writes nothing and returns 0.
    struct Case {
        int value;
        std::string written;
    } const cases[] = {
        {7, "7"},       {0, "0"},        {42, "42"},      {100, "100"}, {1000, "1000"},
        {9999, "9999"}, {12345, "2345"}, {10007, "0007"}, {-1, ""},
    };
    for (const auto& c : cases) {
        std::array<char, 6> buf;
        buf.fill('#');
        const int n = sc.FormatDecimal(buf, c.value);
        EXPECT_EQ(std::string(buf.data(), static_cast<size_t>(n)), c.written) << c.value;
        EXPECT_EQ(std::string(buf.begin() + n, buf.end()), std::string(6 - static_cast<size_t>(n), '#'))
            << "characters after the digits are left alone, " << c.value;
    }
    Guarded<2, char> small('#');
    EXPECT_EQ(sc.FormatDecimal(small.Span(), 123), 0);  // does not fit: nothing written
    EXPECT_EQ(small[0], '#');
    EXPECT_TRUE(small.GuardsIntact());
}

TEST(StringControl, FormatHexBytesLeavesEveryThirdCharacter) {
    const std::array<uint8_t, 3> data{0x0A, 0xFF, 0x5C};
    std::string out(8, ' ');
    sc.FormatHexBytes(2, std::span(out.data(), out.size()), data);
    EXPECT_EQ(out, "0A FF   ");

    auto text = [](auto& g) { return std::string(g.Span().begin(), g.Span().end()); };
    Guarded<8, char> exact('.');  // 3 * 3 - 1: the last gap is never written
    sc.FormatHexBytes(3, exact.Span(), data);
    EXPECT_EQ(text(exact), "0A.FF.5C");
    EXPECT_TRUE(exact.GuardsIntact());

    Guarded<7, char> tight('.');  // whole groups only
    sc.FormatHexBytes(3, tight.Span(), data);
    EXPECT_EQ(text(tight), "0A.FF..");
    EXPECT_TRUE(tight.GuardsIntact());

    Guarded<6, char> shortData('.');
    sc.FormatHexBytes(5, shortData.Span(), std::span(data).first(1));  // one byte given
    EXPECT_EQ(text(shortData), "0A....");
    EXPECT_TRUE(shortData.GuardsIntact());
}

TEST(StringControl, RoundDownEven) {
    const std::pair<int, int> cases[] = {{255, 254}, {0, 0}, {-3, -3}, {1, 0}, {100, 100}, {-4, -4}};
    // Only positive odd values are lowered; negative ones come back unchanged, so -3 stays -3
    // instead of becoming -4.
    for (const auto& [in, out] : cases) EXPECT_EQ(sc.RoundDownEven(in), out) << in;
}

TEST(StringControl, ParseHexBytes) {
    // Results and scratch share the buffer. For "0a1B2c" the last pair leaves 0x20 and 0x0C at
    // indexes 4 and 5 and its value 0x2C at index 2, where 0x10 from the second pair stood; with
    // "zz" as the last pair, that 0x10 remains. An odd last character is ignored.
    struct Case {
        const char* text;
        std::array<uint8_t, 6> out;  // from a buffer of 0xEE
    } const cases[] = {
        {"1f", {0x1F, 0x0F, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"G1", {0x00, '1', 0xEE, 0xEE, 0xEE, 0xEE}},
        {"1G", {0x00, 'G', 0xEE, 0xEE, 0xEE, 0xEE}},
        {"ABC", {0xAB, 0x0B, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"A", {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"", {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        // One byte per pair at the front; behind it the scratch of the last pair.
        {"0a1B2c", {0x0A, 0x1B, 0x2C, 0x0B, 0x20, 0x0C}},
        {"0a1Bzz", {0x0A, 0x1B, 0x10, 0x0B, 0x00, 'z'}},
    };
    for (const auto& c : cases) {
        std::array<uint8_t, 6> out;
        out.fill(0xEE);
        sc.ParseHexBytes(out, c.text);
        EXPECT_EQ(out, c.out) << c.text;
    }
}

TEST(StringControl, ParseHexBytesNeverWritesPastTheBufferHoweverLongTheText) {
    // Twelve pairs into a four-byte buffer: the four bytes are converted,
    // nothing lands outside.
    Guarded<4> out(0xEE);
    sc.ParseHexBytes(out.Span(), "0102030405060708090A0B0C");
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[1], 0x02);
    EXPECT_EQ(out[2], 0x03);
    EXPECT_EQ(out[3], 0x04);

    Guarded<1> one(0xEE);  // one code byte per edit box
    sc.ParseHexBytes(one.Span(), "7E");
    EXPECT_EQ(one[0], 0x7E);
    EXPECT_TRUE(one.GuardsIntact());

    Guarded<0> none;
    sc.ParseHexBytes(none.Span(), "FFFF");
    EXPECT_TRUE(none.GuardsIntact());
}

TEST(StringControl, ParseDecimalCountsEveryCharacter) {
    // A digit counts with its value, any other character with its raw code: "12a" is 100 + 20 +
    // 97. The sum is built ten times too large and divided at the end, so for 2147483647 the
    // product wraps to -10 and gives -1.
    struct Case {
        std::string text;
        int value;
    } const cases[] = {
        {"123", 123},       {"", 0},          {"0", 0},      {"12a", 217},
        {" 5", 325},        {"10000", 10000}, {"\xB5", -75},  // a byte of 128 or more counts as negative
        {"4294967296", 0},                                    // wraps at 32 bits: 2^32 * 10 / 10
        {"2147483647", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(sc.ParseDecimal(c.text), c.value) << c.text;
}

TEST(StringControl, HexByteText) {
    std::string result = "old";
    EXPECT_EQ(sc.HexByteText(result, 0x0A), "0A");
    EXPECT_EQ(result, "0A");
    EXPECT_EQ(sc.HexByteText(result, 0xFF), "FF");
    EXPECT_EQ(sc.HexByteText(result, 0x00), "00");
    EXPECT_EQ(sc.HexByteText(0xB9), "B9");
    EXPECT_EQ(sc.LowerHexByteText(0xB9), "b9");
    EXPECT_EQ(sc.LowerHexByteText(0x0A), "0a");
}

TEST(StringControl, ChecksumHoldsOnlyForTheSumInsideTheBytes) {
    const std::array<uint8_t, 4> frame{0xFF, 0x02, 0x01, 0x33};
    EXPECT_EQ(sc.Checksum(frame, 2), 0x01);  // modulo 256
    // A count of 9 is cut to the four bytes given: 0xFF + 0x02 + 0x01 + 0x33 is 0x135, hence 0x35.
    EXPECT_EQ(sc.Checksum(frame, 9), 0x35);  // the bytes there are
    EXPECT_TRUE(sc.ChecksumHolds(frame, 2));
    EXPECT_FALSE(sc.ChecksumHolds(frame, 3));
    EXPECT_FALSE(sc.ChecksumHolds(frame, 4));  // no byte 4 to hold it
    EXPECT_FALSE(sc.ChecksumHolds({}, 0));
}

TEST(StringControl, TheConversionsNothingCalls) {
    std::string packed = "41a2Fz";
    // Two characters become one byte in place and the string shrinks; "Fz" is not a hex pair and
    // is dropped.
    sc.PackHexText(packed);
    EXPECT_EQ(packed, std::string("\x41\xA2", 2));

    std::vector<uint8_t> bytes{0x01};
    // Letters, digits and the hyphen are kept and appended behind the 0x01 already there; the
    // space, the underscore and the exclamation mark are skipped.
    sc.FilterToBytes("ab-1 _Z!", bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x01, 'a', 'b', '-', '1', 'Z'}));

    bytes.clear();
    sc.TextToBytes(std::string("a\0b", 3), bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 0, 'b'}));
    EXPECT_EQ(sc.BytesToText(bytes), std::string("a\0b", 3));

    EXPECT_EQ(sc.ByteToText(300), "44");
    EXPECT_EQ(sc.ByteToText(-1), "255");

    const std::array<uint8_t, 7> uid{0x00, 0x1A, 0xB2, 0xFF, 0x09, 0x10, 0x77};
    // Only the first six bytes are used, so the 0x77 is left out; a shorter span gives as many
    // groups as it has bytes.
    EXPECT_EQ(sc.FormatUid(uid), "00-1a-b2-ff-09-10");
    EXPECT_EQ(sc.FormatUid(std::span(uid).first(2)), "00-1a");
}
