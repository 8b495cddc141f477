// Status rows, help and information screens; see info_screens.h.
#include "screens/info_screens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <string>

#include "base/errors.h"
#include "base/number.h"
#include "base/record.h"
#include "base/state.h"
#include "link/net_links.h"
#include "link/tnc_setup.h"
#include "link/todays_forms.h"
#include "link/transmit.h"
#include "map/projection.h"
#include "map/symbols.h"
#include "platform/files.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::screens {
namespace {

using base::On;
using base::station;
using platform::host;
using platform::PrintAt;
using platform::PrintInRow;
using namespace platform::colour;

// Draws text pages and status rows from the shared station record, and reads keys where a page has
// to wait. A text page starts with ClearTextPage or TitledPage, puts its lines at fixed rows with
// PrintLines, draws its frames after the text where it has them, and ends with Present. HelpMenu
// passes one answer to a page and then blanks the bottom row. The status rows are first built as
// strings, so their text can be had without drawing. The help box keeps its place in
// help_box_position, and FillHelpItems has to run before ShowHelpBox has lines to show.
const std::string kBlankRow(80, ' ');

// A number with one blank before and one after it.
std::string Spaced(float n) { return " " + std::string(base::Trim(base::Str(n))) + " "; }

// Without a driver there is no display to update, so the call does nothing; the page drawing
// before it still takes place.
void Present() {
  if (host().driver) host().driver->Present();
}

// The first line goes to first_row and the next ones follow directly below. An empty string still
// uses up a row, which is how the pages space their paragraphs.
void PrintLines(int first_row, std::initializer_list<std::string_view> lines) {
  int row = first_row;
  for (std::string_view line : lines) PrintAt(row++, 1, line);
}

// A text page lives on page 0, as the list screens do: the map keeps page 1,
// so that SPACE shows the map again and never an old text page.
void ClearTextPage() {
  // The pages are switched before the clear, so that the clear falls on page 0 and leaves the map
  // on page 1 as it was.
  auto& ega = host().ega;
  ega.SetPages(0, 0);
  ega.Cls();
}

// A clear text page with a yellow title band.
void TitledPage(std::string_view screen_name, int title_row, int title_column, std::string_view title) {
  auto& ega = host().ega;
  ClearTextPage();
  station.screen_name = std::string(screen_name);
  station.msgs_shown = base::kFalse;  // the message window went with the clear
  const int h = station.row_height;
  ega.FilledBox(0, (title_row - 1) * h, 639, title_row * h - 1, kYellow);
  ega.SetTextColour(kBlack, kYellow);
  PrintAt(title_row, title_column, title);
  ega.SetTextColour(kWhite, kBlack);
}

// Free entries of the station tables stand in for the free-memory figures
// of the help and info pages: they are what runs out on a busy channel.
std::string MemoryFigures() {
  // The counts are stored as floats, so they are rounded, then held between 0 and the capacity; a
  // count outside that range can then give neither a negative figure nor one above the capacity.
  const int posits = std::clamp(static_cast<int>(std::lround(station.posit_count)), 0, base::kPositCapacity);
  const int latest =
      std::clamp(static_cast<int>(std::lround(station.latest_count)), 0, base::kLatestCapacity);
  return " Memory:" + Spaced(static_cast<float>(base::kPositCapacity - posits)) +
         Spaced(static_cast<float>(base::kLatestCapacity - latest));
}

// ---- Status rows ----

// The TNC item: lower case without a TNC (none configured, or its port
// would not open); a KISS TNC or the feed by its kind, upper case while its
// link is up.
std::string TncItem() {
  // Each result is six characters wide, like the items that DeviceItem may put in its place, so
  // the rest of the settings row keeps its columns whatever the link.
  const auto& s = station;
  const bool kiss = link::IsKissLink(s.tnc_port);
  if (!kiss && link::KindOfLink(s.tnc_port) != link::LinkKind::kFeed) return On(s.tnc_present) ? "| TNC " : "| tnc ";
  // The blank in " up" makes the state end in the separate word, so that a text merely ending in
  // those two letters does not count as a link that is up.
  const bool up = (kiss ? s.tnc_link_state : s.feed_link_state).ends_with(" up");
  if (kiss) return up ? "| KISS" : "| kiss";
  return up ? "| FEED" : "| feed";
}

// One slot serves several devices, and the tests run from lowest to highest rank: a later match
// replaces an earlier one. With wx_on and gps_on both set the slot ends as "| GPS ". A new device
// must be placed in this order according to what it may hide.
std::string DeviceItem() {
  const auto& s = station;
  std::string item = TncItem();
  if (On(s.wx_on)) item = "| wx  ";
  if (On(s.df_on)) item = "| df  ";
  if (On(s.gps_via_tnc)) item = "| spm ";
  if (On(s.hsp_on)) item = "| hsp ";
  if (On(s.gps_on)) item = "| gps ";
  if (On(s.streets_on)) item = "|strts";
  if (On(s.arnav_on)) item = "|arnav";
  // With none of these flags set the item is returned unchanged, which keeps the case that TncItem
  // chose to show the state of the link. The df item is recognised by its text, so df_on counts
  // here just when no later device has replaced it.
  const bool upper = On(s.gps_via_tnc) || On(s.gps_on) || On(s.wx_on) || On(s.streets_on) || On(s.arnav_on) ||
                     item == "| df  ";
  return upper ? base::Upper(item) : item;
}

// The order of the tests decides: DX mode hides the other two settings, and spcl_mode is looked at
// only while beacons_only is not 0. All four texts are seven characters wide.
std::string ListingItem() {
  const auto& s = station;
  if (On(s.dx_mode)) return "| *DX* ";
  if (s.beacons_only == 0) return "| othr ";
  return On(s.spcl_mode) ? "|*SPCL*" : "| BCNS ";
}

// A set cw_freq_on hides the state of cw_enabled, because both share this slot of five characters.
std::string MorseItem() {
  const auto& s = station;
  if (On(s.cw_freq_on)) return "|FREQ";
  return On(s.cw_enabled) ? "| CW " : "| cw ";
}

// ---- Help box ----

constexpr std::array<const char*, 36> kHelpLines = {
    " ON SCREEN HELP", "  use up/down  ", " arrows to see ", " A ALL BCNS/DX ", " B BULLETINS ",
    " C CONTROLS   ",  " D DIGI's/DXmsg", " E Erase MsgsTO", " F FILES Menu ",  " G Goto me/trak",
    " H Heard log  ",  " I INPUT MENU",   " J Just 1 type",  " K Kill MsgsFM",  " L LATEST list",
    " M MAP Menu",     " N Next WX stn",  " O OPS Menu   ",  " P POSITIONS  ",  " Q Quit   ",
    " R Read Mail  ",  " S Send Traffic", " T Traffic list", " U Unproto Via",  " V VIEW packets",
    " W WX Menu    ",  " X XMT now",      " @B Alter BText", " @S Alter SETUP", " @T TELEMETRY  ",
    "TAB shows setup", " F1 Help menu",   " F9 map all stn", "HOME map to cur", "END map to cfig",
    "+- selects next"};

// Item 1 is the first filled one, so the box opens on its own three lines of instructions.
void OnScreenHelp() { ShowHelpBox(1); }

// ---- Help pages ----

void HelpWithFrames() {
  // The frames fit the rows that HelpPage prints: rows 3 to 10 hold the first group, 11 to 17 the
  // second and 18 to 23 the key lines. A line added to or taken from that page moves text across
  // these borders unless they change too.
  auto& ega = host().ega;
  const int h = station.row_height;
  // The three column groups of the key reference, and the key lines below.
  ega.Box(0, 2 * h - 1, 639, 10 * h, kWhite);
  ega.Box(0, 10 * h, 639, 17 * h, kWhite);
  ega.Box(0, 17 * h + 1, 639, 23 * h, kWhite);
  // Columns are 8 pixels wide, so x = 156 runs down the middle of text column 20, which the page
  // text leaves blank between its first two groups; x = 332 does the same in column 42. Both rules
  // end at the bottom of the second box, since the key lines below use the full width.
  ega.Line(20 * 8 - 4, 2 * h - 1, 20 * 8 - 4, 17 * h, kWhite);
  ega.Line(42 * 8 - 4, 2 * h - 1, 42 * 8 - 4, 17 * h, kWhite);
}

// Waits for a key for the text viewer, which waits as long as the reader
// needs; "" when the program is asked to quit.
platform::Key WaitForKey() {
  // A quit request ends the wait even when no key comes. With no driver to idle on, the function
  // returns at once instead of spinning, and callers take the empty key as a wish to leave.
  while (!host().quit_requested) {
    const platform::Key key = host().keyboard.Read();
    if (!key.empty()) return key;
    if (!host().driver) return "";
    host().driver->Idle(0.1);
  }
  return "";
}

void ShowReadmeDirectory() {
  auto& ega = host().ega;
  ClearTextPage();
  // From row 2: row 1 carries the status field, where the error handler
  // writes its word (a missing README folder) and the status line its time.
  PrintLines(2, {" The text files of the ZOLT\\README directory can be reviewed here.",
                 " Enter the name of one of the files listed below.  Move forward through",
                 " the file with PgDn (a new page) and the Down arrow (one more line);",
                 " you cannot move backward more than one page."});
  // Without a directory to read, the instructions alone stay on the page.
  if (!host().dir) return;
  int error_number = 0;
  // Set before the listing, so that a notice from the error handler names README and not the file
  // used last.
  base::SetCurrentFile("README");
  const auto names = host().dir->List("README", "*.*", error_number);
  if (error_number != 0) {
    base::HandleError(error_number);
    // The failure has been reported by now; clearing the code keeps it from being taken for the
    // result of a later file action.
    station.error_code = 0;
    return;
  }
  // The instructions fill rows 2 to 5, so the names start at row 6. Each is fitted to 16
  // characters, which puts five in an 80-column row.
  ega.Locate(6, 1);
  for (const std::string& name : names) ega.Print(base::Fit(name, 16));
}

// Shows the lines of an open file, a window of 22 rows, until its end or Q.
void PageThrough(platform::TextFile& file) {
  // The window holds the lines on display and since_break counts those read since the last page
  // break. The reading loop tops the count up to 22, so a key asks for more text just by lowering
  // it: PgDn to 0 for a fresh page, Down by one for a single line.
  constexpr int kPageRows = 22;
  ClearTextPage();
  ui::BoxedNotice(station.bottom_row, kLightCyan,
                   " F1(HELP)-FILES:   Use Down arrow key and PgDN to scroll.  Q to QUIT.          ");
  std::deque<std::string> window;
  int since_break = 0;
  for (;;) {
    while (since_break < kPageRows && !file.Eof()) {
      std::string line;
      // A failed read ends this round of reading, and the lines gathered so far are still drawn.
      if (file.ReadLine(line) != 0) break;
      window.push_back(line);
      // Once 22 lines are held the oldest drops out, so Down moves the text up by one row.
      if (window.size() > kPageRows) window.pop_front();
      ++since_break;
    }
    // Rows beyond the end of the window are printed blank; otherwise a short last page would keep
    // lines of the page before it.
    for (int row = 1; row <= kPageRows; ++row)
      PrintInRow(row, 1, row <= static_cast<int>(window.size()) ? base::Fit(window[row - 1], 80) : kBlankRow);
    Present();
    // At the end of the file the viewer leaves without waiting for a key, and the last lines stay
    // on the screen for the reader.
    if (file.Eof()) return;
    const platform::Key key = WaitForKey();
    // The empty key from WaitForKey means that no key will come, so it ends the viewer just as Q
    // does. Keys not tested here lead to another round that draws the window again.
    if (key.empty() || key == "q" || key == "Q") return;
    // Clearing the window as well as the count makes the next 22 lines start at row 1, with
    // nothing carried over from the old page.
    if (key == platform::ExtendedKey(platform::scan::kPgDn)) {
      since_break = 0;
      window.clear();
    } else if (key == platform::ExtendedKey(platform::scan::kDown)) {
      --since_break;
    }
  }
}

}  // namespace

