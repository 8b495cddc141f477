// Fixed-length record helpers.
#include "base/record.h"

namespace zolt::base {

std::string Fit(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string_view Field(std::string_view text, int column, int width) {
  if (column < 1 || width <= 0) return {};
  const std::size_t start = static_cast<std::size_t>(column - 1);
  if (start >= text.size()) return {};
  return text.substr(start, static_cast<std::size_t>(width));
}

}  // namespace zolt::base
