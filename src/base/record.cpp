// Fixed-length record helpers.
#include "base/record.h"

namespace zolt::base {

std::string Fit(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace zolt::base