// ---- Status rows ----

std::string ControlsLineText() {
  // The items have fixed widths that add up to 79 columns, the 24 for the path included, so each
  // setting keeps its place as the others change. Keep the upper and lower form of an item equally
  // long.
  auto& s = station;
  // Building the text also changes state: without a TNC, transmitting is switched off here, so the
  // row cannot show XMT in upper case while tnc_present is 0.
  if (s.tnc_present == 0) s.xmt_on = 0;
  std::string line = On(s.xmt_on) ? " XMT " : " xmt ";
  line += On(s.log_on) ? "| LOG " : "| log ";
  line += On(s.uplinks_on) ? "| UP " : "| up ";
  line += On(s.dr_on) ? "| DR " : "| dr ";
  line += MorseItem();
  // The sense is reversed here: a pos_filter of 0 gives the upper-case form.
  line += s.pos_filter == 0 ? "| PFL" : "| pfl";
  line += ListingItem();
  line += On(s.hf_band) ? "| HF  " : "| VHF ";
  line += On(s.fade_on) ? "|FADE" : "|fade";
  line += "| VIA " + base::Fit(s.unproto_path, 24);
  return line;
}

// Unlike the controls row, this one holds numbers of varying length, so the items after them may
// shift; ShowStatusLines fits the result to the row width.
std::string SettingsLineText() {
  const auto& s = station;
  std::string line = DeviceItem();
  line += On(s.screen_saver_on) ? "| SCRNSVR " : "| ScrnSvr ";
  line += "|" + Spaced(s.cw_speed) + "| P-rate" + Spaced(s.aux_interval) + "/" + Spaced(s.aux_xmit_period);
  line += On(s.dgps_on) ? "|DGPS" : "|dgps";
  line += "| MYA " + base::Fit(s.my_alias, 17);
  // The flag is for quiet, so the item is in lower case while quiet_on is set.
  line += On(s.quiet_on) ? "| beeps " : "| BEEPS ";
  return line;
}

