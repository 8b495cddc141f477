// zolt-manual: writes the manual page from its template, filling in the
// KEYS and MENUS sections from the key tables the station dispatches by, so
// that the page lists exactly the keys and menu letters the program has;
// the one-key menus the subsystems show themselves are listed as their
// sources write them.
//
//   zolt-manual TEMPLATE OUTPUT DATADIR SOURCE...
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/state.h"
#include "core/keys.h"

namespace {

// Text as roff shows it literally: backslashes and hyphens escaped, and no
// line taken for a request.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string Entry(const zolt::core::KeyBinding& binding) {
  return ".TP\n.B " + Roff(binding.key) + "\n" + Roff(binding.what.empty() ? "-" : binding.what) + "\n";
}

std::string KeysSection(const std::vector<zolt::core::KeyBinding>& bindings) {
  std::string out;
  for (const auto& binding : bindings)
    if (binding.menu.empty()) out += Entry(binding);
  return out;
}

std::string MenusSection(const std::vector<zolt::core::KeyBinding>& bindings) {
  std::string out, menu;
  for (const auto& binding : bindings) {
    if (binding.menu.empty()) continue;
    if (binding.menu != menu) {
      menu = binding.menu;
      out += ".SS \"" + Roff(menu) + "\"\n";
    }
    out += Entry(binding);
  }
  return out;
}

std::string ReadFile(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The menu rows the sources pass as literals to MenuPrompt or RunMenu, in
// the order of the sources, each once.
std::string OtherMenusSection(const std::vector<const char*>& sources) {
  static const std::regex kMenuCall(R"re((?:MenuPrompt|RunMenu)\(\s*"([^"\\]*)")re");
  std::set<std::string> seen;
  std::string out;
  for (const char* source : sources) {
    const std::string text = ReadFile(source);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kMenuCall); it != std::sregex_iterator(); ++it) {
      const std::string menu = (*it)[1];
      if (menu.find(':') == std::string::npos || !seen.insert(menu).second) continue;
      out += ".IP \\(bu 2\n" + Roff(menu) + "\n";
    }
  }
  return out;
}

void ReplaceAll(std::string& text, const std::string& mark, const std::string& with) {
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
    text.replace(at, mark.size(), with);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: zolt-manual TEMPLATE OUTPUT DATADIR SOURCE...\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "zolt-manual: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream page;
  page << in.rdbuf();
  std::string text = page.str();
  const std::vector<const char*> sources(argv + 4, argv + argc);
  const auto bindings = zolt::core::KeyBindings();
  // The sections replace their whole line.
  ReplaceAll(text, "@KEYS@\n", KeysSection(bindings));
  ReplaceAll(text, "@MENUS@\n", MenusSection(bindings));
  ReplaceAll(text, "@OTHER_MENUS@\n", OtherMenusSection(sources));
  ReplaceAll(text, "@VERSION@", zolt::base::kVersion);
  ReplaceAll(text, "@DATADIR@", Roff(argv[3]));
  std::ofstream out(argv[2]);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "zolt-manual: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
