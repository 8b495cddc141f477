// Folders a test program makes for itself under the temporary folder are
// removed when the program ends, so that runs of the tests one after another
// do not fill the disk. ZOLT_KEEP_TEST_DIRS in the environment keeps them,
// to look at after a failure.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zolt::testing {

class ScratchDirs {
 public:
  // `dir` and all it holds go when the program ends.
  static void RemoveAtExit(const std::filesystem::path& dir) { Instance().dirs_.push_back(dir); }

 private:
  ScratchDirs() = default;
  ~ScratchDirs() {
    // A child process that ends through exit() leaves its parent's folders.
    if (::getpid() != owner_ || std::getenv("ZOLT_KEEP_TEST_DIRS")) return;
    for (const auto& dir : dirs_) {
      std::error_code ignored;  // a folder still in use stays
      std::filesystem::remove_all(dir, ignored);
    }
  }
  static ScratchDirs& Instance() {
    static ScratchDirs dirs;
    return dirs;
  }

  pid_t owner_ = ::getpid();
  std::vector<std::filesystem::path> dirs_;
};

}  // namespace zolt::testing