// The status rows are printed whole, 80 columns, so that no tail of an
// earlier text (the suspended-processing notice) stays beside them.
void ShowControlsLine() {
  // The row is counted from bottom_row, which leaves the last row free for prompts and notices.
  const int row = station.bottom_row - 1;
  PrintInRow(row, 1, base::Fit(ControlsLineText(), platform::Ega::kColumns));
  ui::FrameRow(row, kLightRed);
  Present();
}

void ShowStatusLines() {
  const int row = station.bottom_row - 2;
  PrintInRow(row, 1, base::Fit(SettingsLineText(), platform::Ega::kColumns));
  // ShowControlsLine prints and frames its own row, so the frame around both rows has to come
  // after it.
  ShowControlsLine();
  ui::FrameRows(row, row + 1, kLightRed);
  Present();
}

void ClearPromptRow() { ui::ClearFramedRow(ui::PromptRow()); }

// ---- Help box ----

void FillHelpItems() {
  auto& items = station.help_items;
  // The whole table is blanked first, since the loop below fills just items 1 to 36; item 0 stays
  // blank because position 0 means that the box is off.
  items.fill(std::string(16, ' '));
  for (std::size_t i = 0; i < kHelpLines.size(); ++i) items[i + 1] = base::Fit(kHelpLines[i], 16);
}

