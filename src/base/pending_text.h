// Characters received on a port and not yet taken as a whole line. Lines
// are taken from the front one at a time while a busy channel's backlog
// waits behind them, so taking a line moves a start mark instead of the
// characters that remain; they are moved down only once the taken part is
// at least as long as what is left, which keeps each character's moves to
// a small number whatever the backlog.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zolt::base {

class PendingText {
 public:
  PendingText& operator=(std::string_view text) {
    text_.assign(text);
    start_ = 0;
    return *this;
  }

  bool empty() const { return start_ == text_.size(); }
  std::size_t size() const { return text_.size() - start_; }
  std::string_view view() const { return std::string_view(text_).substr(start_); }
  void clear() {
    text_.clear();
    start_ = 0;
  }

  void Append(std::string_view more) {
    if (start_ > 0 && start_ >= size()) {
      text_.erase(0, start_);
      start_ = 0;
    }
    text_.append(more);
  }
  // Drops the first `count` characters (all of them when fewer wait).
  void Consume(std::size_t count) {
    start_ += count < size() ? count : size();
    if (empty()) clear();
  }

 private:
  std::string text_;
  std::size_t start_ = 0;
};

}  // namespace zolt::base
