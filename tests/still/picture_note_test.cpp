// A picture says how to draw it again: attractor-still --replay FILE.png
// reads the note in the PNG and draws the same picture, at its size or
// another; a PNG that holds no such note is refused.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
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

// Takes its first list by value, so the shared kDrawings entries stay as they are when a test
// extends them. Draw uses it to add --output; the replay test uses it to add another size and dot.
Args With(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Draws `args` into `name` in `dir`; its pixels as palette indices.
still::Picture Draw(const ScratchDir& dir, const Args& args, const std::string& name) {
  // The name is relative and the file is then read from dir, so the program has to run with dir as
  // its working directory.
  const Outcome r = RunStill(dir, With(args, {"--output", name}));
  // EXPECT, since ASSERT can't be used in a function that returns a value. A caller therefore goes
  // on after a failure, with whatever picture holds.
  EXPECT_EQ(r.status, 0) << r.err;
  // The size is a placeholder; reading the file sets the real one.
  still::Picture picture(1, 1);
  std::string error;
  EXPECT_TRUE(still::ReadPalettePng((dir.path() / name).string(), picture, error)) << error;
  return picture;
}

// Counts the pixels that aren't index 0, the black background. Tests use it to make sure that two
// equal pictures aren't just two blank ones.
size_t Lit(const still::Picture& p) {
  return static_cast<size_t>(
      std::count_if(p.pixels.begin(), p.pixels.end(), [](uint8_t i) { return i != 0; }));
}

// Makes a small PNG with the given texts in-process, without running attractor-still, so a test
// can plant notes the program itself would not write. A failed ASSERT leaves this helper, not the
// test that called it.
void WritePng(const std::string& path, const std::vector<still::PngText>& texts) {
  still::Picture picture(8, 4);
  picture.pixels[3] = 12;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::string error;
  ASSERT_TRUE(still::WritePalettePng(f, still::IndexRowsOf(picture), texts, error)) << error;
  // Closing flushes the file, which AddChunk and the program read next.
  std::fclose(f);
}

// The file at `path` with one more chunk before its end: `data` under `type`,
// its checksum spoiled when `damaged`.
void AddChunk(const std::string& path, const std::string& type, const std::string& data,
              bool damaged) {
  std::string png = ReadFile(path);
  // An IEND chunk is 12 bytes: a length of zero, the type and the checksum. The insertion point
  // below is counted back from the end and would wrap around on a shorter file.
  ASSERT_GT(png.size(), 12u);
  std::string chunk;
  for (int shift = 24; shift >= 0; shift -= 8) {
    // The length is big-endian and counts the data alone: 300 bytes give 00 00 01 2C.
    chunk.push_back(static_cast<char>((data.size() >> shift) & 0xFF));
  }
  chunk += type + data;
  // The checksum covers type and data but not the length, hence the 4 bytes skipped.
  uLong sum = crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4),
                    static_cast<uInt>(chunk.size() - 4));
  // One flipped bit is enough for a mismatch, and the chunk's layout stays intact.
  if (damaged) sum ^= 1;
  for (int shift = 24; shift >= 0; shift -= 8)
    chunk.push_back(static_cast<char>((sum >> shift) & 0xFF));
  png.insert(png.size() - 12, chunk);  // before IEND
  // The temporary stream is closed at the end of this statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << png;
}

// Every way of choosing the draws, and a dot.
const Args kDrawings[] = {
    {"--scene", "16", "--points", "20000", "--size", "160x120"},
    {"--scene", "Mira", "--points", "30000", "--size", "160x120", "--seed", "77", "--draws",
     "0.125,0.3,1e-07,0.99999994"},
    {"--scene", "lorenz2", "--points", "40000", "--size", "160x120", "--dot", "3", "--generator",
     "9e3779b97f4a7c15,bf58476d1ce4e5b9,94d049bb133111eb,0123456789abcdef"},
};

// Two comparisons per drawing: a plain replay against the first picture, and a replay at another
// size against the original command given that size directly.
TEST(PictureNote, ReplayingAPictureGivesItsPixelsAtItsSizeAndTheOrbitAtAnother) {
  for (const Args& drawing : kDrawings) {
    SCOPED_TRACE(drawing[1]);
    ScratchDir dir;
    const still::Picture first = Draw(dir, drawing, "first.png");
    EXPECT_GT(Lit(first), 200u);
    // No scene, points or size is given here, so all of them have to come from the note.
    const still::Picture again = Draw(dir, {"--replay", "first.png"}, "again.png");
    EXPECT_EQ(again.width, first.width);
    EXPECT_EQ(again.height, first.height);
    // EXPECT_TRUE on the comparison keeps a failure from printing the pixels, 19200 of them in
    // each picture.
    EXPECT_TRUE(again.pixels == first.pixels);
    // The same command: the same note, so the same bytes.
    EXPECT_EQ(ReadFile(dir.path() / "again.png"), ReadFile(dir.path() / "first.png"));

    // Another size and dot: the picture the command would draw there.
    const Args elsewhere = {"--size", "333x250", "--dot", "2"};
    const still::Picture larger = Draw(dir, With({"--replay", "first.png"}, elsewhere), "l.png");
    // The drawing's own --size and --dot are taken out before the new ones are added, because an
    // option given twice is refused.
    Args direct = drawing;
    for (const char* option : {"--size", "--dot"}) {
      const auto at = std::find(direct.begin(), direct.end(), option);
      // Removes the name and its value together. The first two drawings have no --dot, and then
      // there is nothing to erase.
      if (at != direct.end()) direct.erase(at, at + 2);
    }
    const still::Picture expected = Draw(dir, With(direct, elsewhere), "direct.png");
    EXPECT_EQ(larger.width, 333);
    // The larger surface has to show more of the orbit, which a picture merely copied at the old
    // size would not.
    EXPECT_GT(Lit(larger), Lit(first));
    EXPECT_TRUE(larger.pixels == expected.pixels);
  }
}