void ShowHelpBox(int k) {
  auto& s = station;
  // Position 0 is tested before the wrapping, so it turns the box off and does not count as out of
  // range.
  if (k == 0) {
    s.help_box_position = 0;
    map::UpdateCursor();
    return;
  }
  // Steps of three from item 1 reach 1, 4, 7 and so on to 31. Up from 1 gives -2 and wraps to 31;
  // Down from 31 gives 34 and wraps to 1. Stepping this way does not land on 0, which would close
  // the box.
  if (k < 0) k = 31;
  if (k > 33) k = 1;
  s.help_box_position = k;
  // The position is already stored at this point, but 32 and 33 draw nothing and leave the rows as
  // they were.
  if (k >= 32) return;
  for (int i = 0; i < 3; ++i) PrintAt(1 + i, 1, base::Fit(s.help_items[k + i], 16));
  // The frame encloses 16 columns of 8 pixels by three rows, the same width to which the items
  // were fitted.
  host().ega.Box(0, 0, 16 * 8, 3 * s.row_height, kLightRed);
  Present();
}

bool HelpBoxKey(int scan_code) {
  auto& s = station;
  // With the box off, the arrow keys are left to the caller.
  if (s.help_box_position == 0) return false;
  if (scan_code == platform::scan::kUp || scan_code == platform::scan::kDown) {
    ShowHelpBox(s.help_box_position + (scan_code == platform::scan::kUp ? -3 : 3));
    return true;
  }
  // Turning the box off does not take the key: false is returned, so the caller still carries out
  // its usual action. F1 leaves the box on and is passed on too.
  if (scan_code != platform::scan::kF1) s.help_box_position = 0;
  return false;
}

