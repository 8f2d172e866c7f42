#pragma once

// The parts of the manual pages and of the settings dialog's page that state
// the scenes' facts, written from the scene table.

#include <string>
#include <string_view>

namespace scene_texts {

// The settings dialog's choice of scenes, as packaging/attractor-show.xml
// holds it: every attractor, or one family.
std::string XmlSceneChoice();

// A manual page's source with each %%NAME%% filled in from the table:
//   %%SCENE_COUNT%%  the number of scenes ("31")
//   %%FAMILIES%%     a tagged paragraph a family: its name, title and scenes
// Sets `error` and returns "" on a %%NAME%% it does not know.
std::string FillManPage(std::string_view source, std::string& error);

}  // namespace scene_texts
