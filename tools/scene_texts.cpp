/*
 * Turns the scene table into an XML select element and fills the placeholders of a manual page.
 * Both texts walk attractors::kFamilies, so they list the families in the same order. Names and
 * titles from the table are escaped for their format before markup is put around them, while the
 * page's own source is copied as it stands.
 */
#include "scene_texts.h"

#include "attractors/scene_table.h"

namespace scene_texts {

namespace {

// Escapes in one pass, so the ampersand of an added entity is not escaped again: "a<b" becomes
// "a&lt;b". Quotes are covered because the results go into double-quoted attributes.
std::string Xml(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Text as roff prints it: a hyphen as a minus sign (names are typed as they
// stand), the table's one accented letter as its roff name.
std::string Roff(std::string_view text) {
  std::string escaped;
  for (size_t i = 0; i < text.size(); ++i) {
    // The letter takes two bytes in UTF-8, so it is matched as a string and its second byte
    // skipped.
    if (text.substr(i).starts_with("\u00f6")) {
      escaped += "\\(:o";
      i += std::string_view("\u00f6").size() - 1;
    } else if (text[i] == '-') {
      escaped += "\\-";
    } else if (text[i] == '\\') {
      escaped += "\\e";
    } else {
      escaped += text[i];
    }
  }
  return escaped;
}

std::string RoffFamilies() {
  std::string text;
  for (const attractors::Family* family : attractors::kFamilies) {
    // .TP takes the next line, the bold name, as the tag; the line after it is the paragraph's
    // body.
    text += ".TP\n.B " + Roff(family->name) + "\n" + Roff(family->title) + ": " +
            Roff(attractors::MemberNames(*family, ", ")) + ".\n";
  }
  if (!text.empty()) text.pop_back();  // the line of the placeholder ends it
  return text;
}

}  // namespace

std::string XmlSceneChoice() {
  std::string xml = "   <select id=\"scenes\">\n";
  xml += "    <option id=\"all\" _label=\"Every attractor\"/>\n";
  for (const attractors::Family* family : attractors::kFamilies) {
    const std::string name = Xml(family->name);
    xml += "    <option id=\"" + name + "\" _label=\"" + Xml(family->title) +
           "\" arg-set=\"--scenes " + name + "\"/>\n";
  }
  xml += "   </select>\n";
  return xml;
}

// `error` is left untouched on success, so pass it in empty and test it afterwards: an empty
// source also returns "".
std::string FillManPage(std::string_view source, std::string& error) {
  std::string page;
  for (;;) {
    const size_t open = source.find("%%");
    // Without another %%, `open` is npos and this appends all the rest.
    page.append(source.substr(0, open));
    if (open == std::string_view::npos) return page;
    const size_t close = source.find("%%", open + 2);
    const std::string_view name = source.substr(open + 2, close - open - 2);
    if (close == std::string_view::npos) {
      error = "a %% with no %% after it";
      return "";
    }
    if (name == "SCENE_COUNT") {
      page += std::to_string(attractors::kSceneCount);
    } else if (name == "FAMILIES") {
      page += RoffFamilies();
    } else {
      error = "%%" + std::string(name) + "%% is not a fact of the scene table";
      return "";
    }
    // Drops the source through the closing %%, so inserted text is never searched for
    // placeholders.
    source.remove_prefix(close + 2);
  }
}

}  // namespace scene_texts