// ---- Help menu and pages ----

void HelpMenu() {
  // An answer that matches no topic runs through the whole chain and just has the bottom row
  // blanked.
  const std::string answer = ui::MenuPrompt("HELPs:  AEA Digi Files Help Info NEW On-screen Symbols");
  if (answer == "A") {
    link::ShowAeaNotes();
  } else if (answer == "D") {
    DigiHelp();
    // DigiHelp cleared the page, and this puts back the row that shows the unproto path its advice
    // is about.
    ShowControlsLine();
  } else if (answer == "F") {
    ReadmeViewer();
  } else if (answer == "H") {
    HelpPage();
  } else if (answer == "I") {
    InfoPages();
  } else if (answer == "N") {
    SimplifiedHelp();
  } else if (answer == "O") {
    OnScreenHelp();
  } else if (answer == "S") {
    map::SymbolOrderPage();
  }
  // Removes what the prompt or the chosen page left on the bottom row.
  PrintInRow(station.bottom_row, 1, kBlankRow);
  Present();
}

void HelpPage() {
  TitledPage("HELP", 1, 3, std::string(" HELP vr ") + base::kVersion + " ");
  auto& ega = host().ega;
  // TitledPage leaves white on black behind, so the colours of the band are set again for the
  // figures at its right end.
  ega.SetTextColour(kBlack, kYellow);
  PrintAt(1, 52, MemoryFigures());
  ega.SetTextColour(kWhite, kBlack);
  PrintLines(3, {" DISPLAY SCREENS:    OTHER COMMANDS:       SPECIAL FUNCTIONS:",
                 " A - ALL BCNS        G - Goto TRACK        TAB - Shows CONTROLS and SETUP",
                 " B - BULLETINS       J - Just one symbol   ",
                 " D - Digi's used     N - Next WX stn       F1  - HELP menu (or ?) ",
                 " H - HEARD log       Q - Quit              F7  - Toggle VGA/EGA mode",
                 " L - LATEST Bcns     U - Unproto via digi  F9  - Center Map on all stations",
                 " P - POSITIONS       V - View all packets  ",
                 " R - READ traffic    X - XMT all pkts      DX cluster mode in CONTROLS menu",
                 " MAJOR MENUS:        MSG TRAFFIC CMDS:     ALTERNATE KEYS:      ",
                 " C - CONTROLS        E - Erase TO          alt-A ALL DX call areas",
                 " F - FILES           K - Kill FROM         alt-B Alter BEACON text",
                 " I - INPUT POS/DF    S - Send              alt-S SETUP and CONFIG save",
                 " M - MAP FUNCTIONS   T - Traffic display   alt-T TELEMETRY PAGE",
                 " O - OPERATIONS          (also Xmts tfc)   ",
                 " W - WEATHER CMDS        (if already on)   ",
                 " SpaceBar # or * - Display MAP (#/* will display only OBJ's marked on P-List) ",
                 " White Arrows    - Move cursor (shift moves 5 times faster)    ",
                 " Home            - Home screen to cursor.   ESC - Escape cursor to center     ",
                 " PgDn/Up  (ctrl) - ZOOM in/out (ctrl zooms by factor of 8)     ",
                 " End (or 1,3...9)- Draw Map in Ur configFile or saved in keys 1,3,5,7 and 9 ",
                 " ENTER or (+/-)  - Hook/Unhook (select) station. (+/- cycle through all objects)"});
  HelpWithFrames();
  // In DX mode these texts are printed over the finished page. The first two must be at least as
  // long as the entries they replace, because nothing is erased first; the third goes into a blank
  // place of the last column group.
  if (On(station.dx_mode)) {
    PrintAt(4, 2, "A - ALL DX spots");
    PrintAt(6, 2, "D - DX Message List");
    PrintAt(16, 44, "alt-F Filter DX spots");
  }
  Present();
}

