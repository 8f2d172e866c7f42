// The try-out window's saved pictures: where they go, their names, their
// pixels and note, and the folders they cannot go to.

#include "shell/show/picture_save.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// Parent folders are made first because an output stream does not create them. The stream is a
// temporary, so the file is flushed and closed before the function returns and can be read at
// once.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(PictureSaveTest, ThePicturesFolderComesFromTheEnvironmentTheUserDirsOrIsTheCurrentOne) {
  testing_support::ScratchDir temp("picture-save-test");
  const fs::path home = temp.path() / "home";
  fs::create_directories(home / "Bilder");
  fs::create_directories(temp.path() / "config" / "elsewhere");
  // The pictures line comes after a comment and another key, so both have to be passed over. $HOME
  // in it stands for the HOME that the lookup gives, not the one of the test's own process.
  WriteFile(home / ".config/user-dirs.dirs",
            "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  // This file lies directly in the folder that XDG_CONFIG_HOME names, with no .config between, and
  // holds a full path. Only the ConfigHome case sets that variable; the other cases with a home
  // fall back to its .config.
  WriteFile(temp.path() / "config/user-dirs.dirs",
            "XDG_PICTURES_DIR=\"" + (temp.path() / "config/elsewhere").string() + "\"\n");
  const fs::path no_pictures = temp.path() / "no-pictures";
  WriteFile(no_pictures / ".config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  // Pictures is deliberately not created under this home: a folder that user-dirs.dirs names but
  // that does not exist gives the current one.
  const fs::path not_made = temp.path() / "not-made";
  WriteFile(not_made / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
  const fs::path relative = temp.path() / "relative";
  // The folder does exist under this home, so taking the relative path as lying in HOME would find
  // it and fail the case.
  fs::create_directories(relative / "Pictures");
  WriteFile(relative / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"Pictures\"\n");

  const struct {
    const char* name;
    std::map<std::string, std::string> environment;
    // The first case expects /srv/pics although the test never makes it: an absolute path in the
    // variable is taken as it stands, while an empty or relative one falls through to
    // user-dirs.dirs.
    std::string folder;
  } cases[] = {
      {"Environment", {{"XDG_PICTURES_DIR", "/srv/pics"}, {"HOME", home}}, "/srv/pics"},
      {"UserDirs", {{"HOME", home}}, (home / "Bilder").string()},
      {"EmptyVariable", {{"XDG_PICTURES_DIR", ""}, {"HOME", home}}, (home / "Bilder").string()},
      {"RelativeVariable",
       {{"XDG_PICTURES_DIR", "Pictures"}, {"HOME", home}},
       (home / "Bilder").string()},
      {"ConfigHome",
       {{"HOME", home}, {"XDG_CONFIG_HOME", (temp.path() / "config").string()}},
       (temp.path() / "config/elsewhere").string()},
      {"NoPicturesLine", {{"HOME", no_pictures}}, "."},
      {"FolderNotMade", {{"HOME", not_made}}, "."},
      {"RelativePath", {{"HOME", relative}}, "."},
      {"NoUserDirs", {{"HOME", temp.path() / "nobody"}}, "."},
      {"NoHome", {}, "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stands in for getenv: null for a variable that is not set, so that unset and empty stay
    // different cases. The pointer reaches into the case's map, which outlives the call.
    const auto lookup = [&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(PicturesFolder(lookup), c.folder);
  }
}

TEST(PictureSaveTest, TheNameHoldsTheSceneAndTheTimeAndOnlyPlainCharacters) {
  // The user's own time, here that of a zone an hour east of UTC.
  const char* zone = std::getenv("TZ");
  // Copied because setenv may overwrite or free the text that getenv pointed to; afterwards zone
  // is only compared with null.
  const std::string kept = zone == nullptr ? "" : zone;
  // In a POSIX zone the sign counts westward, so CET-1 is one hour ahead of UTC and 15:20:07
  // becomes 162007 in the name.
  setenv("TZ", "CET-1", 1);
  tzset();
  const std::time_t when = 1'799'076'007;  // 2027-01-04 15:20:07 UTC
  EXPECT_EQ(PictureFileName("Hop3", when, 0), "Hop3-2027-01-04-162007.png");
  // The last argument counts the names already taken: 0 adds nothing, 1 adds -2 for the second
  // picture of that second.
  EXPECT_EQ(PictureFileName("Hop3", when, 1), "Hop3-2027-01-04-162007-2.png");
  // Both dots, the slash and the space each become an underscore, so a scene's name cannot lead
  // out of the folder.
  EXPECT_EQ(PictureFileName("../x y", when, 0), "___x_y-2027-01-04-162007.png");
  // A variable that was unset is removed again, not set to empty, and tzset then makes the C
  // library take up the restored zone.
  if (zone == nullptr) {
    unsetenv("TZ");
  } else {
    setenv("TZ", kept.c_str(), 1);
  }
  tzset();
}

TEST(PictureSaveTest, TheNoteIsTheCommandThatDrawsThePictureAgain) {
  const DrawnScene scene = {.name = "E2",
                            .width = 800,
                            .height = 600,
                            .dot = 2,
                            .points = 123456,
                            .generator = {1, 0xABCDEF, 0, ~uint64_t{0}}};
  // Each generator word is written as 16 lower-case hex digits with leading zeros, which the
  // small, zero and all-ones words check.
  EXPECT_EQ(DrawingNoteOf(scene),
            "attractor-still --scene=E2 --size=800x600 --dot=2 --points=123456 "
            "--generator=0000000000000001,0000000000abcdef,0000000000000000,ffffffffffffffff");
}

// A 3 x 2 picture in rows 4 pixels apart.
constexpr uint32_t kPixels[] = {0x000000, 0xFFFFFF, 0x55FF55, 0x123456,
                                0xFF5555, 0x000000, 0x5555FF, 0x654321};
// With a width of 3, the fourth value of each row, 0x123456 and 0x654321, is padding that must not
// show up in the file.
constexpr DrawnScene kScene = {.name = "Hop3", .width = 3, .height = 2, .points = 4};

TEST(PictureSaveTest, ThePictureHoldsThePixelsAndTheNoteAndNeverReplacesAFile) {
  testing_support::ScratchDir temp("picture-save-test");
  const std::time_t when = 1'799'076'007;
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    std::string path;
    std::string error;
    ASSERT_TRUE(SavePicture(temp.path(), kScene, when, kPixels, 4, path, error)) << error;
    paths.push_back(path);
  }
  // The same second three times: three files.
  EXPECT_NE(paths[0], paths[1]);
  EXPECT_NE(paths[1], paths[2]);
  EXPECT_NE(paths[0], paths[2]);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(fs::path(path).parent_path(), temp.path());
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // The format has to be set between the two read calls, since PNG_IMAGE_SIZE depends on it: 3 x
    // 2 pixels of 3 bytes make 18.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr));
    ASSERT_EQ(image.width, 3u);
    ASSERT_EQ(image.height, 2u);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        // The file's rows are packed while the source rows are 4 apart: at x 2, y 1 the bytes
        // start at 15 and the source index is 6, 0x5555FF.
        const png_byte* rgb = &bytes[static_cast<size_t>(3 * (y * 3 + x))];
        EXPECT_EQ(static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]), kPixels[y * 4 + x])
            << "at " << x << ", " << y;
      }
    }
    // A PNG text chunk holds its keyword, a zero byte and then the text. The zero is added as a
    // character because a string literal would end at it.
    const std::string note = std::string("Comment") + '\0' + DrawingNoteOf(kScene);
    EXPECT_NE(testing_support::ReadFile(path).find(note), std::string::npos)
        << "no note that draws it again";
  }
}

