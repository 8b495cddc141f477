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

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/record.h"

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

  // The slot that holds entry `index`, and the entry a slot holds: a slot
  // keeps its contents while the ring turns, so what is kept per slot
  // stays true of it.
  std::size_t SlotOf(std::size_t index) const { return Slot(index); }
  std::size_t IndexInSlot(std::size_t slot) const {
    if (slot == 0 || slot > kRingLast) return slot;
    return slot > start_ ? slot - start_ : slot + kRingLast - start_;
  }
  const T& InSlot(std::size_t slot) const { return entries_[slot]; }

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

// A station table of records looked up by their callsign, columns 1-10
// (PositList, LatestList). Every line heard looks its station up several
// times, mostly without finding it, so the table keeps an index from the
// callsign to the slots that hold it. The index cannot fall out of step:
// the records are written only through this table (operator[] of a
// writable table gives an EntryRef, whose writes re-index the entry), and
// it lists slots, which keep their contents while the ring turns.
template <std::size_t N, std::size_t Size>
class CallsignTable {
 public:
  using Entry = Record<N>;
  static constexpr std::size_t kRingLast = StationTable<Entry, Size>::kRingLast;

  // One entry of a writable table, used as the record itself: it reads as
  // the record and each write goes to the record, then to the index.
  class EntryRef {
   public:
    operator const Entry&() const { return record(); }
    const Entry& record() const { return table_->entries_.InSlot(slot_); }
    std::string_view Get(int column, int width) const { return record().Get(column, width); }
    std::string_view From(int column) const { return record().From(column); }
    char At(int column) const { return record().At(column); }
    std::string_view view() const { return record().view(); }
    std::string str() const { return record().str(); }
    std::string_view Trimmed() const { return record().Trimmed(); }
    bool IsBlank() const { return record().IsBlank(); }
    bool operator==(const Entry& other) const { return record() == other; }

    EntryRef& operator=(const Entry& value) {
      Write([&](Entry& e) { e = value; });
      return *this;
    }
    // Assigning one entry to another copies the record, as with records.
    EntryRef& operator=(const EntryRef& other) { return *this = Entry(other.record()); }
    void Assign(std::string_view text) {
      Write([&](Entry& e) { e.Assign(text); });
    }
    void Blank() {
      Write([](Entry& e) { e.Blank(); });
    }
    void Put(int column, int width, std::string_view text) {
      Write([&](Entry& e) { e.Put(column, width, text); }, column <= kKeyWidth);
    }
    void SetAt(int column, char c) {
      Write([&](Entry& e) { e.SetAt(column, c); }, column <= kKeyWidth);
    }

   private:
    friend class CallsignTable;
    EntryRef(CallsignTable* table, std::size_t slot) : table_(table), slot_(slot) {}
    EntryRef(const EntryRef&) = default;
    template <typename Change>
    void Write(Change change, bool key_may_change = true) {
      change(table_->MutableSlot(slot_));
      if (key_may_change) table_->Reindex(slot_);
    }
    CallsignTable* table_;
    std::size_t slot_;
  };

  CallsignTable() { Rebuild(); }
  CallsignTable(const CallsignTable&) = default;
  CallsignTable& operator=(const CallsignTable&) = default;

  const Entry& operator[](std::size_t index) const { return entries_[index]; }
  EntryRef operator[](std::size_t index) { return EntryRef(this, entries_.SlotOf(index)); }
  static constexpr std::size_t size() { return Size; }

  // Entries 2..kRingLast move down one place and entry kRingLast keeps its
  // contents; entry 1 is lost.
  void DropFirst() {
    entries_.DropFirst();
    Reindex(entries_.SlotOf(kRingLast));
  }
  void Swap(std::size_t a, std::size_t b) {
    Entry kept = entries_[a];
    (*this)[a] = entries_[b];
    (*this)[b] = kept;
  }
  void fill(const Entry& value) {
    entries_.fill(value);
    Rebuild();
  }

  // The first of entries 0..last whose columns 1-10 hold `callsign` (cut or
  // padded with blanks to 10 characters); -1 when none does.
  int Find(std::size_t last, std::string_view callsign) const {
    Key key;
    key.fill(' ');
    callsign.copy(key.data(), std::min(callsign.size(), key.size()));
    int found = -1;
    for (int slot = heads_[BucketOf(key.data())]; slot >= 0; slot = next_[slot]) {
      if (std::memcmp(entries_.InSlot(slot).view().data(), key.data(), key.size()) != 0) continue;
      const std::size_t index = entries_.IndexInSlot(static_cast<std::size_t>(slot));
      if (index <= last && (found < 0 || index < static_cast<std::size_t>(found)))
        found = static_cast<int>(index);
    }
    return found;
  }

  bool operator==(const CallsignTable& other) const { return entries_ == other.entries_; }

 private:
  static constexpr int kKeyWidth = 10;
  static constexpr std::size_t kBuckets = 256;
  using Key = std::array<char, kKeyWidth>;
  static_assert(N >= kKeyWidth && Size < 32768);

  static std::size_t BucketOf(const char* key) {
    uint64_t head;
    uint16_t tail;
    std::memcpy(&head, key, sizeof head);
    std::memcpy(&tail, key + sizeof head, sizeof tail);
    const uint64_t mixed = (head ^ (uint64_t{tail} << 48 | tail)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> 56) % kBuckets;
  }

  Entry& MutableSlot(std::size_t slot) { return entries_[entries_.IndexInSlot(slot)]; }

  // Moves a slot to the bucket of the key it now holds.
  void Reindex(std::size_t slot) {
    const std::size_t bucket = BucketOf(entries_.InSlot(slot).view().data());
    if (bucket == bucket_of_[slot]) return;
    Unlink(slot);
    Link(slot, bucket);
  }
  void Link(std::size_t slot, std::size_t bucket) {
    const int16_t here = static_cast<int16_t>(slot);
    bucket_of_[slot] = static_cast<uint16_t>(bucket);
    prev_[slot] = -1;
    next_[slot] = heads_[bucket];
    if (heads_[bucket] >= 0) prev_[heads_[bucket]] = here;
    heads_[bucket] = here;
  }
  void Unlink(std::size_t slot) {
    if (prev_[slot] >= 0)
      next_[prev_[slot]] = next_[slot];
    else
      heads_[bucket_of_[slot]] = next_[slot];
    if (next_[slot] >= 0) prev_[next_[slot]] = prev_[slot];
  }
  void Rebuild() {
    heads_.fill(-1);
    for (std::size_t slot = 0; slot < Size; ++slot) Link(slot, BucketOf(entries_.InSlot(slot).view().data()));
  }

  StationTable<Entry, Size> entries_;
  // Per bucket the first slot of its chain; per slot the bucket it is
  // listed in and its neighbours there (-1 for none).
  std::array<int16_t, kBuckets> heads_{};
  std::array<uint16_t, Size> bucket_of_{};
  std::array<int16_t, Size> next_{}, prev_{};
};

}  // namespace zolt::base
