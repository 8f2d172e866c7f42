// scene-facts: the scene table's facts in the texts that state them.
//
//   scene-facts SOURCE PAGE   writes the manual page SOURCE with its
//                             %%NAME%% filled in (see scene_texts.h)
//   scene-facts --xml-choice  prints the settings dialog's choice of scenes,
//                             as packaging/attractor-show.xml must hold it

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "scene_texts.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "scene-facts: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--xml-choice") {
    std::fputs(scene_texts::XmlSceneChoice().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : Fail("cannot write the choice");
  }
  if (argc != 3) return Fail("usage: scene-facts SOURCE PAGE | scene-facts --xml-choice");
  std::ifstream in(argv[1]);
  std::stringstream source;
  source << in.rdbuf();
  if (!in) return Fail(std::string("cannot read ") + argv[1]);
  std::string error;
  const std::string page = scene_texts::FillManPage(source.str(), error);
  if (!error.empty()) return Fail(std::string(argv[1]) + ": " + error);
  std::ofstream out(argv[2]);
  out << page;
  out.close();
  if (!out) return Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
