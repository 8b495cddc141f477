// The station list screens; see list_screens.h.
//
// Every list shares one frame (a coloured title band, the title at row 2,
// the column header at row 4, a rule at row 5, entries from row 6) and one
// paging rule: a page shows entries start..start + 16, so the last row of a
// page is the first row of the next. The cursor mark starts on the rule row
// and PickRow turns its pixel row back into a list index.
#include "screens/list_screens.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/number.h"
#include "base/record.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "decode/station_update.h"
#include "map/map_files.h"
#include "map/symbols.h"
#include "platform/host.h"
#include "screens/info_screens.h"
#include "ui/prompt.h"
#include "ui/screen_frame.h"
#include "ui/station_rows.h"

namespace zolt::screens {
namespace {

using base::CountWithin;
using base::Index;
using base::station;
using platform::host;
using platform::PrintAt;
using namespace platform::colour;

// Draws the station lists from the parallel tables in the shared station record, and sorts, pages,
// picks and deletes their entries. A Show method draws the frame, lets ClampPage correct the
// stored page start, prints the rows of the resulting span and, on screens with a cursor mark,
// places the mark last. PageKey changes the page start and goes through RedrawCurrentList to the
// same Show methods. LATEST, HEARD LOG and DIGIPEATERS share one list and one page start, so an
// entry moved or removed there must take its header and hourly counts along.
constexpr int kPageStep = 16;
constexpr int kFirstEntryRow = 6;
// Row 6 plus the page step of 16: a page has 17 entry rows, and PickRow refuses rows outside them.
constexpr int kLastEntryRow = 22;
const std::string kBlankRow(80, ' ');

// The count is the index of the last entry, since entry 0 is the own station: a count of 3 means
// entries 0 to 3. This is why the loops over the lists run up to and including it.
int LatestCount() { return CountWithin(station.latest_count, base::kLatestCapacity); }
int PositCount() { return CountWithin(station.posit_count, base::kPositCapacity); }
int AllCount() { return CountWithin(station.all_count, base::kAllCapacity); }
// Limited to the last column, so the result can be used directly as an index into heard_counts.
int HourIndex() { return CountWithin(station.hour_index, base::kHourColumns - 1); }

std::string RightTrimmed(std::string_view text) { return std::string(base::RTrim(text)); }

}  // namespace

namespace {

void DrawHeader(int title_column, std::string_view title, int colour, std::string_view header,
                std::string_view rule) {
  ui::PrintOnBand(2, title_column, title, colour);
  PrintAt(4, 1, header);
  PrintAt(5, 1, rule);
}

// A rule of "-" under each word of a column header, blanks between.
std::string RuleUnder(std::string_view header) {
  // Cut to 80 characters, so that a long header cannot push its rule onto the first entry row.
  std::string rule(header.substr(0, 80));
  for (char& c : rule) c = c == ' ' ? ' ' : '-';
  return rule;
}

void ShowIndicator(int page_start, int count) {
  const std::string indicator = PageIndicator(page_start, count);
  // The text goes on the right end of the rule row, so it must be printed after DrawHeader. "Pg 1
  // of 3 " is ten characters and fills columns 71 to 80.
  if (!indicator.empty()) PrintAt(5, 71, indicator);
}

// Places the cursor mark on the rule row, just above the first entry row.
void PlaceCursor(int x) {
  station.list_cursor_x = x;
  // Row 5 spans 4 to 5 row heights, so 4.5 is its middle: with a row height of 14, y is 63.
  // PickRow uses the same 4.5 to turn the mark back into a row.
  station.list_cursor_y = static_cast<int>(4.5f * static_cast<float>(station.row_height));
  station.list_cursor_move = 0;
  host().ega.Circle(station.list_cursor_x, station.list_cursor_y, 4, kYellow);
}

constexpr int kLatestCursorX = 131;
constexpr int kHeardCursorX = 76;

// ---- LATEST ----

void PrintLatestRows(const PageSpan& span) {
  // Prints from the current print position, so the caller has to locate the first row beforehand.
  auto& ega = host().ega;
  const bool full_length = station.last_key == ">";
  for (int i = span.start; i <= span.end; ++i) {
    const auto& entry = station.latest_list[i];
    ega.PrintLine(full_length ? RightTrimmed(entry.view()) : std::string(entry.Get(1, 80)));
  }
  // Wipes the row after the last entry, where an entry may still stand from before a deletion or
  // from a longer page.
  if (span.end == LatestCount()) ega.PrintLine(kBlankRow);
}

void LatestFrame() {
  ui::DrawFrame("LSL", kGreen);
  const bool dx = base::On(station.dx_mode);
  DrawHeader(5, dx ? " LATEST  packet  from  each  station  " : " LATEST BCNS time of latest receipt ",
             kGreen, "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)",
             "--------- ------ ------------------------------------------------------------ ");
  ui::PrintOnBand(2, 54, " Hook with cursr & Enter ", kGreen);
}

// ---- HEARD LOG ----

// Hour columns shown, newest first: HourIndex down to HourIndex - 22, not
// below column 1.
std::pair<int, int> HourColumns() {
  const int newest = HourIndex();
  // That makes 23 columns at most: with the newest at 30 they run from 30 down to 8. Ten
  // characters of label plus 23 times three come to 79, which fits the screen. With HourIndex at 0
  // the oldest is above the newest and no column is printed.
  return {newest, std::max(1, newest - 22)};
}

// The last two characters of a number's printed form (" 9", "14").
std::string LastTwo(int n) {
  // The printed form of a positive number starts with a blank, which gives one-digit values their
  // second character and keeps the columns aligned.
  const std::string text = base::Str(n);
  return text.size() >= 2 ? text.substr(text.size() - 2) : " " + text;
}

std::string HourLine() {
  // Place 0 of a column in heard_counts holds the hour to print, not a station's count. The label
  // is ten characters wide, like the callsign field of HeardRow, so the hours stand over their
  // counts.
  std::string line = "Time(Hrs) ";
  const auto [newest, oldest] = HourColumns();
  for (int column = newest; column >= oldest; --column)
    line += LastTwo(station.heard_counts[column][0]) + " ";
  return line;
}

std::string HeardRow(int entry) {
  std::string row(station.latest_list[entry].Get(1, 10));
  const auto [newest, oldest] = HourColumns();
  for (int column = newest; column >= oldest; --column) {
    const int count = station.heard_counts[column][entry];
    // Both forms are three characters wide; a dot marks an hour without packets, so that the hours
    // with traffic stand out.
    row += count == 0 ? " . " : LastTwo(count) + " ";
  }
  return row;
}

// ---- DIGIPEATERS ----

std::string DigipeaterRow(const base::Record80& header) {
  const std::string_view text = header.view();
  const std::size_t arrow = text.find('>');
  // A header without ">" gives an empty row, as does a blank one.
  if (arrow == std::string_view::npos) return "";
  // Padding and cutting to ten characters puts the ">" in column 11, under the one in the screen's
  // header: "ABC>XYZ" becomes "ABC", seven blanks and ">XYZ". The 70 characters allowed after that
  // complete the row.
  const std::string source = (std::string(text.substr(0, arrow)) + "        ").substr(0, 10);
  return source + RightTrimmed(text.substr(arrow, 70));
}

// In DX mode header_list holds these mail lines instead of packet headers. That is why SwapLatest
// and DeleteLatestEntry leave the table alone in that mode.
void ShowDxMail() {
  auto& s = station;
  ui::DrawFrame("DXmsgs", kBrown);
  const std::string header = "MSG     SIZE      TO        FROM  DATE   TIME  SUBJECT    ";
  DrawHeader(5, " DX Active MAIL MESSAGES accumulated  ", kBrown, header, RuleUnder(header));
  const int count = CountWithin(s.dx_mail_count, base::kStationBound);
  const PageSpan span = ClampPage(s.dx_mail_page, count);
  ShowIndicator(span.start, count);
  auto& ega = host().ega;
  ega.Locate(kFirstEntryRow, 1);
  for (int i = span.start; i <= span.end; ++i) ega.PrintLine(RightTrimmed(s.header_list[i].Get(1, 80)));
  if (span.end == count) ega.PrintLine(kBlankRow);
}

// ---- POSITS ----

}  // namespace

char FlagCharacter(int entry) {
  const auto& s = station;
  // Later tests overrule earlier ones: a marked entry that also has the alarm shows A, and one
  // that is tracked as well shows T.
  char flag = s.special_mark[entry] != 0 ? '#' : ' ';
  if (entry == Index(s.alarm_index)) flag = 'A';
  if (entry == Index(s.tracking_index)) flag = 'T';
  return flag;
}

std::string PositRow(int entry) {
  const auto& record = station.posit_list[entry];
  // The flag takes the place of character 10 of the stored entry, so the row stays 80 characters
  // wide and the record itself is not changed.
  return std::string(record.Get(1, 9)) + FlagCharacter(entry) + std::string(record.Get(11, 70));
}

namespace {

int PositsColour() { return station.pos_filter != 0 ? kBlue : kCyan; }

void PositsFrame() {
  const int colour = PositsColour();
  ui::DrawFrame("POSITS", colour);
  DrawHeader(3,
             station.pos_filter != 0 ? " P-Filter=30 ft and all WX/DF data will be saved "
                                     : " POSITIONS  (80 yard Pos filter is on)  ",
             colour, "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments ",
             "--------- ------ ------- ------------------$--- --- ----------------------------");
  if (base::On(station.grid_posits)) {
    const int row_height = station.row_height;
    // Covers the first 26 columns of the title row, so it has to follow DrawHeader; the text
    // printed next fills columns 2 to 26 of the box.
    host().ega.FilledBox(0, row_height, 8 * 26, 2 * row_height - 1, kLightRed);
    ui::PrintOnBand(2, 2, "  POSIT VIA GRIDSQUARE  (", kLightRed);
  }
}

void PositsLegend() {
  const int row = station.bottom_row - 2;
  PrintAt(row, 1, " ! fixed site,   @/z Local/Zulu time,    # Markd for spcl dsply  |  T Tracking ");
  PrintAt(row + 1, 1, " * objs(violet), +   Your UPLINKs(yel),  / TNC only    - Killed  |  A Alarm set");
  host().ega.Box(0, (row - 1) * station.row_height - 1, 639, (row + 1) * station.row_height, kLightCyan);
}

void TrackMemoryNote() {
  // The figure is half the track index, rounded down: an index of 151 prints as 75.
  const int percent = static_cast<int>(base::Int(station.track_index / 2));
  PrintAt(station.bottom_row, 54, "Track Memory is" + base::NumForm(percent) + "% full.");
}

// ---- ALL ----

bool SameStation(const base::Record120& entry, std::string_view first_nine) {
  // The nine characters are compared with their trailing blanks, so the argument has to come from
  // the same field of a record and must not be trimmed.
  return entry.Get(1, 9) == first_nine;
}

void AllFrame() {
  const bool dx = base::On(station.dx_mode);
  ui::DrawFrame("ALL", kLightRed);
  if (dx) {
    const std::string header =
        "DX de SPOTTER    FREQ     DX STATION   COMMENTS                       TIME       ";
    DrawHeader(3, " ALL DX SPOTS, ANNOUNCEMENTS & WEATHER  ", kLightRed, header, RuleUnder(header));
    const int band = Index(station.dx_band);
    // Bands other than 1 and 2 get no note, since the list is then not limited to one of them.
    if (band == 1 || band == 2)
      ui::PrintOnBand(2, 60, std::string(band == 1 ? " HF " : " VHF") + " spots only! ", kLightRed);
  } else {
    const std::string header = "STATION   RECVED BEACON TEXT                      ";
    DrawHeader(4, " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ", kLightRed, header,
               "--------- ------ --------------------------------------------------------------- ");
    if (station.beacons_only == 0)
      ui::PrintOnBand(3, 30, "[*** While OTHERpkts is on, LOG is not updated ***]", kLightRed);
  }
}

void PrintAllRows() {
  auto& s = station;
  auto& ega = host().ega;
  ega.Locate(kFirstEntryRow, 1);
  const int hooked = Index(s.hooked_index);
  const int count = AllCount();
  // With a station hooked the list shows just that station's entries, from the first to the last
  // without pages. The bounds are tested because -1 stands for no hooked station.
  if (hooked >= 0 && hooked <= PositCount()) {
    const std::string_view call = s.posit_list[hooked].Get(1, 9);
    for (int i = 0; i <= count; ++i)
      if (SameStation(s.all_list[i], call)) ega.PrintLine(s.all_list[i].Get(1, 80));
    return;
  }
  const PageSpan span = ClampPage(s.all_page, count);
  ShowIndicator(span.start, count);
  // Located again because the indicator has just been printed on row 5, and the entries must start
  // at row 6.
  ega.Locate(kFirstEntryRow, 1);
  for (int i = span.start; i <= span.end; ++i) ega.PrintLine(s.all_list[i].Get(1, 80));
  ega.PrintLine(kBlankRow);
}

// The page start of the list on display and its page letter.
float* PageStartOf(std::string_view screen_name, std::string& letter) {
  auto& s = station;
  // The third letter of LSL, LSH and LSD tells which view to draw again, while all three work on
  // the same page start. A null result means that the screen has no pages; otherwise the pointer
  // leads into the station record, so the caller changes it directly.
  if (screen_name.substr(0, 2) == "LS" && screen_name.size() >= 3) {
    letter = std::string(1, screen_name[2]);
    return &s.latest_page;
  }
  if (screen_name == "DXmsgs") {
    letter = "D";
    return &s.dx_mail_page;
  }
  if (screen_name == "POSITS") {
    letter = "P";
    return &s.posit_page;
  }
  if (screen_name == "ALL") {
    letter = "A";
    return &s.all_page;
  }
  return nullptr;
}

int PageStep(int scan_code) {
  if (scan_code == platform::scan::kPgUp) return -kPageStep;
  if (scan_code == platform::scan::kPgDn) return kPageStep;
  // The other paging keys add nothing, so PageKey draws the current page again.
  return 0;
}

bool IsPagingKey(int scan_code) {
  return scan_code == platform::scan::kPgUp || scan_code == platform::scan::kPgDn ||
         scan_code == platform::scan::kHome || scan_code == platform::scan::kCtrlPgUp ||
         scan_code == platform::scan::kCtrlPgDn;
}

void SwapLatest(int i, int j) {
  auto& s = station;
  s.latest_list.Swap(i, j);
  // In DX mode header_list is not tied to the LATEST entries, so its lines must stay where they
  // are.
  if (!base::On(s.dx_mode)) std::swap(s.header_list[i], s.header_list[j]);
  for (int column = 0; column <= HourIndex(); ++column)
    std::swap(s.heard_counts[column][i], s.heard_counts[column][j]);
}

// The mark and the transmit timers lie in tables of their own under the same index and have to
// move with the entry, or they would apply to another station.
void SwapPosit(int i, int j) {
  auto& s = station;
  s.posit_list.Swap(i, j);
  std::swap(s.special_mark[i], s.special_mark[j]);
  std::swap(s.next_xmit[i], s.next_xmit[j]);
  std::swap(s.xmit_interval[i], s.xmit_interval[j]);
  // Tracking and alarm stay with their station: with 4 and 9 exchanged, an index of 4 becomes 9
  // and one of 9 becomes 4. The second test must be an else, or an index just moved to j would be
  // moved straight back.
  for (float* index : {&s.tracking_index, &s.alarm_index}) {
    if (Index(*index) == i) {
      *index = static_cast<float>(j);
    } else if (Index(*index) == j) {
      *index = static_cast<float>(i);
    }
  }
}

}  // namespace

PageSpan ClampPage(float& page_start, int count) {
  int start = Index(page_start);
  // This makes paging wrap. With a count of 40 the pages start at 0, 16 and 32; one more PgDn
  // gives 48, which is past the end and returns to 0. PgUp on the first page gives -16 and stays
  // at 0. The corrected start is stored for the next key.
  if (start > count || start < 0) start = 0;
  page_start = static_cast<float>(start);
  return {start, std::min(start + kPageStep, count)};
}

std::string PageIndicator(int page_start, int count) {
  if (count <= kPageStep) return "";
  // Starts of 0, 16 and 32 give pages 1, 2 and 3. A count of 40 gives three pages, and so does 32,
  // because entry 32 also begins a page as its first row.
  const int page = (page_start + 14) / kPageStep + 1;
  const int pages = count / kPageStep + 1;
  return "Pg " + std::to_string(page) + " of " + std::to_string(pages) + " ";
}

bool IsListScreen(std::string_view name) {
  return name == "LSL" || name == "LSH" || name == "LSD" || name == "DXmsgs" || name == "POSITS" ||
         name == "ALL";
}

bool HasListCursor(std::string_view name) {
  // DXmsgs and ALL are missing here because their drawing code places no cursor mark.
  return name == "LSL" || name == "LSH" || name == "LSD" || name == "POSITS";
}

void ShowLatest() {
  auto& s = station;
  LatestFrame();
  // The span is settled before anything is printed, as the indicator must show the corrected page.
  const PageSpan span = ClampPage(s.latest_page, LatestCount());
  ShowIndicator(span.start, LatestCount());
  host().ega.Locate(kFirstEntryRow, 1);
  PrintLatestRows(span);
  PlaceCursor(kLatestCursorX);
}

void ShowHeardLog() {
  auto& s = station;
  ui::DrawFrame("LSH", kRed);
  const std::string hours = HourLine();
  DrawHeader(5, " HEARD LOG (per hour for last 24 hrs) ", kRed, hours, RuleUnder(hours));
  ui::PrintOnBand(2, 60, " Use F1 for HELP ", kRed);
  const PageSpan span = ClampPage(s.latest_page, LatestCount());
  ShowIndicator(span.start, LatestCount());
  auto& ega = host().ega;
  // The rows follow the hour line after two line ends; on the first page
  // the own station (entry 0) is left out and one more line end keeps the
  // entries on the rows that PickRow expects.
  ega.Locate(kFirstEntryRow, 1);
  int first = span.start;
  if (span.start == 0) {
    ega.PrintLine("");
    // Entry 1 thus stands on row 7, just where it would be if entry 0 had been printed on row 6.
    first = 1;
  }
  for (int i = first; i <= span.end; ++i) ega.PrintLine(HeardRow(i));
  PlaceCursor(kHeardCursorX);
}

void ShowDigipeaters() {
  auto& s = station;
  // The same key and page letter serve both screens, so the choice between them is made here and
  // holds for paging too.
  if (base::On(s.dx_mode)) {
    ShowDxMail();
    return;
  }
  ui::DrawFrame("LSD", kBrown);
  DrawHeader(5, " DIGIPEATERS USED (raw packet headers) ", kBrown,
             "*FROM     >TO..,DIGI-1,DIGI-2*,DIGI-3....:   (* shows last digi heard by you)",
             "--------- ---------------------------------  ------------------------------- ");
  const PageSpan span = ClampPage(s.latest_page, LatestCount());
  s.dx_mail_page = static_cast<float>(span.start);
  // Outside DX mode header_list has one header for each LATEST entry, so the page and count kept
  // for that table are set to match.
  s.dx_mail_count = static_cast<float>(LatestCount());
  ShowIndicator(span.start, LatestCount());
  for (int i = span.start; i <= span.end; ++i) {
    const int row = kFirstEntryRow + i - span.start;
    // The row is blanked first because DigipeaterRow returns trimmed text, which would leave the
    // tail of a longer header beside it.
    PrintAt(row, 1, kBlankRow);
    PrintAt(row, 1, DigipeaterRow(s.header_list[i]));
  }
  if (span.end == LatestCount()) PrintAt(kFirstEntryRow + span.end - span.start + 1, 1, kBlankRow);
  ShowControlsLine();
  PlaceCursor(kHeardCursorX);
}

void ShowPosits() {
  auto& s = station;
  // Cleared here and set in ShowSelectedTypes, so the flag tells whether the POSITS screen shows
  // the full list or a selection.
  s.selected_types_shown = 0;
  PositsFrame();
  ui::PrintOnBand(2, 54, " Hook with cursr & Enter ", PositsColour());
  const PageSpan span = ClampPage(s.posit_page, PositCount());
  ShowIndicator(span.start, PositCount());
  auto& ega = host().ega;
  ega.Locate(kFirstEntryRow, 1);
  for (int i = span.start; i <= span.end; ++i) ega.PrintLine(PositRow(i));
  if (span.end == PositCount()) ega.PrintLine(kBlankRow);
  TrackMemoryNote();
  // Drawn after the entries: on a 25-row screen the blank row that follows a full last page falls
  // on row 23, the first row of the legend.
  PositsLegend();
  PlaceCursor(kLatestCursorX);
}

void ShowAll(bool redraw_header) {
  // Paging skips the frame and just prints over the rows, which are taken at the full 80
  // characters.
  if (redraw_header) AllFrame();
  PrintAllRows();
}

void ShowSelectedTypes(char symbol) {
  auto& s = station;
  PositsFrame();
  s.selected_types_shown = base::kTrue;
  auto& ega = host().ega;
  ega.Locate(kFirstEntryRow, 1);
  // Character 44 of an entry is its symbol, the column marked "$" in the rule of this screen. The
  // matches are printed one after the other without pages, so their rows do not correspond to list
  // indexes.
  for (int i = 0; i <= PositCount(); ++i)
    if (s.posit_list[i].At(44) == symbol) ega.PrintLine(PositRow(i));
  ui::BoxedNotice(s.bottom_row - 1, kYellow,
                   "Just the selected station or object types are shown...                          ");
}

void SelectedTypesKey() {
  std::string chosen;
  map::SymbolMenu(chosen);
  // An empty choice means that no symbol was picked, and no list is drawn.
  if (!chosen.empty()) ShowSelectedTypes(chosen[0]);
}

void ShowOnlyFromStation() {
  auto& s = station;
  AllFrame();
  const int row_height = s.row_height;
  host().ega.FilledBox(0, row_height, 639, 2 * row_height - 1, kLightGreen);
  // PickRow may leave -2 in latest_index, so the value is brought into range before it is used as
  // an index.
  const int latest = std::clamp(Index(s.latest_index), 0, base::kStationBound);
  const std::string call(s.latest_list[latest].Get(1, 9));
  ui::PrintOnBand(2, 18, "ONLY FROM THE STATION " + call, kLightGreen);
  auto& ega = host().ega;
  ega.Locate(kFirstEntryRow, 1);
  for (int i = 0; i <= AllCount(); ++i)
    if (SameStation(s.all_list[i], call)) ega.PrintLine(RightTrimmed(s.all_list[i].view()));
  ega.PrintLine("");
}

void PageKey(int scan_code) {
  if (!IsPagingKey(scan_code)) return;
  std::string letter;
  float* page_start = PageStartOf(station.screen_name, letter);
  // On screens without pages the key has no effect here.
  if (page_start == nullptr) return;
  *page_start += static_cast<float>(PageStep(scan_code));
  station.page_letter = letter;
  // The page letter takes the place of ">", so LATEST returns to 80 columns.
  station.last_key = letter;
  // The new page start may lie outside the list at this point; ClampPage corrects it while the
  // list is drawn.
  RedrawCurrentList();
}

void RedrawCurrentList() {
  const std::string& letter = station.page_letter;
  if (letter == "L") {
    ShowLatest();
  } else if (letter == "D") {
    ShowDigipeaters();
  } else if (letter == "H") {
    ShowHeardLog();
  } else if (letter == "P") {
    ShowPosits();
  } else if (letter == "A") {
    ShowAll(false);
  } else {
    // A letter that belongs to no list brings up the map instead.
    map::ChooseMap();
  }
}

void MoveListCursor(int rows) {
  auto& s = station;
  auto& ega = host().ega;
  s.list_cursor_move = rows;
  // The old mark is erased by drawing it in black, so this must happen before the position
  // changes. A negative number of rows moves the mark up. The position is not limited here;
  // PickRow turns down rows that hold no entry.
  ega.Circle(s.list_cursor_x, s.list_cursor_y, 4, kBlack);
  s.list_cursor_y += s.list_cursor_move * s.row_height;
  s.list_cursor_move = 0;
  ega.Circle(s.list_cursor_x, s.list_cursor_y, 4, kYellow);
}

int PickRow() {
  auto& s = station;
  const bool posits = s.screen_name == "POSITS";
  const int page_start = Index(posits ? s.posit_page : s.latest_page);
  const float row_height = static_cast<float>(s.row_height);
  // Counts whole rows below the rule. The 2 extra pixels make up for the fraction lost when
  // PlaceCursor cut the position to a whole number. With a row height of 14 the mark starts at 63,
  // which gives 0; one step down is 77, which gives 1 and so the first entry of the page.
  const float rows_down = (static_cast<float>(s.list_cursor_y) - 4.5f * row_height + 2) / row_height;
  int index = page_start - 1 + static_cast<int>(std::floor(rows_down));
  const int row = index - page_start + kFirstEntryRow;
  // The mark on the rule row, or outside the 17 entry rows, picks nothing; -2 stands for that.
  if (row < kFirstEntryRow || row > kLastEntryRow) index = -2;
  // A pick on POSITS only returns the index and leaves it to the caller to hook the entry.
  if (posits) return index <= PositCount() ? index : -2;
  // Stored before the range is tested, so a miss leaves -2 or an index past the end here. Code
  // that uses latest_index must check it.
  s.latest_index = static_cast<float>(index);
  if (index >= 0 && index <= LatestCount()) {
    const int found = base::FindPosit(s.latest_list[index].Get(1, 10));
    s.found_index = static_cast<float>(found);
    // A station without an entry in PositList leaves the earlier hooked station in place;
    // found_index tells the two cases apart.
    if (found >= 0) s.hooked_index = static_cast<float>(found);
  }
  return index <= LatestCount() ? index : -2;
}

void OrderLists() {
  auto& ega = host().ega;
  ega.Cls();
  ega.PrintLine("Ordering LATEST list with latest last.");
  const int latest = LatestCount();
  // Both sorts start at 1, so the own station keeps entry 0. The key is the six-character time
  // from column 11, compared as text: "141305" comes before "141410". Entries change places
  // through the Swap methods, so the tables beside the lists stay in step.
  for (int i = 1; i <= latest; ++i)
    for (int j = i + 1; j <= latest; ++j)
      if (station.latest_list[j].Get(11, 6) < station.latest_list[i].Get(11, 6)) SwapLatest(i, j);
  ega.PrintLine("Now ordering POSITS list with latest last.");
  const int posits = PositCount();
  for (int i = 1; i <= posits; ++i)
    for (int j = i + 1; j <= posits; ++j)
      if (station.posit_list[j].Get(11, 6) < station.posit_list[i].Get(11, 6)) SwapPosit(i, j);
  if (host().driver) host().driver->Present();
}

void OrderListsCommand() {
  OrderLists();
  ShowLatest();
}

void DeleteLatestEntry(int index) {
  auto& s = station;
  const int count = LatestCount();
  // Entry 0, the own station, cannot be deleted, and an index past the end is ignored.
  if (index < 1 || index > count) return;
  for (int i = index; i < count; ++i) {
    s.latest_list[i] = s.latest_list[i + 1];
    // Headers move up with their stations except in DX mode, when the table holds mail lines.
    if (!base::On(s.dx_mode)) s.header_list[i] = s.header_list[i + 1];
    for (int column = 1; column <= HourIndex(); ++column)
      s.heard_counts[column][i] = s.heard_counts[column][i + 1];
  }
  // The freed slot is left blank so that the next station added there
  // starts without the old one's text or hourly counts.
  s.latest_list[count].Blank();
  if (!base::On(s.dx_mode)) s.header_list[count].Blank();
  for (int column = 1; column < base::kHourColumns; ++column) s.heard_counts[column][count] = 0;
  // The count must drop before the list is drawn again, because the drawing code uses it to find
  // the last entry and the row to blank after it.
  s.latest_count = static_cast<float>(count - 1);

  // Kept because ShowHeardLog and ShowDigipeaters put the mark back on the rule row; the lines at
  // the end erase it there and return it to the user's row.
  const int cursor_y = s.list_cursor_y;
  if (s.screen_name == "LSL") {
    const PageSpan span = ClampPage(s.latest_page, count - 1);
    // Entries above the deleted one have not moved, so printing starts at its row. With entry 20
    // deleted on the page that starts at 16, this is row 10.
    const int cursor_row = index - span.start + kFirstEntryRow;
    host().ega.Locate(std::max(cursor_row, kFirstEntryRow), 1);
    PrintLatestRows({std::max(index, span.start), span.end});
  } else if (s.screen_name == "LSH") {
    ShowHeardLog();
  } else if (s.screen_name == "LSD") {
    ShowDigipeaters();
  }
  host().ega.Circle(s.list_cursor_x, s.list_cursor_y, 4, kBlack);
  s.list_cursor_y = cursor_y;
  host().ega.Circle(s.list_cursor_x, s.list_cursor_y, 4, kYellow);
}

namespace {
// Runs `draw` on display page `page` while keeping the visible page.
template <typename Draw>
void OnPage(int page, Draw draw) {
  auto& ega = platform::host().ega;
  const int old_draw = ega.draw_page();
  const int visible = ega.visible_page();
  const bool switch_page = base::On(station.page_mode);
  // The page being drawn on changes while the visible one stays, so the user does not see a
  // switch. Without page mode the drawing goes straight to the current page.
  if (switch_page) ega.SetPages(page, visible);
  draw();
  if (switch_page) ega.SetPages(old_draw, visible);
}
}  // namespace

void RefreshPositsRow(int index) {
  auto& s = station;
  // In page mode the list may lie on page 0 behind the map, so its row is kept up to date even
  // while another screen is shown.
  if (base::SameText(s.screen_name, "POSITS") || base::On(s.page_mode)) {
    // A copy of the entry, so the view passed on refers to text that cannot change while the row
    // is drawn. The index is not checked here and must be a valid one.
    const base::Record80 record = s.posit_list[index];
    OnPage(0, [&] { ui::RefreshListLine(record.view(), " Pos", Index(s.posit_page)); });
  }
}

}  // namespace zolt::screens
