// The full-screen station lists: LATEST, HEARD LOG, DIGIPEATERS (the DX mail
// in DX mode), POSITS and ALL, their paging by 16 entries, the cursor mark
// that picks a row, and the ordering of LATEST and POSITS by time of receipt.
#pragma once

#include <string>
#include <string_view>

namespace zolt::screens {

// The rows of one page of a list: entries start..end inclusive.
struct PageSpan {
  int start = 0;
  int end = 0;
};

// Clamps a page start to the list (a start outside 0..count becomes 0) and
// works out the page end: start + 16, or count when that is smaller.
PageSpan ClampPage(float& page_start, int count);
// "Pg N of M " for a list of more than 16 entries; "" otherwise.
std::string PageIndicator(int page_start, int count);


void ShowLatest();
void ShowHeardLog();
// The DIGIPEATERS screen, or the DX mail screen in DX mode.
void ShowDigipeaters();
void ShowPosits();
// The flag character of a POSITS row: "#" marked, "A" alarm set, "T"
// tracked (the last one that holds wins), else a blank.
char FlagCharacter(int entry);
// One POSITS row: columns 1-9 of the record, the flag character, then 70
// characters from column 11.
std::string PositRow(int entry);
// The ALL screen; without redraw_header only the entry rows are rewritten.
void ShowAll(bool redraw_header = true);
// The POSITS rows of one symbol character only.
void ShowSelectedTypes(char symbol);
// The ALL rows of the station at LatestIndex only.
void ShowOnlyFromStation();

// The names of the list screens that the paging keys page.
bool IsListScreen(std::string_view screen_name);
// The list screens with a cursor mark that Enter picks from.
bool HasListCursor(std::string_view screen_name);

// A paging key (scan code of PgUp, PgDn, Home, Ctrl-PgUp, Ctrl-PgDn) on a
// list screen: moves that screen's page start and shows the list again.
void PageKey(int scan_code);
// Shows the list named by the last paging key again (the map for none).
void RedrawCurrentList();
// Moves the cursor mark by whole rows (negative: up).
void MoveListCursor(int rows);
// The list index under the cursor mark (-2 for no entry). On the LATEST,
// HEARD LOG and DIGIPEATERS screens it becomes LatestIndex and its station
// is looked up in PositList (FoundIndex) and hooked when found.
int PickRow();
// The J key on the POSITS screen: the symbol menu, then its rows only.
void SelectedTypesKey();

// Sorts LatestList and PositList (entries 1..count) by time of receipt.
void OrderLists();
// FILE CMDs OrderLsts: the ordering, then the LATEST screen.
void OrderListsCommand();
// Removes one LatestList entry with its header and hourly counts.
void DeleteLatestEntry(int index);

// The POSITS screen's part in a station update: the row of PositList entry
// `index` shows its new record (drawn on page 0 while pages are kept).
void RefreshPositsRow(int index);

}  // namespace zolt::screens
