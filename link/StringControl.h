// The frame checksum and the conversions between numbers, decimal text and
// hexadecimal text that every page uses. No state: build one on the stack
// for a call, or use g_StringControl.
//
// Text results are raw characters written into the caller's buffer, without
// a terminating zero; callers clear their buffers first. Every operation
// writes only inside the buffer it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class StringControl {
public:
    StringControl() = default;
    virtual ~StringControl() = default;

    // The 8-bit sum of bytes 0..n-1, of those the span holds.
    uint8_t Checksum(std::span<const uint8_t> bytes, size_t n) const;
    // Stores the 8-bit sum of bytes 0..n-1 in byte n and returns n. An n
    // outside the buffer stores nothing and returns -1.
    int AppendChecksum(std::span<uint8_t> buffer, int n) const;
    // True when byte n holds the 8-bit sum of bytes 0..n-1; false for an n
    // outside the bytes.
    bool ChecksumHolds(std::span<const uint8_t> bytes, size_t n) const;
    // The decimal digits of value, most significant first: nothing for a
    // negative value, the last four digits (with leading zeros) from 10000
    // on. Returns the count written (nothing when they do not fit).
    int FormatDecimal(std::span<char> buffer, int value) const;
    // Two upper-case hex digits per byte at a stride of three; the third
    // character of each group is left as it was. Whole groups only, as many
    // as both buffers hold.
    void FormatHexBytes(int n, std::span<char> out, std::span<const uint8_t> data) const;
    // value - 1 when value is positive and odd, else value.
    int RoundDownEven(int value) const;
    // Pairs of hex digits into bytes: out[0], out[1], ... get one byte per
    // pair, up to the first pair that is not two hex digits, where out[i]
    // (i = the pair's place in the text) becomes 0. Positions behind the
    // converted bytes keep scratch values, as the callers expect; nothing
    // is written past out.size() however long the text.
    void ParseHexBytes(std::span<uint8_t> out, std::string_view text) const;
    // Digits accumulate as decimal; any other character adds its code (as a
    // signed byte) where a digit would go. Wraps at 32 bits.
    int ParseDecimal(std::string_view text) const;
    // Sets result to the byte's two upper-case hex digits and returns it.
    std::string HexByteText(std::string& result, uint8_t value) const;
    // The byte's two upper-case hex digits.
    std::string HexByteText(uint8_t value) const;
    // The byte's two lower-case hex digits.
    std::string LowerHexByteText(uint8_t value) const;

    // Rewrites the text in place: each pair of hex digits becomes the
    // character of that value; the text ends after the last whole pair.
    void PackHexText(std::string& text) const;
    // Appends the letters, digits and '-' of the text.
    void FilterToBytes(std::string_view text, std::vector<uint8_t>& bytes) const;
    // Appends every character of the text.
    void TextToBytes(std::string_view text, std::vector<uint8_t>& bytes) const;
    // The low byte of value in decimal.
    std::string ByteToText(int value) const;
    // The bytes as characters.
    std::string BytesToText(const std::vector<uint8_t>& bytes) const;
    // Six bytes as lower-case hex pairs joined by "-" (fewer if fewer given).
    std::string FormatUid(std::span<const uint8_t> bytes) const;
};

// Defined with the other global objects, in start-up order.
extern StringControl g_StringControl;
