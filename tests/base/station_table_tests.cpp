// The station table's drop of its oldest entry: every reader sees exactly
// what moving the entries down one place by copying would have left, over
// many drops with writes in between (the ring wraps several times).
#include "base/station_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "base/record.h"

namespace zolt::base {
namespace {

// The plain table beside the ring: the drop as a copy of entries 2..79.
template <typename T, std::size_t Size>
void CopyDown(std::array<T, Size>& plain) {
  for (std::size_t i = 1; i < StationTable<T, Size>::kRingLast; ++i) plain[i] = plain[i + 1];
}

template <typename T, std::size_t Size, typename Make>
void ExpectDropsLikeCopies(Make make) {
  StationTable<T, Size> table;
  std::array<T, Size> plain{};
  for (std::size_t i = 0; i < Size; ++i) table[i] = plain[i] = make(static_cast<int>(i));
  for (int round = 0; round < 400; ++round) {
    table.DropFirst();
    CopyDown(plain);
    // The writes a new station makes, at a place that moves with the count,
    // and now and then on the entries outside the ring.
    const std::size_t written = 1 + static_cast<std::size_t>(round * 7) % (Size - 1);
    table[written] = plain[written] = make(1000 + round);
    if (round % 50 == 0) table[0] = plain[0] = table[Size - 1] = plain[Size - 1] = make(5000 + round);
    for (std::size_t i = 0; i < Size; ++i)
      ASSERT_EQ(table[i], plain[i]) << "entry " << i << " after " << round;
  }
}

TEST(StationTable, DroppingTheOldestIsAMoveDownOfEveryEntry) {
  ExpectDropsLikeCopies<Record80, 81>([](int n) { return Record80("CALL" + std::to_string(n)); });
  ExpectDropsLikeCopies<float, 80>([](int n) { return static_cast<float>(n); });
}

// The search finds the first match in the tables' order whatever the turn
// of the ring: duplicates, every limit, entries outside the ring.
TEST(StationTable, SearchFindsTheFirstMatchInOrder) {
  StationTable<float, 81> table;
  for (std::size_t i = 0; i < 81; ++i) table[i] = static_cast<float>(i % 13);
  for (int round = 0; round < 100; ++round) {
    table.DropFirst();
    table[1 + static_cast<std::size_t>(round * 11) % 80] = static_cast<float>(round % 17);
    for (std::size_t last = 0; last <= 81; last += 3) {
      for (int wanted = 0; wanted < 17; ++wanted) {
        int expected = -1;
        for (std::size_t i = 0; i <= last && i < 81 && expected < 0; ++i)
          if (table[i] == static_cast<float>(wanted)) expected = static_cast<int>(i);
        ASSERT_EQ(table.FindFirst(last, [&](float v) { return v == static_cast<float>(wanted); }), expected)
            << "value " << wanted << " up to " << last << " after " << round;
      }
    }
  }
}

TEST(StationTable, TablesCompareByTheirEntriesInOrder) {
  StationTable<float, 81> turned;
  StationTable<float, 81> copied;
  for (std::size_t i = 0; i < 81; ++i) turned[i] = static_cast<float>(i);
  turned.DropFirst();
  for (std::size_t i = 0; i < 81; ++i) copied[i] = turned[i];
  EXPECT_EQ(turned, copied);
  copied[40] = -1;
  EXPECT_FALSE(turned == copied);
}

}  // namespace
}  // namespace zolt::base
