// Both programs read their command lines alike: one dash or two, and a value
// after '=' or as the next argument. Each program's options in every form.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/show/show_options.h"
#include "still/options.h"

namespace {

// An option's value written in one of the forms.
struct Form {
  const char* name;
  const char* dashes;
  bool joined;  // "-name=value" rather than "-name value"
};

constexpr Form kForms[] = {
    {"DoubleDashSeparate", "--", false},
    {"DoubleDashJoined", "--", true},
    {"SingleDashSeparate", "-", false},
    {"SingleDashJoined", "-", true},
};

std::vector<std::string> Written(const Form& form, const std::string& name,
                                 const std::string& value) {
  const std::string option = form.dashes + name;
  if (value.empty()) return {option};
  if (form.joined) return {option + "=" + value};
  return {option, value};
}

// One program's options: what each is given and what it must read.
struct Given {
  std::string name;
  std::string value;  // empty for a flag
};

struct Program {
  const char* name;
  std::vector<Given> options;
  // Parses the line; "" when it was read as meant, else what went wrong.
  std::function<std::string(const std::vector<std::string>&)> check;
};

std::string Describe(bool good, const std::string& what) { return good ? "" : what; }

const Program kPrograms[] = {
    {"attractor-show",
     {{"root", ""}, {"pace", "5000"}, {"seconds", "30"}, {"scenes", "hop3,1"}, {"fps", ""}},
     [](const std::vector<std::string>& args) {
       const shell::ShowParse r = shell::ParseShowOptions(args, "0x400007");
       if (!r.ok()) return r.error;
       const shell::ShowSettings& s = r.options.settings;
       return Describe(r.options.target == shell::TargetKind::kHostWindow && s.pace == 5000 &&
                           s.seconds == 30 && s.scenes == std::vector<int16_t>{16, 1} && s.fps,
                       "the settings are not the ones given");
     }},
    {"attractor-still",
     {{"scene", "1"}, {"size", "800x600"}, {"seed", "7"}, {"output", "-"}, {"points", "9"}},
     [](const std::vector<std::string>& args) {
       const still::ParseResult r = still::ParseOptions(args);
       if (!r.ok()) return r.error;
       const still::Options& o = r.options;
       return Describe(o.scene != nullptr && o.scene->number == 1 && o.width == 800 &&
                           o.height == 600 && o.seed == 7 && o.output == "-" && o.points == 9,
                       "the options are not the ones given");
     }},
    {"attractor-still trace",
     {{"scene", "hop3"}, {"trace", ""}, {"draws", "0.5,.25"}},
     [](const std::vector<std::string>& args) {
       const still::ParseResult r = still::ParseOptions(args);
       if (!r.ok()) return r.error;
       const still::Options& o = r.options;
       return Describe(o.scene != nullptr && o.scene->number == 16 && o.trace &&
                           o.draws == std::vector<float>{0.5f, 0.25f},
                       "the options are not the ones given");
     }},
};

TEST(OptionForms, EveryProgramTakesEveryFormOfEveryOption) {
  for (const Program& program : kPrograms) {
    for (const Form& form : kForms) {
      std::vector<std::string> args;
      for (const Given& given : program.options) {
        for (std::string& arg : Written(form, given.name, given.value)) args.push_back(arg);
      }
      EXPECT_EQ(program.check(args), "") << program.name << ", " << form.name;
    }
  }
}

// The faults are named in the form the user wrote.
TEST(OptionForms, AFaultNamesTheOptionAsWritten) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case still_cases[] = {
      {{"-scene", "99"},
       "-scene '99' names no scene (a number from 1 to 31 or a name --list prints) (see --help)"},
      {{"-scene=1", "-trace=yes"}, "-trace takes no value (see --help)"},
      {{"-scene"}, "-scene needs a value (see --help)"},
      {{"-scene", "1", "-bogus"}, "unknown option '-bogus' (see --help)"},
      {{"-s", "1"},
       "unknown option '-s': did you mean -scene, -seconds, -seed, -size, -skip-dark or "
       "-supersample? (see --help)"},
  };
  for (const Case& c : still_cases) {
    EXPECT_EQ(still::ParseOptions(c.args).error, c.error) << c.args[0];
  }
  EXPECT_EQ(shell::ParseShowOptions({"-pace=5"}, nullptr).error,
            "-pace '5' is not a whole number from 1000 to 100000000, or max (see --help)");
}

}  // namespace
