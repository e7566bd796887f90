/*
 * Converts text between UTF-8 and GBK through iconv, with a fresh descriptor for each conversion.
 * The strict functions give up at the first bad or cut-off character, while the lossy one puts in
 * a replacement and carries on from the position the converter left. Fitting text to a byte limit
 * converts one character at a time and adds up the GBK sizes.
 */
#include "platform/text/Gbk.h"

#include <iconv.h>
#include <cerrno>

namespace platform {

namespace {

// One converter per call: iconv descriptors keep shift state and must not be
// shared between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1, not null; Run needs a descriptor for which this holds.
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    enum class Stop { Done, Invalid, Incomplete, Failed };

    // Converts as much of `in` as it can, appending to `out`; `in` is
    // advanced past what was converted.
    Stop Run(std::string_view& in, std::string& out) {
        // Longer results take several rounds of the loop, each appending what fitted.
        char buffer[256];
        while (!in.empty()) {
            char* src = const_cast<char*>(in.data());
            size_t srcLeft = in.size();
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            // Saved at once, because the append below may allocate and change errno.
            const int err = errno;
            out.append(buffer, static_cast<size_t>(dst - buffer));
            // After an error iconv leaves its position at the start of the offending sequence, so
            // `in` then begins with the bad bytes.
            in.remove_prefix(in.size() - srcLeft);
            if (rc != static_cast<size_t>(-1)) continue;
            // The buffer was full: its contents are already in `out`, and the next round goes on
            // with the rest.
            if (err == E2BIG) continue;
            if (err == EILSEQ) return Stop::Invalid;
            if (err == EINVAL) return Stop::Incomplete;
            return Stop::Failed;
        }
        return Stop::Done;
    }

private:
    iconv_t cd_;
};

std::optional<std::string> ConvertStrict(const char* to, const char* from, std::string_view in) {
    Converter conv(to, from);
    if (!conv.Ok()) return std::nullopt;
    std::string out;
    if (conv.Run(in, out) != Converter::Stop::Done) return std::nullopt;
    return out;
}

// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte that
// cannot start one.
size_t Utf8SequenceLength(unsigned char lead) {
    // Only the lead byte is judged: 0xE4 & 0xF0 is 0xE0, so the length is 3. Bad continuation
    // bytes are left for iconv to refuse.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

std::optional<std::string> Utf8ToGbk(std::string_view utf8) { return ConvertStrict("GBK", "UTF-8", utf8); }

std::optional<std::string> GbkToUtf8(std::string_view gbk) { return ConvertStrict("UTF-8", "GBK", gbk); }

std::string GbkToUtf8Lossy(std::string_view gbk) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    Converter conv("UTF-8", "GBK");
    std::string out;
    if (!conv.Ok()) return out;
    while (!gbk.empty()) {
        switch (conv.Run(gbk, out)) {
            case Converter::Stop::Done:
                return out;
            case Converter::Stop::Invalid:
                out += kReplacement;
                // Dropping a single byte lets the next one start a character of its own: 0xFF 0x41
                // gives U+FFFD and then "A".
                gbk.remove_prefix(1);
                break;
            case Converter::Stop::Incomplete:  // a lead byte cut off at the end
                out += kReplacement;
                return out;
            case Converter::Stop::Failed:
                return out;
        }
    }
    return out;
}

std::optional<size_t> GbkLength(std::string_view utf8) {
    const auto gbk = Utf8ToGbk(utf8);
    if (!gbk) return std::nullopt;
    return gbk->size();
}

std::string FitGbk(std::string_view utf8, size_t maxBytes) {
    size_t used = 0;
    size_t end = 0;
    while (end < utf8.size()) {
        const size_t len = Utf8SequenceLength(static_cast<unsigned char>(utf8[end]));
        if (len == 0 || end + len > utf8.size()) break;
        const auto gbk = Utf8ToGbk(utf8.substr(end, len));
        // With a limit of 3 and two Chinese characters, the first brings `used` to 2 and the
        // second would make it 4, so only the first is returned.
        if (!gbk || used + gbk->size() > maxBytes) break;
        used += gbk->size();
        end += len;
    }
    return std::string(utf8.substr(0, end));
}

}  // namespace platform