TEST(PictureNote, ThePngSaysWhichProgramDrewItAndTheCommandThatDrawsItAgain) {
  ScratchDir dir;
  // The picture returned isn't needed, but Draw still checks that the run succeeded. This drawing
  // has both draws and a seed, so the note has to carry the two.
  Draw(dir, kDrawings[1], "a.png");
  still::PngTexts read;
  std::string error;
  ASSERT_TRUE(still::ReadPngTexts((dir.path() / "a.png").string(), read, error)) << error;
  EXPECT_TRUE(read.unread.empty());
  const std::vector<still::PngText>& texts = read.texts;
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].keyword, "Software");
  // Only the beginning is pinned; what follows the name may change.
  EXPECT_EQ(texts[0].text.rfind("attractor-still ", 0), 0u) << texts[0].text;
  EXPECT_EQ(texts[1].keyword, "Comment");
  // The options come in the note's own order, not the command's, which gave the points before the
  // size. --dot=1 is written although it was not given, so the note doesn't lean on that default.
  // The output name is left out.
  EXPECT_EQ(texts[1].text,
            "attractor-still --scene=Mira --size=160x120 --dot=1 --points=30000 "
            "--draws=0.125,0.3,1e-07,0.99999994 --seed=77");
}

// A picture with the note that a run of many draws writes (more than a
// text chunk of 64 KiB) reads back as it was written.
TEST(PictureNote, ANoteOfManyDrawsReadsBack) {
  ScratchDir dir;
  std::string draws = "0.5";
  // Odd steps add 5 characters and even ones 4, which makes 112499 in all: above 65536, yet below
  // the 128 KiB that Linux allows a single argument.
  for (int i = 1; i < 25000; ++i) draws += i % 2 ? ",0.25" : ",0.5";
  const Args args = {"--scene", "16", "--points", "20000", "--size", "64x48", "--draws", draws};
  Draw(dir, args, "many.png");
  still::PngTexts read;
  std::string error;
  ASSERT_TRUE(still::ReadPngTexts((dir.path() / "many.png").string(), read, error)) << error;
  ASSERT_EQ(read.texts.size(), 2u);
  EXPECT_GT(read.texts[1].text.size(), 65536u);
  const Outcome again = RunStill(dir, {"--replay", "many.png", "--output", "again.png"});
  EXPECT_EQ(again.status, 0) << again.err;
  // Equal bytes mean that the note was written again in full, not just that the pixels agree.
  EXPECT_EQ(ReadFile(dir.path() / "again.png"), ReadFile(dir.path() / "many.png"));
}

// Calls the length check directly on options built by hand, so nothing is drawn and no command
// line limits the number of draws.
TEST(PictureNote, ANoteThatCouldNotBeReadBackIsNeverWritten) {
  still::Options o;
  o.scene = attractors::FindScene(16);
  // About 320,000 characters at 4 a draw, which still fits; an empty string means no problem.
  o.draws.assign(80000, 0.5f);
  EXPECT_EQ(still::NoteLengthProblem(o), "");
  // Each draw now takes some 11 characters with its comma, so the note would run to about 4.4
  // million.
  o.draws.assign(400000, 0.123456789f);
  const std::string problem = still::NoteLengthProblem(o);
  EXPECT_NE(problem.find("give fewer --draws"), std::string::npos) << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
}

