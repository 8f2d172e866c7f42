// gallery-sheet: the gallery's contact sheet, every picture a small tile
// labelled with its file name ("27-LORENZ2.png" as "27 LORENZ2").
//
//   gallery-sheet OUTPUT.png PICTURE.png...

#include <unistd.h>

#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail("usage: gallery-sheet OUTPUT.png PICTURE.png...", 2);
  std::vector<still::SheetEntry> entries;
  for (int i = 2; i < argc; ++i) {
    still::SheetEntry entry{still::LabelOf(argv[i]), still::Picture(1, 1)};
    std::string error;
    if (!still::ReadPalettePng(argv[i], entry.picture, error)) {
      return Fail("cannot read " + common::Quoted(argv[i]) + ": " + error, 1);
    }
    entries.push_back(std::move(entry));
  }
  const still::Picture sheet = still::ContactSheet(entries);
  still::OutputFile file(argv[1], STDOUT_FILENO);
  if (!file.Open()) return Fail(file.error(), 1);
  std::string error;
  if (!still::WritePalettePng(file.stream(), sheet, error)) {
    file.Abandon(error);
    return Fail(file.error(), 1);
  }
  if (!file.Commit()) return Fail(file.error(), 1);
  return 0;
}
