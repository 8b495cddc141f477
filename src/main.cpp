// zolt: the station program's entry point.
#include <cstdio>
#include <cstring>

#include "core/state.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s\n", zolt::core::kVersion);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: zolt [options] [/XXX]\n");
      return 0;
    }
  }
  return 0;
}
