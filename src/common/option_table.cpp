#include "option_table.h"

#include <getopt.h>

#include <algorithm>

namespace cli {

namespace {

constexpr int kFirstOptionCode = 256;  // above every character getopt returns

struct Element {
  std::string_view text;    // the whole argument
  std::string_view dashes;  // "-" or "--" as written
  std::string_view name;    // after the dashes, before any '='
};

Element Split(std::string_view text) {
  Element e{text, "", text};
  const size_t dashes = text.starts_with("--") ? 2 : (text.starts_with("-") ? 1 : 0);
  e.dashes = text.substr(0, dashes);
  e.name = text.substr(dashes);
  e.name = e.name.substr(0, e.name.find('='));
  return e;
}

std::string SeeHelp(std::string line) { return line + " (see --help)"; }

// Edits (a letter added, removed or changed) that turn `a` into `b`.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The options `name` may have been meant for: those it begins (an
// abbreviation), else those a slip of a letter or two away.
std::vector<std::string_view> NearestNames(std::string_view name,
                                           std::span<const OptionName> options) {
  std::vector<std::string_view> nearest;
  if (name.empty()) return nearest;
  for (const OptionName& o : options) {
    if (o.name.starts_with(name)) nearest.push_back(o.name);
  }
  if (nearest.empty()) {
    // A third of the name may be wrong: "-rootx" is -root, "-x" is nothing.
    size_t best = name.size() / 3;
    for (const OptionName& o : options) {
      const size_t distance = EditDistance(name, o.name);
      if (distance > best) continue;
      if (distance < best) nearest.clear();
      best = distance;
      nearest.push_back(o.name);
    }
    if (best == 0) nearest.clear();
  }
  std::sort(nearest.begin(), nearest.end());
  return nearest;
}

// Why `element` names no option. Options are taken only in full: an
// abbreviation would change its meaning as options are added.
std::string Unknown(const Element& e, std::span<const OptionName> options) {
  const std::vector<std::string_view> nearest = NearestNames(e.name, options);
  std::string line = "unknown option " + Quoted(e.text);
  for (size_t i = 0; i < nearest.size(); ++i) {
    line += (i == 0 ? ": did you mean " : (i + 1 == nearest.size() ? " or " : ", "));
    line += std::string(e.dashes) + std::string(nearest[i]);
  }
  return SeeHelp(nearest.empty() ? line : line + "?");
}

// One getopt_long reading of a command line. getopt keeps its state in
// globals; each reading starts it afresh.
class Reader {
 public:
  Reader(const std::vector<std::string>& args, std::span<const OptionName> options)
      : options_(options) {
    storage_.push_back("program");
    storage_.insert(storage_.end(), args.begin(), args.end());
    for (std::string& s : storage_) argv_.push_back(s.data());
    argv_.push_back(nullptr);
    for (const OptionName& o : options) names_.emplace_back(o.name);
    for (size_t i = 0; i < options.size(); ++i) {
      const int has_arg = !options[i].takes_value     ? no_argument
                          : options[i].value_optional ? optional_argument
                                                      : required_argument;
      longopts_.push_back(
          {names_[i].c_str(), has_arg, nullptr, kFirstOptionCode + static_cast<int>(i)});
    }
    longopts_.push_back({nullptr, 0, nullptr, 0});
    optind = 0;  // glibc: start from scratch
    opterr = 0;  // our own messages only
  }

  struct Step {
    enum Kind { kOption, kFault, kEnd } kind;
    size_t row = 0;
    std::string_view value;
    std::string fault;
  };

  Step Next() {
    if (separated_) return {Step::kEnd, 0, {}, ""};
    const int at = optind == 0 ? 1 : optind;
    const int argc = static_cast<int>(argv_.size()) - 1;
    // "+": stop at the first argument that is not an option; ":": tell a
    // missing value from an unknown option.
    // getopt_long_only: "-name" is a long option as "--name" is.
    const int code = getopt_long_only(argc, argv_.data(), "+:", longopts_.data(), nullptr);
    if (code == -1) return Stray(argc);
    const Element e = Split(at < argc ? argv_[at] : "");
    // getopt also takes an abbreviation for the row it abbreviates.
    const int row_code = code >= kFirstOptionCode ? code : optopt;
    const bool row_known = row_code >= kFirstOptionCode;
    if (!row_known || e.name != names_[row_code - kFirstOptionCode]) {
      return Fault(Unknown(e, options_));
    }
    if (code >= kFirstOptionCode) {
      const size_t row = static_cast<size_t>(code - kFirstOptionCode);
      if (optarg == nullptr && options_[row].value_optional && optind < argc &&
          argv_[optind][0] != '-' && argv_[optind][0] != '\0') {
        // getopt takes an optional value only after '='; the next argument
        // is taken as well.
        return {Step::kOption, row, std::string_view(argv_[optind++]), ""};
      }
      return {Step::kOption, row, optarg == nullptr ? std::string_view() : std::string_view(optarg),
              ""};
    }
    const std::string named = std::string(e.dashes) + names_[row_code - kFirstOptionCode];
    if (code == ':') return Fault(SeeHelp(named + " needs a value"));
    return Fault(SeeHelp(named + " takes no value"));
  }

 private:
  // getopt stopped: at the end, after "--", or at an argument that is not an
  // option. Past that argument the reading can go on.
  Step Stray(int argc) {
    if (optind >= argc) return {Step::kEnd, 0, {}, ""};
    const bool after_separator = std::string_view(argv_[optind - 1]) == "--" && optind > 1;
    const std::string_view text = argv_[optind];
    if (after_separator) {
      // Everything after "--" is an argument, none an option; getopt itself
      // would go back to the first of them.
      separated_ = true;
    } else {
      ++optind;
    }
    return Fault(SeeHelp("unexpected argument " + Quoted(text)));
  }

  static Step Fault(std::string text) { return {Step::kFault, 0, {}, std::move(text)}; }

  std::span<const OptionName> options_;
  bool separated_ = false;
  std::vector<std::string> storage_;
  std::vector<char*> argv_;
  std::vector<std::string> names_;
  std::vector<option> longopts_;
};

}  // namespace

std::string ReadCommandLine(const std::vector<std::string>& args,
                            std::span<const OptionName> options, std::string_view winner,
                            const std::function<std::string(size_t, std::string_view)>& apply) {
  // The winner first: given anywhere, it is all that counts.
  for (Reader reader(args, options);;) {
    const Reader::Step step = reader.Next();
    if (step.kind == Reader::Step::kEnd) break;
    if (step.kind == Reader::Step::kOption && options[step.row].name == winner) {
      return apply(step.row, step.value);
    }
  }
  std::vector<bool> seen(options.size(), false);
  for (Reader reader(args, options);;) {
    const int at = optind == 0 ? 1 : optind;
    const Reader::Step step = reader.Next();
    switch (step.kind) {
      case Reader::Step::kEnd:
        return "";
      case Reader::Step::kFault:
        return step.fault;
      case Reader::Step::kOption: {
        const Element e = Split(args[at - 1]);
        const std::string named = std::string(e.dashes) + std::string(options[step.row].name);
        if (seen[step.row]) return SeeHelp(named + " given twice");
        seen[step.row] = true;
        if (std::string why = apply(step.row, step.value); !why.empty()) {
          return SeeHelp(named + " " + Quoted(step.value) + " " + why);
        }
        break;
      }
    }
  }
}

}  // namespace cli
