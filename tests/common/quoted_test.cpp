// How messages quote arguments and file names.

#include "common/quoted.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/child_process.h"

namespace {

using common::Quoted;

// Two forms are expected: '...' where no byte needs escaping, and $'...' for the whole text as
// soon as one does. A backslash shows the difference: it stays single in the first form and is
// doubled in the second.
TEST(Quoted, PlainTextIsSingleQuotedAndAnythingATerminalActsOnIsEscaped) {
  struct Case {
    std::string given;
    std::string shown;
  };
  const Case cases[] = {
      {"Hop3", "'Hop3'"},
      {"", "''"},
      {"two words/a b.png", "'two words/a b.png'"},
      {"back\\slash", "'back\\slash'"},                            // literal inside '...'
      {"caf\xC3\xA9 \xE2\x9C\x93", "'caf\xC3\xA9 \xE2\x9C\x93'"},  // UTF-8 stays
      {"Hop3\nfoo", "$'Hop3\\nfoo'"},
      {"a\tb\rc", "$'a\\tb\\rc'"},
      {"\x1B[2J", "$'\\E[2J'"},
      {"del\x7F", "$'del\\x7f'"},
      {"it's", "$'it\\'s'"},
      {"it's\\", "$'it\\'s\\\\'"},
      {"\xC2\x85next", "$'\\xc2\\x85next'"},   // C1 NEL, a line break to some terminals
      {"bad\xFF", "$'bad\\xff'"},              // not UTF-8
      {"\xC0\xAF", "$'\\xc0\\xaf'"},           // overlong '/'
      {"\xED\xA0\x80", "$'\\xed\\xa0\\x80'"},  // a surrogate
      {"cut\xE2\x9C", "$'cut\\xe2\\x9c'"},     // a character cut short
      {"\xC3\xA9\n", "$'\xC3\xA9\\n'"},        // UTF-8 kept beside an escape
  };
  for (const Case& c : cases) EXPECT_EQ(Quoted(c.given), c.shown) << c.shown;
}

// Printable adds no quotes to harmless text, where Quoted would; only a control byte brings in the
// $'...' form.
TEST(Quoted, ALibrarysTextStaysAsItIsUnlessATerminalWouldActOnIt) {
  struct Case {
    std::string given;
    std::string shown;
  };
  const Case cases[] = {
      {"x11 not available", "x11 not available"},
      {"it's gone", "it's gone"},  // a quote alone changes nothing on a terminal
      {"", ""},
      {"ev\x1B[2Jdev not available", "$'ev\\E[2Jdev not available'"},
      {"two\nlines", "$'two\\nlines'"},
  };
  for (const Case& c : cases) EXPECT_EQ(common::Printable(c.given), c.shown) << c.shown;
}

// What Bash makes of `printf %s <quoted>`.
std::string ThroughBash(const std::string& quoted) {
  // Bash's own parser undoes the quoting. A failed start, a timeout or a bad exit comes back as
  // text, so the caller's comparison fails and shows the cause.
  window_test::ChildProcess bash;
  bash.CaptureStdout();
  std::string error;
  if (!bash.Start({"/bin/bash", "-c", "printf %s " + quoted}, {}, {}, error)) return error;
  const std::optional<int> status = bash.WaitForExit(std::chrono::seconds(10));
  if (!status) return "<bash did not end>";
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    return "<bash " + window_test::DescribeWaitStatus(*status) + ">";
  }
  return bash.Stdout();
}

TEST(Quoted, StaysOnOneLineAndGivesTheSameBytesBackInAShell) {
  std::string every_byte;
  // Starts at 1 because a zero byte would end a program argument. From 0x80 up, the bytes in this
  // order form no valid UTF-8, so they exercise the hex escapes.
  for (int c = 1; c < 256; ++c) every_byte.push_back(static_cast<char>(c));
  const std::string samples[] = {
      every_byte, "Hop3\nfoo", "a'b\"c$d`e\\f", "\xE2\x80\xA8|\x1B]0;x\a", "-n", "*"};
  for (const std::string& s : samples) {
    const std::string quoted = Quoted(s);
    // Read as unsigned: where char is signed, the bytes of kept UTF-8 would be negative and fail
    // the test against 0x20.
    for (unsigned char c : quoted) {
      ASSERT_TRUE(c >= 0x20 && c != 0x7F) << "control byte " << int(c) << " in " << quoted;
    }
    EXPECT_EQ(ThroughBash(quoted), s) << quoted;
  }
}

}  // namespace
