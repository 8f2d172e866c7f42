#pragma once

// A command line read with getopt_long: every option is one row of a table,
// with the function that reads its value into the options, and every fault is
// worded the same way in every program that uses it.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "quoted.h"

namespace cli {

// One option as the reader sees it.
struct OptionName {
  std::string_view name;  // without dashes: "window-id"
  bool takes_value = false;
  // The value may be left out ("--history" or "--history FILE"): the next
  // argument is the value unless it begins with '-'. Only with takes_value.
  bool value_optional = false;
};

// Reads `args` (the arguments after the program name) with getopt_long_only
// and calls `apply` for each option in command-line order, with the index of
// its row and its value (empty for a flag). Every program of ours takes the
// same forms: one dash or two ("-root", as the desktop's screen savers write
// options, or "--root"), and a value after '=' or as the next argument.
// `apply` returns "" or why the value is not good ("is not a window id"). Each option may be given
// once; arguments that are not options are faults. An option is named in
// full: an abbreviation is an unknown option (named with the options it may
// have meant), since one that is unique today may not be once options are
// added.
//
// The row `winner` (e.g. --help), when given anywhere on the line, wins over
// every fault: the line is then read to its end and only that row applied.
//
// Returns "" or one line naming the first fault, ending in "(see --help)".
std::string ReadCommandLine(const std::vector<std::string>& args,
                            std::span<const OptionName> options, std::string_view winner,
                            const std::function<std::string(size_t, std::string_view)>& apply);

// Arguments in the reader's messages are quoted as in every other message of
// ours: a line that cannot break, and that pastes back into a shell.
using common::Quoted;

// What reading a program's command line gives: its options, or the one line
// that names the fault.
template <class Options>
struct Parsed {
  Options options;
  std::string error;  // empty when the line is good
  bool ok() const { return error.empty(); }
};

// A table of options for a program's options struct `Options`. A row may
// also write a value back as the arguments that read it again, from the
// `Values` the options end in (another program of ours started with the same
// settings).
template <class Options, class Values = Options>
struct OptionRow {
  std::string_view name;        // without dashes
  std::string_view value_name;  // "ID"; empty for a flag; "[FILE]" when it may be left out
  std::string_view help;        // for --help; a '\n' goes on below, aligned
  // Reads the value (empty for a flag); "" or why the value is not good.
  std::string (*apply)(std::string_view value, Options& options);
  // Appends to `args` the arguments that give a reader of this table the
  // row's value in `values`: nothing where that value is what the program
  // has without the option. nullptr: the row's value is never written back.
  void (*write_back)(const Values& values, std::vector<std::string>& args) = nullptr;
};

// A whole table, its types named by the caller (ReadOptions<Given>(args,
// kTable, ...)), since they cannot be deduced from an array.
template <class Options, class Values>
using Table = std::type_identity_t<std::span<const OptionRow<Options, Values>>>;

// The arguments that give a reader of `table` the values in `values`: each
// row's write_back, in the table's order.
template <class Options, class Values>
std::vector<std::string> WriteBack(Table<Options, Values> table, const Values& values) {
  std::vector<std::string> args;
  for (const OptionRow<Options, Values>& row : table) {
    if (row.write_back != nullptr) row.write_back(values, args);
  }
  return args;
}

// Appends "--name value" to `args`.
inline void AppendOption(std::vector<std::string>& args, std::string_view name, std::string value) {
  args.push_back("--" + std::string(name));
  args.push_back(std::move(value));
}

// Appends "--name=value" to `args`, one argument: the form a line of words
// keeps whole.
inline void AppendJoinedOption(std::vector<std::string>& args, std::string_view name,
                               std::string_view value) {
  args.push_back("--" + std::string(name) + "=" + std::string(value));
}

template <class Options, class Values = Options>
std::string ReadOptions(const std::vector<std::string>& args, Table<Options, Values> table,
                        std::string_view winner, Options& options) {
  std::vector<OptionName> names;
  for (const OptionRow<Options, Values>& row : table) {
    names.push_back({row.name, !row.value_name.empty(), row.value_name.starts_with('[')});
  }
  return ReadCommandLine(args, names, winner, [&](size_t row, std::string_view value) {
    return table[row].apply(value, options);
  });
}

// The option lines of a usage text: "  --window-id ID  help", aligned, and
// each further line of a help under the first.
template <class Options, class Values = Options>
std::string OptionLines(Table<Options, Values> table) {
  size_t width = 0;
  for (const OptionRow<Options, Values>& row : table) {
    width =
        std::max(width, row.name.size() + (row.value_name.empty() ? 0 : row.value_name.size() + 1));
  }
  std::string lines;
  for (const OptionRow<Options, Values>& row : table) {
    std::string left("  --");
    left.append(row.name);
    if (!row.value_name.empty()) left.append(" ").append(row.value_name);
    left.resize(width + 6, ' ');
    lines.append(left);
    for (const char c : row.help) {
      lines.push_back(c);
      if (c == '\n') lines.append(width + 6, ' ');
    }
    lines.append("\n");
  }
  return lines;
}

}  // namespace cli
