// picture-facts: what a picture's lit pixels (those not black) look like, a
// line a picture:
//
//   lit=0.3412 saturation=0.712 luminance_p10=0.081 luminance_p90=0.634 spread=0.553 FILE
//
// lit: the share of the picture's pixels that are lit; saturation: the lit
// pixels' mean HSV saturation; luminance_p10 and _p90: the 10th and 90th
// percentiles of their relative luminance (0.2126 R + 0.7152 G + 0.0722 B of
// the 8-bit values, 0 to 1), and spread the one less the other.
//
//   picture-facts PICTURE.png...

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/quoted.h"
#include "still/png_reader.h"

namespace {

struct Facts {
  double lit = 0;
  double saturation = 0;
  double p10 = 0;
  double p90 = 0;
};

Facts FactsOf(const still::RgbPicture& picture) {
  Facts facts;
  std::vector<double> luminance;
  double saturation = 0;
  for (const uint32_t pixel : picture.pixels) {
    if (pixel == 0) continue;
    const double red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    const double most = std::max({red, green, blue}), least = std::min({red, green, blue});
    saturation += (most - least) / most;
    luminance.push_back((0.2126 * red + 0.7152 * green + 0.0722 * blue) / 255.0);
  }
  if (luminance.empty()) return facts;
  facts.lit = static_cast<double>(luminance.size()) / static_cast<double>(picture.pixels.size());
  facts.saturation = saturation / static_cast<double>(luminance.size());
  std::sort(luminance.begin(), luminance.end());
  const auto at = [&luminance](double share) {
    return luminance[static_cast<size_t>(share * static_cast<double>(luminance.size() - 1))];
  };
  facts.p10 = at(0.1);
  facts.p90 = at(0.9);
  return facts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: picture-facts PICTURE.png...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    still::RgbPicture picture(1, 1);
    std::string error;
    if (!still::ReadRgbPng(argv[i], picture, error)) {
      std::fprintf(stderr, "picture-facts: cannot read %s: %s\n", common::Quoted(argv[i]).c_str(),
                   error.c_str());
      status = 1;
      continue;
    }
    const Facts f = FactsOf(picture);
    std::printf("lit=%.4f saturation=%.3f luminance_p10=%.3f luminance_p90=%.3f spread=%.3f %s\n",
                f.lit, f.saturation, f.p10, f.p90, f.p90 - f.p10, argv[i]);
  }
  return status;
}
