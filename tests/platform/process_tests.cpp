// Helper programs: the first line a started program prints, however late
// the station comes to read it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/process.h"
#include "real_time.h"

namespace zolt::platform {
namespace {
namespace fs = std::filesystem;

// A program that printed its line before the station looked, then lives on.
TEST(ChildProcess, ALinePrintedBeforeTheTimeOutIsReadEvenWithNoTimeLeft) {
  const fs::path printed = fs::temp_directory_path() / ("zolt-child-printed-" + std::to_string(::getpid()));
  fs::remove(printed);
  ChildProcess child;
  ASSERT_TRUE(child.Start("/bin/sh", {"-c", "echo /dev/pts/77; : > " + printed.string() + "; exec sleep 60"}));
  ASSERT_TRUE(testing::WaitUntil([&] { return fs::exists(printed); }));
  EXPECT_EQ(child.ReadFirstLine(0), "/dev/pts/77");
  child.Stop();
  EXPECT_FALSE(child.running());
  fs::remove(printed);
}

}  // namespace
}  // namespace zolt::platform
