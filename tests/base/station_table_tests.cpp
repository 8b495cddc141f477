// The station table's drop of its oldest entry: every reader sees exactly
// what moving the entries down one place by copying would have left, over
// many drops with writes in between (the ring wraps several times); and the
// callsign tables' index, in step with every write.
#include "base/station_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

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

// The callsign index stays in step with every way of writing the entries:
// after each write, a lookup of every callsign the entries hold, of others
// and of a blank one finds what a search of entries 0..last in order finds,
// with duplicates, every limit and the ring turning many times.
TEST(CallsignTable, LookupsAgreeWithASearchInOrderAfterEveryWrite) {
  using Table = CallsignTable<80, 81>;
  Table table;
  const auto call = [](int n) { return "K" + std::to_string(n % 23) + (n % 3 ? "-1" : ""); };
  const auto expect_in_step = [&](const Table& t, int step) {
    std::vector<std::string> wanted = {"", "NOBODY", "K1-1      X"};
    for (int n = 0; n < 23; ++n) wanted.push_back(call(n));
    for (std::size_t i = 0; i < Table::size(); ++i) wanted.emplace_back(t[i].Get(1, 10));
    for (const std::string& callsign : wanted) {
      const std::string key = Fit(callsign, 10);
      for (std::size_t last : {0, 1, 5, 40, 78, 79, 80, 200}) {
        int expected = -1;
        for (std::size_t i = 0; i <= last && i < Table::size() && expected < 0; ++i)
          if (t[i].Get(1, 10) == key) expected = static_cast<int>(i);
        ASSERT_EQ(t.Find(last, callsign), expected)
            << '"' << callsign << "\" up to " << last << " at step " << step;
      }
    }
  };
  for (int step = 0; step < 600; ++step) {
    const std::size_t i = static_cast<std::size_t>(step * 37) % Table::size();
    const std::size_t j = static_cast<std::size_t>(step * 11 + 5) % Table::size();
    switch (step % 9) {
      case 0: table[i].Assign(call(step) + std::string(12 - call(step).size(), ' ') + "141020 position"); break;
      case 1: table[i].Put(1, 10, call(step * 5)); break;
      case 2: table[i].Put(5, 3, "-9Z"); break;  // across the callsign's end
      case 3: table[i].SetAt(2, static_cast<char>('0' + step % 10)); break;
      case 4: table[i].Blank(); break;
      case 5: table[i] = table[j]; break;
      case 6: table.Swap(i, j); break;
      case 7: table.DropFirst(); break;
      default: table[i] = Record80(call(step + 1)); table.DropFirst(); break;
    }
    table[j].Put(11, 20, "renewed stamp, text");  // columns past the callsign
    expect_in_step(table, step);
  }
  // A copy and a refill keep their own index.
  Table copy = table;
  copy[3].Assign("COPYONLY");
  expect_in_step(copy, -1);
  expect_in_step(table, -1);
  EXPECT_EQ(table.Find(80, "COPYONLY"), -1);
  table.fill(Record80("K1-1"));
  expect_in_step(table, -2);
}

// Writes reach the record an entry was taken for, as with a reference to
// a record, even when the ring has turned since.
TEST(CallsignTable, AnEntryStaysWithItsRecordWhenTheRingTurns) {
  CallsignTable<80, 81> table;
  for (std::size_t i = 0; i < 81; ++i) table[i].Assign("CALL" + std::to_string(i));
  auto entry = table[10];
  table.DropFirst();
  EXPECT_EQ(entry.Get(1, 10), "CALL10    ");
  entry.Put(1, 10, "MOVED");
  EXPECT_EQ(table.Find(80, "MOVED"), 9);
  EXPECT_EQ(std::as_const(table)[9].Get(1, 10), "MOVED     ");
  // The last entry of the ring keeps its record on a drop, and is found by
  // it once the entry below, which took the same record, changes.
  table[79].Assign("LAST");
  table.DropFirst();
  table[78].Assign("BELOW");
  EXPECT_EQ(table.Find(80, "LAST"), 79);
  EXPECT_EQ(table.Find(80, "BELOW"), 78);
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
