// The manual page written at build time lists exactly the keys and menu
// letters of the key tables, section by section and in their order.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/keys.h"

namespace zolt::core {
namespace {

// Roff as a reader sees it: the escapes the page uses undone.
std::string Plain(std::string text) {
  for (const auto& [escape, plain] :
       {std::pair<std::string, std::string>{"\\-", "-"}, {"\\e", "\\"}, {"\\&", ""}})
    for (auto at = text.find(escape); at != std::string::npos; at = text.find(escape, at + plain.size()))
      text.replace(at, escape.size(), plain);
  return text;
}

// The ".TP" / ".B name" entries of the KEYS and MENUS sections, each with
// the subsection (menu title) it stands in.
std::vector<KeyBinding> ListedKeys(const std::string& page) {
  std::vector<KeyBinding> listed;
  std::istringstream in(page);
  std::string line, section, menu;
  bool after_tp = false;
  while (std::getline(in, line)) {
    if (line.rfind(".SH ", 0) == 0) {
      section = line.substr(4);
      menu.clear();
    } else if (line.rfind(".SS ", 0) == 0) {
      menu = Plain(line.substr(5, line.size() - 6));  // the title inside its quotes
    } else if (after_tp && line.rfind(".B ", 0) == 0 && (section == "KEYS" || section == "MENUS")) {
      listed.push_back({menu, Plain(line.substr(3)), ""});
    }
    after_tp = line == ".TP";
  }
  return listed;
}

TEST(ManualPage, ListsEveryKeyAndMenuLetterOfTheKeyTables) {
  std::ifstream in(ZOLT_BINARY_DIR "/zolt.1");
  ASSERT_TRUE(in) << "the build writes " ZOLT_BINARY_DIR "/zolt.1";
  std::ostringstream page;
  page << in.rdbuf();
  const auto listed = ListedKeys(page.str());
  const auto bindings = KeyBindings();
  ASSERT_EQ(listed.size(), bindings.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].menu, bindings[i].menu) << i;
    EXPECT_EQ(listed[i].key, bindings[i].key) << i;
  }
}

TEST(ManualPage, TheTablesHoldTheKeysAndMenusTheStationIsDrivenBy) {
  // A few keys of every kind, to show that each table reaches the page:
  // ordinary and control keys, view digits, paging and extended keys, Alt
  // keys and the answers of nested menus.
  const auto bindings = KeyBindings();
  auto has = [&](const std::string& menu, const std::string& key) {
    for (const auto& b : bindings)
      if (b.menu == menu && b.key == key) return !b.what.empty();
    return false;
  };
  for (const char* key :
       {"Enter", "Esc", "Space", "Ctrl-N", "Q", "3", "PgUp", "Ctrl-PgDn", "Home", "F9", "Alt-S", "Alt-T", "Alt-A",
        "Alt-F"})
    EXPECT_TRUE(has("", key)) << key;
  EXPECT_TRUE(has("FILE CMDs", "D"));
  EXPECT_TRUE(has("PLOTS", "R"));
  EXPECT_TRUE(has("MAPcmds Save", "9"));
  EXPECT_FALSE(has("", "!"));  // no command on !
}

// Every bound key is told with words, and every option --help lists is on
// the page too.
TEST(ManualPage, EveryKeyHasWordsAndEveryOptionIsListed) {
  for (const auto& b : KeyBindings()) EXPECT_FALSE(b.what.empty()) << b.menu << " " << b.key;
  std::ifstream in(ZOLT_BINARY_DIR "/zolt.1");
  std::ostringstream page;
  page << in.rdbuf();
  const std::string text = Plain(page.str());
  for (const char* option : {"--dir", "--com1", "--tnc", "--gps", "--feed", "--demo", "--headless", "--script",
                             "--display", "--no-43", "--no-second-page", "--scale", "--scaling", "--data",
                             "--version", "--help"})
    EXPECT_NE(text.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace zolt::core
