// UTF-8 inside the program, GBK on the wire and in files: texts the
// controller keeps (fixture names, device information) are converted at
// that boundary. Field limits count GBK bytes: a 16-byte name field holds
// eight Chinese characters or sixteen ASCII ones.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Nothing when the input is not valid UTF-8 or holds a character GBK lacks.
std::optional<std::string> Utf8ToGbk(std::string_view utf8);
// Nothing when the input is not valid GBK (a stray byte, a cut-off pair).
std::optional<std::string> GbkToUtf8(std::string_view gbk);
// For texts received from the controller, which may hold anything: each
// byte that does not start a valid GBK character becomes U+FFFD.
std::string GbkToUtf8Lossy(std::string_view gbk);

// Length of the text in GBK bytes; nothing when it cannot be converted.
std::optional<size_t> GbkLength(std::string_view utf8);
// The longest leading part of the text, in whole characters, whose GBK form
// fits in maxBytes (as UTF-8). Characters GBK lacks end the text there.
std::string FitGbk(std::string_view utf8, size_t maxBytes);

}  // namespace platform
