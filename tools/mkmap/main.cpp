// zolt-mkmap: makes station map files and the map list from geographic data.
#include <iostream>

#include "cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zolt::mkmap::RunMkmap(args, std::cout, std::cerr);
}
