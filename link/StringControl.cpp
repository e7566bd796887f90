/*
 * Sums frame bytes and turns numbers into text and back, through two shared digit tables and one
 * digit reader. HexValue's -1 is what stops both hex parsers, the one that fills a caller's buffer
 * and the one that packs a string in place. The methods are const and keep nothing between calls,
 * so they can be called in any order.
 */
#include "link/StringControl.h"

#include <algorithm>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kLowerHexDigits[] = "0123456789abcdef";

// 0-15 for a hex digit, -1 otherwise.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

uint8_t StringControl::Checksum(std::span<const uint8_t> bytes, size_t n) const {
    uint8_t sum = 0;
    for (size_t i = 0; i < n && i < bytes.size(); ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

// The sum is taken before byte n is written, so an old value there does not count: F0 20 adds up
// to 0x110 and stores 10.
int StringControl::AppendChecksum(std::span<uint8_t> buffer, int n) const {
    if (n < 0 || static_cast<size_t>(n) >= buffer.size()) return -1;
    buffer[static_cast<size_t>(n)] = Checksum(buffer, static_cast<size_t>(n));
    return n;
}

bool StringControl::ChecksumHolds(std::span<const uint8_t> bytes, size_t n) const {
    return n < bytes.size() && bytes[n] == Checksum(bytes, n);
}

int StringControl::FormatDecimal(std::span<char> buffer, int value) const {
    if (value < 0) return 0;
    int digits;
    // 12345 leaves 2345 and 10007 leaves 7; the count fixed at 4 here is what makes the second
    // print as 0007.
    if (value >= 10000) {
        value %= 10000;
        digits = 4;
    } else {
        digits = value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
    }
    if (buffer.size() < static_cast<size_t>(digits)) return 0;
    for (int i = digits - 1; i >= 0; --i) {
        buffer[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return digits;
}

// The + 1 in the fit lets the last group go without its third character: 5 characters hold two
// groups, at 0-1 and 3-4.
void StringControl::FormatHexBytes(int n, std::span<char> out, std::span<const uint8_t> data) const {
    if (n <= 0) return;
    // Group i needs out[3i] and out[3i+1].
    const size_t fit = std::min({static_cast<size_t>(n), data.size(), (out.size() + 1) / 3});
    for (size_t i = 0; i < fit; ++i) {
        out[3 * i] = kHexDigits[data[i] >> 4];
        out[3 * i + 1] = kHexDigits[data[i] & 0x0F];
    }
}

int StringControl::RoundDownEven(int value) const { return (value > 0 && value % 2 == 1) ? value - 1 : value; }

void StringControl::ParseHexBytes(std::span<uint8_t> out, std::string_view text) const {
    const size_t size = out.size();
    auto put = [&](size_t at, uint8_t v) {
        if (at < size) out[at] = v;
    };
    // Pair i (at text position i) leaves its byte at i / 2; the scratch
    // copies at i and i + 1 are written only where the buffer has room.
    for (size_t i = 0; i + 1 < text.size() && i / 2 < size; i += 2) {
        // The scratch copies must come before out[i / 2], which for the first pair is the same
        // byte as out[i]. "1A2B" into four bytes ends as 1A 2B 20 0B: the two results, then the
        // halves of the second pair.
        put(i, static_cast<uint8_t>(text[i]));
        put(i + 1, static_cast<uint8_t>(text[i + 1]));
        const int hi = HexValue(text[i]);
        const int lo = HexValue(text[i + 1]);
        // Only position i is zeroed; the raw character already put at i + 1 stays.
        if (hi < 0 || lo < 0) {
            put(i, 0);
            return;
        }
        put(i, static_cast<uint8_t>(hi * 16));
        put(i + 1, static_cast<uint8_t>(lo));
        out[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
}

int StringControl::ParseDecimal(std::string_view text) const {
    // Unsigned arithmetic wraps as the 32-bit accumulator does, without
    // signed overflow.
    uint32_t acc = 0;
    // Each step multiplies after adding, so acc runs one factor of ten ahead and the division at
    // the end takes it off: "12" goes 10, 120, then 12. A '-' counts as its code 45, so "-5" gives
    // 455. Numbers above 214748364 no longer come back as written.
    for (char c : text) {
        const int contribution = (c >= '0' && c <= '9') ? c - '0' : static_cast<signed char>(c);
        acc = (acc + static_cast<uint32_t>(contribution)) * 10u;
    }
    return static_cast<int32_t>(acc) / 10;
}

std::string StringControl::HexByteText(std::string& result, uint8_t value) const {
    result = HexByteText(value);
    return result;
}

std::string StringControl::HexByteText(uint8_t value) const {
    return {kHexDigits[value >> 4], kHexDigits[value & 0x0F]};
}

std::string StringControl::LowerHexByteText(uint8_t value) const {
    return {kLowerHexDigits[value >> 4], kLowerHexDigits[value & 0x0F]};
}

void StringControl::PackHexText(std::string& text) const {
    size_t packed = 0;
    // packed never passes i, so a pair is read before its place is overwritten. "41426" becomes
    // "AB", the odd last digit dropped.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexValue(text[i]);
        const int lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0) break;
        text[packed++] = static_cast<char>(hi * 16 + lo);
    }
    text.resize(packed);
}

void StringControl::FilterToBytes(std::string_view text, std::vector<uint8_t>& bytes) const {
    for (char c : text) {
        if (IsAsciiAlnum(c) || c == '-') bytes.push_back(static_cast<uint8_t>(c));
    }
}

void StringControl::TextToBytes(std::string_view text, std::vector<uint8_t>& bytes) const {
    for (char c : text) bytes.push_back(static_cast<uint8_t>(c));
}

// 300 gives "44" and -1 gives "255".
std::string StringControl::ByteToText(int value) const { return std::to_string(static_cast<uint8_t>(value)); }

std::string StringControl::BytesToText(const std::vector<uint8_t>& bytes) const {
    return std::string(bytes.begin(), bytes.end());
}

std::string StringControl::FormatUid(std::span<const uint8_t> bytes) const {
    std::string text;
    const size_t count = std::min<size_t>(bytes.size(), 6);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += '-';
        text += LowerHexByteText(bytes[i]);
    }
    return text;
}
