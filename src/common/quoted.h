#pragma once

// An argument or a file name as a message shows it: between single quotes,
// or, when it holds anything a terminal would act on (a newline, an escape, a
// byte that is not UTF-8) or a quote of its own, as a Bash $'...' string with
// those bytes escaped. Either way the message stays on one line, and the
// quoted text pasted into a shell gives back the same bytes.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace common {

namespace quoted_detail {

// The length of the UTF-8 sequence that starts s[i], or 0 when the bytes
// there are not one (overlong, a surrogate, past U+10FFFF, cut short).
inline size_t Utf8Length(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t lead = byte(i);
  size_t length;
  uint32_t code;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// True for the code points a terminal takes as controls: C0, DEL and C1.
inline bool IsControl(std::string_view s, size_t i, size_t length) {
  const auto lead = static_cast<uint8_t>(s[i]);
  if (length == 1) return lead < 0x20 || lead == 0x7F;
  return length == 2 && lead == 0xC2 && static_cast<uint8_t>(s[i + 1]) < 0xA0;
}

// True when `s` is UTF-8 that holds no control (nor, with `no_quote`, a
// single quote).
inline bool Plain(std::string_view s, bool no_quote) {
  for (size_t i = 0; i < s.size();) {
    const size_t length = Utf8Length(s, i);
    if (length == 0 || IsControl(s, i, length) || (no_quote && s[i] == '\'')) return false;
    i += length;
  }
  return true;
}

}  // namespace quoted_detail

inline std::string Quoted(std::string_view s) {
  using quoted_detail::IsControl;
  using quoted_detail::Utf8Length;
  if (quoted_detail::Plain(s, true)) {
    std::string quoted(1, '\'');
    quoted.append(s);
    quoted.push_back('\'');
    return quoted;
  }

  std::string quoted = "$'";
  for (size_t i = 0; i < s.size();) {
    const size_t length = Utf8Length(s, i);
    if (length != 0 && !IsControl(s, i, length)) {
      if (s[i] == '\'' || s[i] == '\\') quoted.push_back('\\');
      quoted.append(s.substr(i, length));
      i += length;
      continue;
    }
    // One byte at a time: a control, or a byte of a broken sequence.
    const size_t bytes = length == 0 ? 1 : length;
    for (size_t k = i; k < i + bytes; ++k) {
      const auto c = static_cast<uint8_t>(s[k]);
      static constexpr char kNamed[] = "\a\b\t\n\v\f\r";
      if (const char* named = std::strchr(kNamed, c); c != 0 && named != nullptr) {
        quoted.push_back('\\');
        quoted.push_back("abtnvfr"[named - kNamed]);
      } else if (c == 0x1B) {
        quoted += "\\E";
      } else {
        static constexpr char kHex[] = "0123456789abcdef";
        quoted += "\\x";
        quoted.push_back(kHex[c >> 4]);
        quoted.push_back(kHex[c & 0xF]);
      }
    }
    i += bytes;
  }
  quoted.push_back('\'');
  return quoted;
}

// Text from elsewhere that a message repeats (a library's error, which may
// hold the input it was given): as it is when a terminal would take it as
// plain text, else quoted as above.
inline std::string Printable(std::string_view s) {
  return quoted_detail::Plain(s, false) ? std::string(s) : Quoted(s);
}

}  // namespace common
