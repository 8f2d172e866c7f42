#pragma once

// The little text the scene table reads (scene numbers, names in any case),
// ASCII only: a locale must not change what a name means. The programs' own
// readers (common/text_fields.h) take these up.

#include <charconv>
#include <string_view>
#include <system_error>

namespace attractors {

// At least one character, each a decimal digit.
constexpr bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The whole of `text` as a number in `base`, as std::from_chars reads one;
// false when it is not one or does not fit T (`out` is then unspecified).
template <class T>
bool ParseNumber(std::string_view text, T& out, int base = 10) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return ec == std::errc() && end == text.data() + text.size();
}

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal but for the case of ASCII letters.
constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace attractors
