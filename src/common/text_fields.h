#pragma once

// The small pieces both programs read their command lines and the scene log
// with: whole numbers, comma-separated lists, names in any case. ASCII only:
// a locale must not change what a line means.

#include <string_view>
#include <vector>

#include "attractors/ascii_text.h"

namespace common {

using attractors::AllDigits;
using attractors::AsciiLower;
using attractors::ParseNumber;
using attractors::SameIgnoringAsciiCase;

// Plain unsigned decimal digits alone: no sign, blank or base prefix.
template <class T>
bool ParseDigits(std::string_view text, T& out) {
  return AllDigits(text) && ParseNumber(text, out);
}

// The items between commas, empty ones included: "a,,b" is three items, ""
// is one empty item.
inline std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> items;
  for (;;) {
    const size_t comma = text.find(',');
    items.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return items;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace common
