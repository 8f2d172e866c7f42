// gallery-sheet: the gallery's contact sheet, every picture a small tile
// labelled with its file name ("27-LORENZ2.png" as "27 LORENZ2"). With --rgb,
// of any pictures (the density renders), tiles of their mean colours;
// otherwise of palette pictures, in the palette.
//
//   gallery-sheet [--rgb] OUTPUT.png PICTURE.png...

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/quoted.h"
#include "still/contact_sheet.h"
#include "still/output_file.h"
#include "still/png_reader.h"
#include "still/png_writer.h"

namespace {

int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "gallery-sheet: %s\n", message.c_str());
  return status;
}

bool Read(const char* path, still::Picture& picture, std::string& error) {
  return still::ReadPalettePng(path, picture, error);
}
bool Read(const char* path, still::RgbPicture& picture, std::string& error) {
  return still::ReadRgbPng(path, picture, error);
}

template <class Pixel>
int MakeSheet(const char* output, char** pictures, int count) {
  std::vector<still::BasicSheetEntry<Pixel>> entries;
  for (int i = 0; i < count; ++i) {
    still::BasicSheetEntry<Pixel> entry{still::LabelOf(pictures[i]), {1, 1}};
    std::string error;
    if (!Read(pictures[i], entry.picture, error)) {
      return Fail("cannot read " + common::Quoted(pictures[i]) + ": " + error, 1);
    }
    entries.push_back(std::move(entry));
  }
  const still::BasicPicture<Pixel> sheet = still::ContactSheet(entries);
  still::OutputFile file(output, STDOUT_FILENO);
  if (!file.Open()) return Fail(file.error(), 1);
  std::string error;
  bool written = false;
  if constexpr (sizeof(Pixel) == 1) {
    written = still::WritePalettePng(file.stream(), sheet, error);
  } else {
    written = still::WriteRgbPng(file.stream(), sheet, error);
  }
  if (!written) {
    file.Abandon(error);
    return Fail(file.error(), 1);
  }
  if (!file.Commit()) return Fail(file.error(), 1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool rgb = argc > 1 && std::strcmp(argv[1], "--rgb") == 0;
  const int first = rgb ? 2 : 1;
  if (argc < first + 2) return Fail("usage: gallery-sheet [--rgb] OUTPUT.png PICTURE.png...", 2);
  return rgb ? MakeSheet<uint32_t>(argv[first], argv + first + 1, argc - first - 1)
             : MakeSheet<uint8_t>(argv[first], argv + first + 1, argc - first - 1);
}