// Why a picture holds no note that can be read: said as it is.
TEST(PictureNote, ADamagedOrForeignNoteIsSaidToBeSo) {
  struct Case {
    const char* name;
    std::string type;
    std::string data;
    bool damaged;
    std::string said;
  };
  // The zero byte between keyword and text is added as a std::string, because a zero inside a
  // literal would end the text there.
  const std::string ours = "Comment" + std::string(1, '\0') +
                           "attractor-still --scene=16 --size=8x4 --dot=1 --points=5 --seed=1";
  // Each row spoils one thing. The damaged chunk holds a good note, so its checksum alone is at
  // fault. The zeros after "Comment" end the keyword and fill the fields that follow it: one for
  // zTXt, four for iTXt. The last row has a readable text under another keyword, which counts as
  // no note at all.
  const Case cases[] = {
      {"damaged", "tEXt", ours, true, "has a damaged text chunk (its checksum is wrong)"},
      {"compressed", "zTXt", "Comment" + std::string(2, '\0') + "x", false,
       "has a compressed \"Comment\" chunk (zTXt or iTXt)"},
      {"international", "iTXt", "Comment" + std::string(5, '\0') + "x", false,
       "has a compressed \"Comment\" chunk (zTXt or iTXt)"},
      {"another program's", "tEXt", "Comment" + std::string(1, '\0') + "Created with GIMP", false,
       "has a \"Comment\" text chunk that is not a note of attractor-still's"},
      {"too long", "tEXt", "Comment" + std::string(1, '\0') + std::string(1 << 20, 'x'), false,
       "has a \"Comment\" text chunk longer than any note attractor-still writes"},
      {"none", "tEXt", "Title" + std::string(1, '\0') + "x", false, "holds no note"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = (dir.path() / "p.png").string();
    // Written without texts, so the chunk added next is the only one the program can find.
    WritePng(path, {});
    AddChunk(path, c.type, c.data, c.damaged);
    const Outcome r = RunStill(dir, {"--replay", "p.png"});
    EXPECT_EQ(r.status, 2) << c.name;
    // The message has to begin with the program's name and the file as it was typed, followed by
    // the reason.
    EXPECT_EQ(r.err.rfind("attractor-still: --replay 'p.png' " + c.said, 0), 0u)
        << c.name << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// A text chunk of the longest length read (keyword, its zero and text) is
// read whole, one byte more is passed over: the longest note attractor-still
// writes must read back.
TEST(PictureNote, ATextChunkIsReadUpToTheLongestLength) {
  const std::string keyword = "Comment";
  // The limit itself and one byte more, so a comparison that is off by one fails in one of the two
  // passes.
  for (const uint32_t length : {still::kLongestPngText, still::kLongestPngText + 1}) {
    SCOPED_TRACE(length);
    ScratchDir dir;
    const std::string path = (dir.path() / "p.png").string();
    WritePng(path, {});
    // Leaves room for the 7 letters of the keyword and its zero, so that the whole chunk's data is
    // exactly length bytes.
    const std::string text(length - keyword.size() - 1, 'x');
    AddChunk(path, "tEXt", keyword + '\0' + text, false);
    still::PngTexts read;
    std::string error;
    // A chunk that is too long doesn't make the read fail; it is listed under unread instead.
    ASSERT_TRUE(still::ReadPngTexts(path, read, error)) << error;
    if (length <= still::kLongestPngText) {
      ASSERT_EQ(read.texts.size(), 1u);
      EXPECT_EQ(read.texts[0].keyword, keyword);
      EXPECT_EQ(read.texts[0].text, text);
      EXPECT_TRUE(read.unread.empty());
    } else {
      EXPECT_TRUE(read.texts.empty());
      ASSERT_EQ(read.unread.size(), 1u);
      EXPECT_EQ(read.unread[0].why, still::UnreadPngText::Why::kTooLong);
      // The keyword is kept even though the text is not, which lets a message name the chunk.
      EXPECT_EQ(read.unread[0].keyword, keyword);
    }
  }
}

// Each refused replay has to end with status 2 and one line on stderr, print nothing to stdout and
// leave the directory as it was.
TEST(PictureNote, APngWithoutANoteOrWithAForeignOneGetsOneLineStatusTwo) {
  ScratchDir dir;
  const std::string from_elsewhere = (dir.path() / "elsewhere.png").string();
  const std::string commented = (dir.path() / "commented.png").string();
  const std::string foreign_option = (dir.path() / "foreign.png").string();
  const std::string not_drawing = (dir.path() / "nodraw.png").string();
  WritePng(from_elsewhere, {});
  WritePng(commented, {{"Software", "GIMP 2.10"}, {"Comment", "Created with GIMP"}});
  // Begins like a real note and names a scene, but holds an option that notes don't carry. A
  // picture must not decide where the replay writes.
  WritePng(foreign_option, {{"Comment", "attractor-still --scene=16 --output=/tmp/x.png"}});
  // Readable as a note, but without a scene there is nothing to draw.
  WritePng(not_drawing, {{"Comment", "attractor-still --size=64x48"}});
  std::FILE* text = std::fopen((dir.path() / "text.png").c_str(), "w");
  ASSERT_NE(text, nullptr);
  std::fputs("not a picture\n", text);
  std::fclose(text);
  // A good picture for the last two cases, whose fault is an option that contradicts the note.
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
  // Taken once all the inputs exist, so any later difference comes from a refused run.
  const std::vector<std::string> before = dir.Names();
  for (const Args& args : cases) {
    const Outcome r = RunStill(dir, args);
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The file's name is not part of this check, since some cases give a full path and others a
    // relative one.
    EXPECT_EQ(r.err.rfind("attractor-still: --replay", 0), 0u) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(dir.Names(), before) << args[1];
  }
}

}  // namespace
}  // namespace still_testing
