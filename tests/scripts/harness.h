// Runs the station program on a script in a fresh station directory and
// reads back what the run left: the dump, the bytes sent, screenshots.
#pragma once

#include <png.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../base/scratch_dirs.h"
#include "../platform/real_time.h"

namespace zolt::scripts {

namespace fs = std::filesystem;

struct RunResult {
  fs::path dir;  // the station directory; outputs are written here too
  int exit_status = -1;
  std::string errors;  // what the program wrote to stderr

  fs::path operator/(const std::string& name) const { return dir / name; }
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("zolt-script-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  testing::ScratchDirs::RemoveAtExit(dir);
  return dir;
}

// Whether the process holds a pseudo-terminal beyond its standard streams:
// a station running the demonstration has opened its simulator's TNC.
inline bool HoldsAPseudoTerminal(pid_t pid) {
  std::error_code error;
  for (fs::directory_iterator fd(fs::path("/proc") / std::to_string(pid) / "fd", error), end; !error && fd != end;
       fd.increment(error)) {
    const std::string number = fd->path().filename().string();
    if (number == "0" || number == "1" || number == "2") continue;
    if (fs::read_symlink(fd->path(), error).string().starts_with("/dev/pts/")) return true;
    error.clear();  // a descriptor closed meanwhile
  }
  return false;
}

// A first run with a TNC on port 1 and the default answers to the other
// questions, on the clock of 2026-12-22 14:05.
inline const std::string kFirstRunWithTnc =
    "clock 2026-12-22 14:05:00\n"
    "wait 1\n"
    "type n0zlt\nkey Enter\ntype 1\nkey Enter\n"
    "key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
    "wait 5\n";

// Runs `zolt --headless --script` on the script text in a fresh directory
// (prepared by `prepare`, when given) with extra options.
template <typename Prepare>
RunResult RunScript(const std::string& name, const std::string& script, const std::string& options, Prepare prepare) {
  RunResult run;
  run.dir = FreshDir(name);
  prepare(run.dir);
  WriteFile(run.dir / "test.zs", script);
  const std::string command = "cd '" + run.dir.string() + "' && '" + ZOLT_PROGRAM +
                              "' --headless --dir . --script test.zs " + options + " 2> stderr.txt";
  const int status = std::system(command.c_str());
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = ReadFile(run.dir / "stderr.txt");
  return run;
}

inline RunResult RunScript(const std::string& name, const std::string& script, const std::string& options = "") {
  return RunScript(name, script, options, [](const fs::path&) {});
}

// The next start of a station, in a copy of the directory an earlier run
// left, with other options.
inline RunResult RunAgain(const std::string& name, const RunResult& earlier, const std::string& script,
                          const std::string& options = "") {
  return RunScript(name, script, options, [&](const fs::path& dir) {
    fs::copy(earlier.dir, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  });
}

// A dump as name -> value ("PositList[0]" -> the record as stored).
inline std::map<std::string, std::string> ReadDump(const fs::path& path) {
  std::map<std::string, std::string> items;
  std::istringstream in(ReadFile(path));
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) items[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return items;
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel
  bool Is(int x, int y, uint8_t r, uint8_t g, uint8_t b) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b;
  }
  // Pixels of a colour inside a rectangle (inclusive).
  int Count(int x1, int y1, int x2, int y2, uint8_t r, uint8_t g, uint8_t b) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += Is(x, y, r, g, b);
    return n;
  }
};

inline Image ReadPng(const fs::path& path) {
  Image image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) image = Image{};
  return image;
}

}  // namespace zolt::scripts