void SimplifiedHelp() {
  TitledPage("HELPNEW", 2, 3, " SIMPLIFIED HELP FOR NEW USERS ");
  PrintLines(4, {" The screens of ZOLT show either the ZOLT maps or the information gathered",
                 " from all the packets heard.  Each letter key below shows one of them;",
                 " the SPACE bar always brings the map back.", "",
                 "     L - LATEST Beacons     D - DIGI's used     R - READ TRAFFIC",
                 "     P - POSITIONS list     H - HEARD log       V - VIEW all packets",
                 "     B - BULLETINS          A - ALL BEACONS     alt-T TELEMETRY Page", "",
                 "     S - SEND traffic       K - KILL traffic    E - ERASE outgoing lines       ", "",
                 "     C - CONTROLS           F - FILES           I - INPUT POSITIONS",
                 "     M - MAP FUNCTIONS      O - OPERATIONS      W - WEATHER Functions",
                 "     F1- HELP MENU !!!      alt-S SETUP menu", "",
                 " This screen will NOT show again, unless you select NEW on the F1-HELP menu."});
  // The text ends at row 18, so the frame closes one row below it.
  ui::FrameRows(2, 19, kWhite);
  PrintAt(25, 1, " Hit any key to continue...");
  Present();
  ui::KeyWait();
}

namespace {

// The network links from `row` on: each one's state, the KISS frame counts,
// the feed server's last note.
void ShowLinkStates(int row) {
  // Links without a state text take no row, so the lines that do appear stand close together. At
  // most five rows are used: from row 15 that is 15 to 19, just above the row 20 that InfoPages
  // gives to ShowTodaysForms.
  const auto& s = station;
  for (const std::string* state : {&s.tnc_link_state, &s.gps_link_state, &s.feed_link_state})
    if (!state->empty()) PrintInRow(row++, 1, " " + *state);
  if (link::IsKissLink(s.tnc_port))
    PrintInRow(row++, 1, " KISS frames heard" + base::Str(s.kiss_frames_heard) + ", dropped as malformed" +
                             base::Str(s.kiss_frames_dropped));
  if (!s.feed_status.empty()) PrintInRow(row, 1, " " + s.feed_status);
}

// The today's-forms setting and, when the own path holds what today's
// digipeaters do not repeat, what is wrong with it.
void ShowTodaysForms(int row) {
  const auto& s = station;
  PrintInRow(row, 1, std::string(" Today's forms ") + (On(s.todays_forms) ? "ON" : "OFF") +
                         " (SETUP Forms).  Own path via " + s.unproto_path);
  // The note takes the row below the setting, and an empty note prints nothing; a caller must keep
  // two rows free.
  const std::string note = link::PathNote(s.unproto_path);
  if (!note.empty()) PrintInRow(row + 1, 1, " Path: " + note);
}

}  // namespace

