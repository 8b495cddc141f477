// The window's size and full-screen choice between runs; see window_settings.h.
#include "platform/window_settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zolt::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "window";
constexpr int kMinWidth = 320, kMinHeight = 240, kMaxSide = 16384;

std::optional<int> NumberAfter(const std::string& line, const std::string& name) {
  if (line.rfind(name + "=", 0) != 0) return std::nullopt;
  std::istringstream in(line.substr(name.size() + 1));
  int value = 0;
  if (!(in >> value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<WindowSettings> LoadWindowSettings(const std::string& dir) {
  std::ifstream in(fs::path(dir) / kFileName);
  if (!in) return std::nullopt;
  WindowSettings settings;
  std::string line;
  while (std::getline(in, line)) {
    if (auto v = NumberAfter(line, "width")) settings.width = *v;
    if (auto v = NumberAfter(line, "height")) settings.height = *v;
    if (auto v = NumberAfter(line, "fullscreen")) settings.full_screen = *v != 0;
  }
  if (settings.width < kMinWidth || settings.height < kMinHeight || settings.width > kMaxSide ||
      settings.height > kMaxSide)
    return std::nullopt;
  return settings;
}

bool SaveWindowSettings(const std::string& dir, const WindowSettings& settings) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Written whole beside the old file, then renamed over it: a crash
  // leaves the old settings or the new, never half a file.
  const fs::path path = fs::path(dir) / kFileName;
  const fs::path temporary = fs::path(dir) / (std::string(kFileName) + ".new");
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << "width=" << settings.width << "\nheight=" << settings.height
        << "\nfullscreen=" << (settings.full_screen ? 1 : 0) << "\n";
    out.close();
    if (!out) return false;
  }
  fs::rename(temporary, path, ec);
  return !ec;
}

}  // namespace zolt::platform
