// A station table: entries 0..Size-1 reached by their index, with one move
// of its own, dropping entry 1 (the oldest station) so that every entry
// above it moves down one place.
//
// Design: a full list drops its oldest entry for nearly every new station
// heard, so the drop turns a ring instead of copying the entries. Entries
// 1..kRingLast live in a ring whose first slot is `start_`; entry 0 (the own
// station) and any entries above kRingLast stay where they are. Every reader
// and writer goes through operator[], so each sees the table in its one
// logical order, exactly as if the entries had been copied down.
#pragma once

#include <array>
#include <cstddef>

namespace zolt::base {

template <typename T, std::size_t Size>
class StationTable {
 public:
  // The last entry that moves when entry 1 is dropped (the list size).
  static constexpr std::size_t kRingLast = 79;
  static_assert(Size > kRingLast, "the ring lies inside the table");

  T& operator[](std::size_t index) { return entries_[Slot(index)]; }
  const T& operator[](std::size_t index) const { return entries_[Slot(index)]; }
  static constexpr std::size_t size() { return Size; }

  // Entries 2..kRingLast move down one place and entry kRingLast keeps its
  // contents; entry 1 is lost.
  void DropFirst() {
    start_ = start_ + 1 == kRingLast ? 0 : start_ + 1;
    (*this)[kRingLast] = (*this)[kRingLast - 1];
  }

  void fill(const T& value) { entries_.fill(value); }

  // The first of entries 0..last, in their order, for which `matches` holds;
  // -1 when none does. The ring is read as its two runs of slots, so a
  // search over a full list costs no index arithmetic per entry.
  template <typename Match>
  int FindFirst(std::size_t last, Match matches) const {
    if (last >= Size) last = Size - 1;
    if (matches(entries_[0])) return 0;
    const std::size_t ring_last = last < kRingLast ? last : kRingLast;
    // Entries 1.. lie in slots start_+1..kRingLast, the rest in 1..start_.
    const std::size_t first_run = kRingLast - start_;
    for (std::size_t i = 1; i <= ring_last && i <= first_run; ++i)
      if (matches(entries_[i + start_])) return static_cast<int>(i);
    for (std::size_t i = first_run + 1; i <= ring_last; ++i)
      if (matches(entries_[i - first_run])) return static_cast<int>(i);
    for (std::size_t i = kRingLast + 1; i <= last; ++i)
      if (matches(entries_[i])) return static_cast<int>(i);
    return -1;
  }

  bool operator==(const StationTable& other) const {
    for (std::size_t i = 0; i < Size; ++i)
      if (!((*this)[i] == other[i])) return false;
    return true;
  }

 private:
  std::size_t Slot(std::size_t index) const {
    if (index == 0 || index > kRingLast) return index;
    const std::size_t slot = index + start_;
    return slot > kRingLast ? slot - kRingLast : slot;
  }

  std::array<T, Size> entries_{};
  std::size_t start_ = 0;  // ring slot (0-based from entry 1) of entry 1
};

}  // namespace zolt::base