TEST(PictureSaveTest, AFolderThatCannotTakeThePictureSaysWhyOnOneLineAndLeavesNothing) {
  testing_support::ScratchDir temp("picture-save-test");
  const fs::path read_only = temp.path() / "read-only";
  fs::create_directories(read_only);
  fs::permissions(read_only, fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = geteuid() == 0;
  const std::string at = temp.path().string();
  const struct {
    const char* name;
    fs::path folder;
    bool root_can;      // root writes where the modes say no
    std::string shown;  // the folder, as the line shows it
  } cases[] = {
      {"Missing", temp.path() / "missing", false, "'" + at + "/missing'"},
      {"ReadOnly", read_only, true, "'" + at + "/read-only'"},
      {"AFile", temp.path() / "file", false, "'" + at + "/file'"},
      // From the environment: what the terminal would act on is escaped.
      {"MissingWithANewlineAndAnEscape", temp.path() / "two\nlines\x1B[2J", false,
       "$'" + at + "/two\\nlines\\E[2J'"},
  };
  // Has to exist before the loop, so that the AFile case meets a file where a folder is expected,
  // not a missing path.
  WriteFile(temp.path() / "file", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (root && c.root_can) {
      std::printf("as root a read-only folder takes files: case %s not tried\n", c.name);
      continue;
    }
    std::string path;
    std::string error;
    EXPECT_FALSE(SavePicture(c.folder, kScene, 0, kPixels, 4, path, error));
    EXPECT_NE(error.find(c.shown), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(error.find('\x1B'), std::string::npos) << error;
  }
  // Nothing was left anywhere.
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(temp.path())) {
    // Only regular files count, so the folders made above do not matter, but a partly written
    // picture would raise the total to 2.
    files += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(files, 1u);  // the one the test made
}

}  // namespace
}  // namespace shell
