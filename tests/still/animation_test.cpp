// An animation's frames: how the points are shared out, what counts as
// changed, and the GIF and y4m writers read back.

#include "still/animation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "attractors/palette.h"
#include "still/gif_writer.h"
#include "still/options.h"
#include "still/y4m_writer.h"
#include "support/gif_frames.h"

namespace still {
namespace {

using testing_support::DecodedGif;
using testing_support::DecodeGif;
using testing_support::Shown;

// PointsByFrame gives the total by the end of a frame, not the frame's own share, and counts
// frames from 0: pace x (frame + 1) / fps, rounded down.
TEST(AnimationFrames, EachFrameHasItsShareAndEachSecondItsPace) {
  struct Case {
    int64_t pace;
    int fps;
    int64_t frame;
    int64_t points;
  };
  // At 1000 a second and 30 frames the totals 33, 66 and 100 make shares of 33, 33 and 34.
  // Rounding the total and not the share means nothing is lost: frame 29 lands on 1000 exactly,
  // and frame 30 starts the next second with 1033. The last row, an hour at the fastest pace, is
  // far beyond 32 bits.
  const Case cases[] = {
      {300000, 30, 0, 10000},
      {300000, 30, 29, 300000},
      {300000, 30, 299, 3000000},
      {1000, 30, 0, 33},
      {1000, 30, 1, 66},
      {1000, 30, 2, 100},
      {1000, 30, 29, 1000},
      {1000, 30, 30, 1033},
      {1000, 7, 6, 1000},
      {100000000, 50, 0, 2000000},
      {100000000, 1, 3599, 360000000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointsByFrame(c.pace, c.fps, c.frame), c.points)
        << c.pace << " a second, " << c.fps << " frames, frame " << c.frame;
  }
}

// A surface of now/shown bytes, given as two rows of pictures.
std::vector<uint8_t> Surface(const std::vector<uint8_t>& now, const std::vector<uint8_t>& shown) {
  std::vector<uint8_t> pixels(now.size());
  // The colour shown goes in the high four bits and the colour now in the low four, so 9 now over
  // 10 shown is 0xA9. Both must be below 16, and `shown` must be at least as long as `now`.
  for (size_t i = 0; i < now.size(); ++i) pixels[i] = static_cast<uint8_t>(shown[i] << 4 | now[i]);
  return pixels;
}

// Pixels run row by row, so in a surface 4 wide index 6 is column 2, row 1. Changes at indices 3
// and 8 are column 3, row 0 and column 0, row 2, and the smallest rectangle round both is the
// whole 4 x 3. With no change all four numbers are 0.
TEST(AnimationFrames, TheChangedRectangleHoldsJustThePixelsWhoseColourChanged) {
  struct Case {
    const char* what;
    std::vector<uint8_t> now;
    std::vector<uint8_t> shown;
    ChangedRect rect;
  };
  // 4 x 3 surfaces.
  const Case cases[] = {
      {"nothing",
       {0, 0, 0, 0, 0, 9, 9, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 9, 9, 0, 0, 0, 0, 0},
       {0, 0, 0, 0}},
      {"one pixel",
       {0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {2, 1, 1, 1}},
      {"a colour to another",
       {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 1, 1}},
      {"cleared to black",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15},
       {3, 2, 1, 1}},
      {"opposite corners",
       {0, 0, 0, 11, 0, 0, 0, 0, 13, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 4, 3}},
      {"repainted the same",
       {14, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {14, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> pixels = Surface(c.now, c.shown);
    // What counts is whether the two halves of a byte differ, not whether the pixel was drawn on:
    // 14 painted over 14 is no change, while 0 over 15 is one.
    const ChangedRect r = FindChanges(pixels.data(), 4, 3);
    EXPECT_EQ(r.left, c.rect.left) << c.what;
    EXPECT_EQ(r.top, c.rect.top) << c.what;
    EXPECT_EQ(r.width, c.rect.width) << c.what;
    EXPECT_EQ(r.height, c.rect.height) << c.what;
  }
}

// A stream in memory.
class MemoryStream {
 public:
  MemoryStream() : file_(open_memstream(&data_, &size_)) {}
  // The stream is closed before the buffer is freed, because closing may still write to the
  // buffer. open_memstream leaves the freeing to its caller.
  ~MemoryStream() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(data_);
  }
  std::FILE* get() { return file_; }
  std::string Bytes() {
    // `data_` and `size_` are brought up to date only by a flush or a close. A copy is returned
    // because later writes may move the buffer.
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  // These two stand before `file_` so that they are initialized first; the other way round their
  // initializers would run after open_memstream had been given their addresses.
  char* data_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_;
};

// Writes `pictures` (palette indices, width x height) as the frames of a GIF
// the way the run hands them over, the shown colours kept up to date.
std::string GifOf(const std::vector<std::vector<uint8_t>>& pictures, int width, int height,
                  std::vector<size_t>* sizes = nullptr) {
  // Declared before the writer, which is given its FILE, so that it is destroyed after it.
  MemoryStream stream;
  GifWriter writer(stream.get(), width, height, 30);
  // Nothing is on show before the first frame, which counts as black, colour 0.
  std::vector<uint8_t> shown(pictures[0].size(), 0);
  for (size_t f = 0; f < pictures.size(); ++f) {
    std::vector<uint8_t> pixels = Surface(pictures[f], shown);
    // The first-frame flag goes with picture 0 alone. That frame has to be whole even where the
    // picture is black and so has no changed pixel.
    const AnimationFrame frame{pixels.data(), width,
                               height,        FindChanges(pixels.data(), width, height),
                               f == 0,        static_cast<int64_t>(f)};
    EXPECT_TRUE(writer.Frame(frame)) << writer.error();
    // The size of the stream so far, not of the frame; the difference between two neighbours is
    // what one frame cost.
    if (sizes != nullptr) sizes->push_back(stream.Bytes().size());
    // The next picture is compared with this one, so a rectangle holds only what changed since the
    // frame before.
    shown = pictures[f];
  }
  EXPECT_TRUE(writer.Finish()) << writer.error();
  return stream.Bytes();
}

TEST(GifFrames, EveryFrameShowsThePictureAsItStoodThen) {
  constexpr int kWidth = 5;
  constexpr int kHeight = 4;
  const size_t n = kWidth * kHeight;
  std::vector<std::vector<uint8_t>> pictures;
  std::vector<uint8_t> p(n, 0);
  pictures.push_back(p);  // black
  p[7] = 9;
  pictures.push_back(p);  // one point
  // Pixel 7 goes from one colour to another while 8 and 19 are new, so a single rectangle has to
  // carry both kinds of change.
  p[7] = 10, p[8] = 10, p[19] = 12;
  pictures.push_back(p);  // recoloured and grown
  pictures.push_back(p);  // unchanged
  // Every colour of the palette among the changed pixels: no index is left
  // to stand for "unchanged".
  for (size_t i = 0; i < 16; ++i) p[i] = static_cast<uint8_t>((i + 1) % 16);
  pictures.push_back(p);
  p.assign(n, 0);
  pictures.push_back(p);  // cleared
  const DecodedGif gif = DecodeGif(GifOf(pictures, kWidth, kHeight));
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.width, kWidth);
  EXPECT_EQ(gif.height, kHeight);
  EXPECT_TRUE(gif.loops_for_ever);
  ASSERT_EQ(gif.palette.size(), attractors::kCgaPalette.size());
  for (size_t i = 0; i < gif.palette.size(); ++i)
    EXPECT_EQ(gif.palette[i], attractors::kCgaPalette[i]);
  // The picture that did not change still has a frame of its own: dropping it would shift every
  // later frame against its picture. The loop below indexes by this count.
  ASSERT_EQ(gif.frames.size(), pictures.size());
  // The first frame is the whole picture, opaque: nothing behind it shows.
  EXPECT_EQ(gif.frames[0].width, kWidth);
  EXPECT_EQ(gif.frames[0].height, kHeight);
  // -1 is how the decoded frame says that it has no transparent colour.
  EXPECT_EQ(gif.frames[0].transparent, -1);
  for (size_t f = 0; f < pictures.size(); ++f) {
    EXPECT_EQ(Shown(gif, f), pictures[f]) << "frame " << f;
  }
  // Only the changed rectangle: the second frame is the one new point.
  EXPECT_EQ(gif.frames[1].width * gif.frames[1].height, 1);
  // Pixel 7 in a picture 5 wide is column 2, row 1.
  EXPECT_EQ(gif.frames[1].left, 2);
  EXPECT_EQ(gif.frames[1].top, 1);
}

// GIF counts delays in hundredths of a second, and a thirtieth is 3.33 of them. Delays of 3 alone
// would end at 90 and of 4 alone at 120; twenty of 3 and ten of 4 make the 100.
TEST(GifFrames, TheDelaysKeepTheRunsTime) {
  const std::vector<std::vector<uint8_t>> pictures(30, std::vector<uint8_t>(4, 0));
  const DecodedGif gif = DecodeGif(GifOf(pictures, 2, 2));
  ASSERT_EQ(gif.error, "");
  int total = 0;
  for (const auto& frame : gif.frames) {
    EXPECT_TRUE(frame.delay == 3 || frame.delay == 4) << frame.delay;
    total += frame.delay;
  }
  EXPECT_EQ(total, 100);  // 30 frames at 30 a second: one second
}

TEST(GifFrames, AnUnchangedFrameIsTiny) {
  constexpr int kSide = 256;
  std::vector<uint8_t> busy(kSide * kSide);
  // Each step adds 7919 mod 7 = 2 to the remainder, so the colours go 9, 11, 13, 15, 10 and no two
  // neighbours in a row are alike. Sending such a picture again in full would take far more than
  // the bytes allowed below.
  for (size_t i = 0; i < busy.size(); ++i) busy[i] = static_cast<uint8_t>(9 + (i * 7919) % 7);
  std::vector<size_t> sizes;
  GifOf({busy, busy, busy}, kSide, kSide, &sizes);
  // A graphic control block, an image descriptor and one pixel's data.
  EXPECT_LE(sizes[1] - sizes[0], 32u);
  EXPECT_LE(sizes[2] - sizes[1], 32u);
}

TEST(Y4mFrames, ThePaletteIsStudioRangeBt601) {
  struct Case {
    uint32_t rgb;
    Yuv yuv;
  };
  // Luma runs from 16 for black to 235 for white, and chroma is 128 where there is no colour.
  // Red's luma is 16 + 219 x 0.299 = 81.48, kept as 81; red reaches the top of Cr and blue the top
  // of Cb, both 240.
  const Case cases[] = {{0x000000, {16, 128, 128}},
                        {0xFFFFFF, {235, 128, 128}},
                        {0xFF0000, {81, 90, 240}},
                        {0x00FF00, {145, 54, 34}},
                        {0x0000FF, {41, 240, 110}}};
  for (const Case& c : cases) {
    const Yuv yuv = YuvOf(c.rgb);
    EXPECT_EQ(yuv.y, c.yuv.y) << std::hex << c.rgb;
    EXPECT_EQ(yuv.cb, c.yuv.cb) << std::hex << c.rgb;
    EXPECT_EQ(yuv.cr, c.yuv.cr) << std::hex << c.rgb;
  }
}

TEST(Y4mFrames, AnOddSizeHasItsLastChromaSampleFromTheEdgeAlone) {
  // 3 x 3: white at the right column, black elsewhere.
  const std::vector<uint8_t> pixels = {0, 0, 15, 0, 0, 15, 0, 0, 15};
  MemoryStream stream;
  Y4mWriter writer(stream.get(), 3, 3, 25);
  const AnimationFrame frame{pixels.data(), 3, 3, FindChanges(pixels.data(), 3, 3), true, 0};
  ASSERT_TRUE(writer.Frame(frame));
  ASSERT_TRUE(writer.Finish());
  const std::string header = "YUV4MPEG2 W3 H3 F25:1 Ip A1:1 C420jpeg\nFRAME\n";
  const std::string bytes = stream.Bytes();
  ASSERT_EQ(bytes.substr(0, header.size()), header);
  const std::string planes = bytes.substr(header.size());
  // Y 3 x 3, then Cb and Cr 2 x 2 each.
  ASSERT_EQ(planes.size(), 9u + 4 + 4);
  // The planes come as char, so without the cast 235 would compare as a negative number where char
  // is signed.
  EXPECT_EQ(static_cast<uint8_t>(planes[2]), 235);
  EXPECT_EQ(static_cast<uint8_t>(planes[0]), 16);
  // Black, white and every grey between them have chroma 128, so averaging within the picture
  // cannot give anything else. The second chroma column has just one column of pixels to draw on,
  // the white one.
  for (size_t i = 9; i < planes.size(); ++i) {
    EXPECT_EQ(static_cast<uint8_t>(planes[i]), 128) << "chroma byte " << i - 9;
  }
}

TEST(AnimationOptions, DefaultsAreTheShowsPaceInASaversWindow) {
  // Only the scene and the file are given, so all the other values checked here are the parser's
  // own.
  const ParseResult r = ParseOptions({"--scene", "16", "--animate", "hop.gif"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.animation, "hop.gif");
  EXPECT_EQ(r.options.format, AnimationFormat::kGif);
  EXPECT_EQ(r.options.pace, 300000);
  EXPECT_EQ(r.options.fps, 30);
  EXPECT_EQ(r.options.seconds, 10);
  EXPECT_EQ(r.options.width, 1024);
  EXPECT_EQ(r.options.height, 768);
}

// The name "-" has no ending to go by and falls back to GIF. Where both speak, --format wins over
// the name, as in the last row.
TEST(AnimationOptions, TheFormatIsGivenOrTakenFromTheName) {
  struct Case {
    std::vector<std::string> args;
    AnimationFormat format;
  };
  const Case cases[] = {
      {{"--animate", "a.gif"}, AnimationFormat::kGif},
      {{"--animate", "a.y4m"}, AnimationFormat::kY4m},
      {{"--animate", "-"}, AnimationFormat::kGif},
      {{"--animate", "-", "--format", "y4m"}, AnimationFormat::kY4m},
      {{"--animate", "a.y4m", "--format", "gif"}, AnimationFormat::kGif},
  };
  // The second word of each row is the file name, which labels a failure.
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--scene", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ParseResult r = ParseOptions(args);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.format, c.format) << c.args[1];
  }
}

TEST(AnimationOptions, ARangeOrAnOptionItCannotTakeIsOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The numbers lie just outside each range, such as 999 and 100000001 for the pace. The last
  // three rows have no --animate, and there the option itself is refused, though its value would
  // be a good one.
  const Case cases[] = {
      {{"--animate", "a.gif", "--trace"}, "--animate takes no --trace"},
      {{"--animate", "a.gif", "--output", "b.png"}, "--animate takes no --output"},
      {{"--animate", "a.gif", "--points", "5"}, "--animate takes no --points"},
      {{"--animate", "a.gif", "--render", "density"}, "--animate takes no --render density"},
      {{"--animate", "a.gif", "--pace", "999"},
       "--pace '999' is not a whole number from 1000 to 100000000"},
      {{"--animate", "a.gif", "--pace", "100000001"}, "from 1000 to 100000000"},
      {{"--animate", "a.gif", "--fps", "0"}, "--fps '0' is not a whole number from 1 to 50"},
      {{"--animate", "a.gif", "--fps", "51"}, "from 1 to 50"},
      {{"--animate", "a.gif", "--seconds", "0"},
       "--seconds '0' is not a whole number from 1 to 3600"},
      {{"--animate", "a.gif", "--seconds", "3601"}, "from 1 to 3600"},
      {{"--animate", "a.gif", "--seconds", "1.5"}, "is not a whole number"},
      {{"--animate", "a.gif", "--format", "mp4"}, "--format 'mp4' is not gif or y4m"},
      {{"--animate", ""}, "is not a file name"},
      {{"--fps", "10"}, "--fps shapes an animation only"},
      {{"--seconds", "10"}, "--seconds shapes an animation only"},
      {{"--format", "y4m"}, "--format shapes an animation only"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--scene", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ParseResult r = ParseOptions(args);
    EXPECT_FALSE(r.ok()) << c.error;
    // The expected text is only a part of the message, so some rows give just the range and leave
    // the rest open.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

// An "end" line also carries a count of points. That count must neither set the animation's length
// nor be refused in the way a --points option beside --animate is.
TEST(AnimationOptions, AReplayLineGivesTheSceneAndItsDrawsButNotTheLength) {
  for (const char* event : {"start", "end"}) {
    const std::string line = std::string(event) +
                             " scene=16 name=Hop3 size=640x480 dot=2 "
                             "generator=1,2,3,4" +
                             (std::string(event) == "end" ? " points=77" : "");
    const ParseResult r = ParseOptions({"--replay", line, "--animate", "a.gif", "--seconds", "3"});
    ASSERT_TRUE(r.ok()) << event << ": " << r.error;
    // The scene is reached through a pointer-like member, so the ASSERT on the parse has to come
    // first.
    EXPECT_EQ(r.options.scene->number, 16);
    EXPECT_EQ(r.options.width, 640);
    EXPECT_EQ(r.options.dot, 2);
    EXPECT_TRUE(r.options.generator.has_value());
    EXPECT_EQ(r.options.seconds, 3);
  }
}

}  // namespace
}  // namespace still
