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
    const std::size_t in_first_run = ring_last < first_run ? ring_last : first_run;
    int found = Scan(start_ + 1, 1, in_first_run, matches);
    if (found < 0 && ring_last > first_run) found = Scan(1, first_run + 1, ring_last - first_run, matches);
    if (found < 0 && last > kRingLast) found = Scan(kRingLast + 1, kRingLast + 1, last - kRingLast, matches);
    return found;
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

  // The first of `count` slots from `slot` that matches, as the index of
  // the entry it holds (`index` for the first slot); -1 when none. Four at
  // a time, the loop's own work being more than a compare.
  template <typename Match>
  int Scan(std::size_t slot, std::size_t index, std::size_t count, Match& matches) const {
    const T* entry = entries_.data() + slot;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
      if (matches(entry[i])) return static_cast<int>(index + i);
      if (matches(entry[i + 1])) return static_cast<int>(index + i + 1);
      if (matches(entry[i + 2])) return static_cast<int>(index + i + 2);
      if (matches(entry[i + 3])) return static_cast<int>(index + i + 3);
    }
    for (; i < count; ++i)
      if (matches(entry[i])) return static_cast<int>(index + i);
    return -1;
  }

  std::array<T, Size> entries_{};
  std::size_t start_ = 0;  // ring slot (0-based from entry 1) of entry 1
};

}  // namespace zolt::base
