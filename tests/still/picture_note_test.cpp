// A picture says how to draw it again: attractor-still --replay FILE.png
// reads the note in the PNG and draws the same picture, at its size or
// another; a PNG that holds no such note is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "still/drawing_note.h"
#include "still/png_reader.h"
#include "still/png_text_reader.h"
#include "still/png_writer.h"
#include "support/still_process.h"

namespace still_testing {
namespace {

using Args = std::vector<std::string>;

Args With(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Draws `args` into `name` in `dir`; its pixels as palette indices.
still::Picture Draw(const ScratchDir& dir, const Args& args, const std::string& name) {
  const Outcome r = RunStill(dir, With(args, {"--output", name}));
  EXPECT_EQ(r.status, 0) << r.err;
  still::Picture picture(1, 1);
  std::string error;
  EXPECT_TRUE(still::ReadPalettePng((dir.path() / name).string(), picture, error)) << error;
  return picture;
}

size_t Lit(const still::Picture& p) {
  return static_cast<size_t>(
      std::count_if(p.pixels.begin(), p.pixels.end(), [](uint8_t i) { return i != 0; }));
}

void WritePng(const std::string& path, const std::vector<still::PngText>& texts) {
  still::Picture picture(8, 4);
  picture.pixels[3] = 12;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::string error;
  ASSERT_TRUE(still::WritePalettePng(f, still::IndexRowsOf(picture), texts, error)) << error;
  std::fclose(f);
}

// Every way of choosing the draws, and a dot.
const Args kDrawings[] = {
    {"--scene", "16", "--points", "20000", "--size", "160x120"},
    {"--scene", "Mira", "--points", "30000", "--size", "160x120", "--seed", "77", "--draws",
     "0.125,0.3,1e-07,0.99999994"},
    {"--scene", "lorenz2", "--points", "40000", "--size", "160x120", "--dot", "3", "--generator",
     "9e3779b97f4a7c15,bf58476d1ce4e5b9,94d049bb133111eb,0123456789abcdef"},
};

TEST(PictureNote, ReplayingAPictureGivesItsPixelsAtItsSizeAndTheOrbitAtAnother) {
  for (const Args& drawing : kDrawings) {
    SCOPED_TRACE(drawing[1]);
    ScratchDir dir;
    const still::Picture first = Draw(dir, drawing, "first.png");
    EXPECT_GT(Lit(first), 200u);
    const still::Picture again = Draw(dir, {"--replay", "first.png"}, "again.png");
    EXPECT_EQ(again.width, first.width);
    EXPECT_EQ(again.height, first.height);
    EXPECT_TRUE(again.pixels == first.pixels);
    // The same command: the same note, so the same bytes.
    EXPECT_EQ(ReadFile(dir.path() / "again.png"), ReadFile(dir.path() / "first.png"));

    // Another size and dot: the picture the command would draw there.
    const Args elsewhere = {"--size", "333x250", "--dot", "2"};
    const still::Picture larger = Draw(dir, With({"--replay", "first.png"}, elsewhere), "l.png");
    Args direct = drawing;
    for (const char* option : {"--size", "--dot"}) {
      const auto at = std::find(direct.begin(), direct.end(), option);
      if (at != direct.end()) direct.erase(at, at + 2);
    }
    const still::Picture expected = Draw(dir, With(direct, elsewhere), "direct.png");
    EXPECT_EQ(larger.width, 333);
    EXPECT_GT(Lit(larger), Lit(first));
    EXPECT_TRUE(larger.pixels == expected.pixels);
  }
}

TEST(PictureNote, ThePngSaysWhichProgramDrewItAndTheCommandThatDrawsItAgain) {
  ScratchDir dir;
  Draw(dir, kDrawings[1], "a.png");
  still::PngTexts read;
  std::string error;
  ASSERT_TRUE(still::ReadPngTexts((dir.path() / "a.png").string(), read, error)) << error;
  EXPECT_TRUE(read.unread.empty());
  const std::vector<still::PngText>& texts = read.texts;
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].keyword, "Software");
  EXPECT_EQ(texts[0].text.rfind("attractor-still ", 0), 0u) << texts[0].text;
  EXPECT_EQ(texts[1].keyword, "Comment");
  EXPECT_EQ(texts[1].text,
            "attractor-still --scene=Mira --size=160x120 --dot=1 --points=30000 "
            "--draws=0.125,0.3,1e-07,0.99999994 --seed=77");
}

TEST(PictureNote, APngWithoutANoteOrWithAForeignOneGetsOneLineStatusTwo) {
  ScratchDir dir;
  const std::string from_elsewhere = (dir.path() / "elsewhere.png").string();
  const std::string commented = (dir.path() / "commented.png").string();
  const std::string foreign_option = (dir.path() / "foreign.png").string();
  const std::string not_drawing = (dir.path() / "nodraw.png").string();
  WritePng(from_elsewhere, {});
  WritePng(commented, {{"Software", "GIMP 2.10"}, {"Comment", "Created with GIMP"}});
  WritePng(foreign_option, {{"Comment", "attractor-still --scene=16 --output=/tmp/x.png"}});
  WritePng(not_drawing, {{"Comment", "attractor-still --size=64x48"}});
  std::FILE* text = std::fopen((dir.path() / "text.png").c_str(), "w");
  ASSERT_NE(text, nullptr);
  std::fputs("not a picture\n", text);
  std::fclose(text);
  Draw(dir, kDrawings[0], "ours.png");
  const Args cases[] = {
      {"--replay", from_elsewhere},
      {"--replay", commented},
      {"--replay", foreign_option},
      {"--replay", not_drawing},
      {"--replay", "text.png"},
      {"--replay", "missing.png"},
      {"--replay", "ours.png", "--points", "5"},
      {"--replay", "ours.png", "--scene", "3"},
  };
  const std::vector<std::string> before = dir.Names();
  for (const Args& args : cases) {
    const Outcome r = RunStill(dir, args);
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("attractor-still: --replay", 0), 0u) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(dir.Names(), before) << args[1];
  }
}

}  // namespace
}  // namespace still_testing