void InfoPages() {
  TitledPage("INFO1", 1, 3, " INFO page 1... ");
  auto& ega = host().ega;
  ega.SetTextColour(kBlack, kYellow);
  PrintAt(1, 52, MemoryFigures());
  ega.SetTextColour(kWhite, kBlack);
  PrintLines(3, {" Set the TNC and this program to the same baud rate (9600 unless you chose",
                 " another in the set-up).  The documentation files are in the README folder",
                 " and can be read with F1 and FILES.", "",
                 " ZOLT monitors every packet the TNC hears and keeps the stations, objects,",
                 " messages and weather reports it finds in its lists and on its maps.", "",
                 " To add an object, move the map cursor onto its place and use INPUT-ADD.",
                 " Logging (control loG) writes the beacons and positions to disk.", "",
                 " All times are day-hour-minute groups DDHHMM: 141305 is the 14th, 13:05."});
  ShowLinkStates(15);
  ShowTodaysForms(20);
  PrintAt(25, 1, "Hit any key for PAGE 2... ");
  Present();
  // The first page stays up until a key comes, because the next TitledPage clears it.
  ui::KeyWait();
  TitledPage("INFO2", 1, 3, " INFO Page 2. ");
  PrintLines(3, {" The ALL list holds every beacon at the time it was first heard; the LATEST",
                 " list holds the latest packet of each station.", "",
                 " Objects on the map: white automatic, purple manual, yellow your own,",
                 " blue weather, cyan dead-reckoned, gray old.", "",
                 " Dead reckoning moves a moving station on along its course and speed until",
                 " its next report.  Weather, DF and DX displays have their own menus.", "",
                 " The J key shows just one type of symbol.  V shows the raw packets as they",
                 " are heard, R reads the message traffic."});
  PrintAt(25, 1, " Hit any key to continue...");
  Present();
  ui::KeyWait();
}

namespace {

// The opening advice for a station that sends today's forms: its path is
// the one today's digipeaters repeat, not the RELAY of the classic network.
void TodaysDigiAdvice() {
  PrintLines(2, {" UNPROTO DIGIPEATER CONSIDERATIONS:", "",
                 " A new ZOLT station sends its packets via WIDE1-1,WIDE2-1: a fill-in",
                 " digipeater near you repeats the first hop and a wide-area digipeater the",
                 " second.  Today's digipeaters no longer repeat RELAY, or WIDE and TRACE",
                 " without a hop count; the INFO page says when your path holds one.", "",
                 " Two hops reach far enough almost everywhere; each more hop loads the whole",
                 " channel.  Watch the DIGIPEATERS screen (D) to learn which digipeaters",
                 " carry your area's traffic, and then choose your own best path: the",
                 " shortest path that reaches the stations you want to reach.", ""});
}

// The opening advice of the classic network, where new stations go via RELAY.
void ClassicDigiAdvice() {
  PrintLines(2, {" UNPROTO DIGIPEATER CONSIDERATIONS:", "",
                 " Every ZOLT station answers to the alias RELAY by default, and a new user",
                 " sends his packets via RELAY.  Any station within range of a RELAY will",
                 " then repeat them once, so that a new station is heard by its neighbours",
                 " before it knows anything of the network around it.", "",
                 " Where permanent WIDE digipeaters cover an area, paths via WIDE reach much",
                 " further than RELAY.  Watch the DIGIPEATERS screen (D) to learn which",
                 " digipeaters carry your area's traffic, and then choose your own best path:",
                 " the shortest path that reaches the stations you want to reach.", ""});
}

}  // namespace

void DigiHelp() {
  // Both opening texts are exactly twelve lines long and fill rows 2 to 13, so that the advice on
  // nets can start at row 14 in each case. A change to one of them must keep that length.
  ClearTextPage();
  station.screen_name = "VIA";
  if (link::TodaysFormsOn()) {
    TodaysDigiAdvice();
  } else {
    ClassicDigiAdvice();
  }
  // HF is tested first, so its advice takes the place of either text about nets, while the opening
  // advice above still follows the setting of today's forms.
  if (On(station.hf_band)) {
    PrintLines(14, {" On HF the default alias is ECHO.  Digipeating on HF is for the skip zone:",
                    " a path via a distant station reaches those too near to hear you direct.",
                    " In a crisis, agree on one path for everyone and keep it short."});
  } else if (link::TodaysFormsOn()) {
    PrintLines(14, {" A new net without digipeaters starts with a path via the callsign of the",
                    " one station that hears everyone.  Mobile stations keep WIDE1-1,WIDE2-1",
                    " so that any digipeater that hears them repeats them."});
  } else {
    PrintLines(14, {" A new net starts with paths of CALL,RELAY and RELAY,CALL through the one",
                    " station that hears everyone.  Give fixed digipeaters good aliases, and",
                    " send mobile stations via WIDE so that any WIDE that hears them repeats."});
  }
  PrintLines(18, {" The OPS-DIGI command keeps up to 13 paths, each selected by one key."});
  ui::FrameRows(1, 19, kYellow);
  Present();
}

void UnprotoKey() {
  // The page clears the screen, so the path has to be shown after it.
  DigiHelp();
  link::ShowPath();
}

std::string ReadmeFileName(std::string_view answer) {
  std::string name = base::Upper(answer);
  // A dot counts as the start of an extension only within the last five characters. "map.doc" is
  // searched from its third character and stays "MAP.DOC"; "a.longer" is searched from its fourth,
  // past the dot, and becomes "A.LONGER.TXT".
  const std::size_t from = name.size() >= 5 ? name.size() - 5 : 0;  // 1-based position length - 4
  if (name.find('.', from) == std::string::npos) name += ".TXT";
  return name;
}

void ReadmeViewer() {
  ShowReadmeDirectory();
  Present();
  const std::string answer = std::string(base::Trim(base::Upper(ui::Ask("Enter filename (or END)"))));
  // A blank answer leaves the viewer like END does, with the directory still on the screen.
  if (answer.empty() || answer == "END") return;
  if (!host().dir) return;
  platform::TextFile file;
  // Cleared before the open, so that an older error is not mixed up with the result of this one.
  station.error_code = 0;
  const std::string name = "README\\" + ReadmeFileName(answer);
  // The error handler's notice names the file asked for.
  base::SetCurrentFile(name);
  const int error_number = file.Open(*host().dir, name, platform::FileMode::kInput);
  if (error_number != 0) {
    base::HandleError(error_number);
    station.error_code = 0;
    return;
  }
  PageThrough(file);
  file.Close();
  // PageThrough leaves its key instructions on the bottom row; they no longer apply once the file
  // is closed.
  PrintInRow(station.bottom_row, 1, kBlankRow);
  Present();
}

// ---- VIEW and the resumed notice ----

void ViewScreen(bool from_view_key) {
  auto& s = station;
  ui::BoxedNotice(s.bottom_row, kLightRed,
                   " VIEW MODE!  Colors show results of ZOLT parsing.  CANCEL WITH ANY OTHER SCREEN.");
  if (from_view_key) {
    ui::BoxedNotice(s.bottom_row - 1, kLightRed, " *** LAST 12 packets in VIEW BUFFER:");
    // The slot due to be written next holds the oldest packet, so the listing starts there and
    // wraps. With next at 5, row 1 shows slot 5 and the last row shows slot 4. The clamp keeps a
    // bad stored value inside the ring.
    const int next = std::clamp(static_cast<int>(std::lround(s.view_ring_next)), 0, base::kViewRingSlots - 1);
    for (int i = 0; i < base::kViewRingSlots; ++i) {
      const std::string& line = s.view_ring[(next + i) % base::kViewRingSlots];
      // One blank and at most 79 characters make a full row, which also covers whatever stood
      // there.
      PrintInRow(1 + i, 1, base::Fit(" " + line.substr(0, 79), 80));
    }
  }
  Present();
}

void ResumedNotice() {
  // The status rows go with this clear and are not drawn again here.
  host().ega.Cls();
  PrintAt(1, 1, "ZOLT HAS RESUMED PROCESSING...");
  PrintAt(station.bottom_row - 2, 1, "Enter next ZOLT command...");
  Present();
}

}  // namespace zolt::screens
