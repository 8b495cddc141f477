// Map list and map files; see map_files.h.
//
// Both readers take what a file gives as far as it goes: a missing line
// reads as 0, a text that is no number reads as 0, a value too large for its
// field is cut to the field, and nothing past a slot's capacity is stored.
#include "map/map_files.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/number.h"
#include "base/record.h"
#include "base/state.h"
#include "map/projection.h"
#include "map/range_plots.h"
#include "platform/files.h"
#include "platform/host.h"
#include "ui/prompt.h"

#if __has_include("map/plot.h")
#include "map/plot.h"
#define ZOLT_HAVE_PLOT 1
#endif
#if __has_include("map/symbols.h")
#include "map/symbols.h"
#endif

namespace zolt::map {
namespace {

using base::State;
using platform::host;
using MapSlot = State::MapSlot;
using namespace platform::colour;

constexpr int kMaxListEntries = 170;
constexpr float kMinRange = 0.125f;
constexpr float kMaxRange = 8192;

// A number read from a file as a single: NaN reads 0, and magnitudes are
// kept well inside the float range so that products of them stay finite.
float FileNumber(std::string_view text) {
  const double v = base::Val(text);
  if (std::isnan(v)) return 0;
  constexpr double kLimit = 1e30;
  return static_cast<float>(std::fmax(-kLimit, std::fmin(kLimit, v)));
}

int16_t ToInt16(float v) {
  const double r = std::nearbyint(static_cast<double>(v));
  return static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, r)));
}

// The first comma-separated field of a line and the rest after its comma.
std::string_view FirstField(std::string_view line) { return line.substr(0, line.find(',')); }
std::string_view AfterFirstComma(std::string_view line) {
  const size_t comma = line.find(',');
  return comma == std::string_view::npos ? std::string_view{} : line.substr(comma + 1);
}

// Numbers of a map file's vector section as a stream: separated by commas,
// blanks or line ends, with the rest of the current line skippable.
class NumberStream {
 public:
  explicit NumberStream(platform::TextFile& file) : file_(file) {}

  // Whether another number can be read.
  bool HasData() {
    SkipSeparators();
    return pos_ < line_.size();
  }
  float Next() {
    SkipSeparators();
    const size_t start = pos_;
    while (pos_ < line_.size() && !IsSeparator(line_[pos_])) ++pos_;
    return FileNumber(std::string_view(line_).substr(start, pos_ - start));
  }
  void SkipRestOfLine() { pos_ = line_.size(); }

 private:
  static bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t'; }
  void SkipSeparators() {
    for (;;) {
      while (pos_ < line_.size() && IsSeparator(line_[pos_])) ++pos_;
      if (pos_ < line_.size() || file_.Eof()) return;
      if (file_.ReadLine(line_) != 0) {
        line_.clear();
        return;
      }
      pos_ = 0;
    }
  }

  platform::TextFile& file_;
  std::string line_;
  size_t pos_ = 0;
};

// The next line of a file; "" once the file has ended.
std::string NextLine(platform::TextFile& file) {
  std::string line;
  if (file.Eof() || file.ReadLine(line) != 0) return {};
  return line;
}

// ---- Map list ----

using platform::PrintAt;

int RowAtFraction(float fraction) { return static_cast<int>(std::lround(fraction * station.bottom_row)); }

// A list entry line: name, latitude, longitude, range, comment.
State::MapEntry ParseEntry(std::string_view line) {
  State::MapEntry entry;
  std::string_view rest = line;
  auto next_field = [&rest]() {
    const std::string_view field = FirstField(rest);
    rest = AfterFirstComma(rest);
    return field;
  };
  entry.name.Assign(base::Trim(next_field()));
  entry.latitude = FileNumber(next_field());
  entry.longitude = FileNumber(next_field());
  entry.range = FileNumber(next_field());
  return entry;
}

void ShowTooManyMaps() {
  host().ega.Cls();
  PrintAt(RowAtFraction(0.48f), 25, "Too many MAPS in MAPLIST.map file");
  PrintAt(RowAtFraction(0.56f), 16, "Remove mapnames for maps you dont need from the file.");
  host().driver->Present();
  host().driver->Sleep(4);
}

// The largest power of two not above the range (log2 is exact for powers of
// two, so 64 stays 64). Ranges that are no positive number are left for the
// clamp of ShowMap.
float PowerOfTwoBelow(float range) {
  if (!(range > 0) || std::isinf(range)) return range;
  return static_cast<float>(std::exp2(std::floor(std::log2(static_cast<double>(range)))));
}

// ---- Map files ----

std::string Rtrimmed(std::string_view text) { return std::string(base::RTrim(text)); }

// Stops storing at a slot's capacity with a notice; the rest of the file is
// still read, so the labels after too many vectors load.
void CapacityNotice(std::string_view what) {
  ui::BoxedNotice(station.bottom_row, kLightRed,
              " Map file has more than " + std::string(what) + ": the rest is left out ");
  host().driver->Present();
  host().driver->Sleep(1);
}

void ReadHeader(platform::TextFile& file, MapSlot& slot) {
  slot.origin_lat = FileNumber(FirstField(NextLine(file)));
  slot.origin_long = FileNumber(FirstField(NextLine(file)));
  slot.units_per_degree = FileNumber(FirstField(NextLine(file)));
  for (int i = 0; i < 3; ++i) NextLine(file);
  slot.seventh_value = FileNumber(FirstField(NextLine(file)));
  NextLine(file);
}

// Vector records from 1 until the end of the file or the segment header whose
// second number is -1; returns the point count.
int ReadVectors(platform::TextFile& file, MapSlot& slot) {
  NumberStream numbers(file);
  const float vertical = VerticalFactor();
  int n = 0;
  bool full = false;
  while (numbers.HasData()) {
    const int16_t x = ToInt16(numbers.Next());
    const float y = numbers.Next();
    const bool header = x == 0 && numbers.HasData();
    const float colour = header ? numbers.Next() : 0;
    if (n < State::kMapRecordBound) {
      ++n;
      slot.x[n] = x;
      slot.y[n] = header ? ToInt16(colour) : ToInt16(y * vertical);
    } else if (!full) {
      full = true;
      CapacityNotice("3000 vector records");
    }
    if (header) {
      numbers.SkipRestOfLine();
      if (y == -1) break;
    }
  }
  return n;
}

int ReadLabels(platform::TextFile& file, MapSlot& slot) {
  int k = 0;
  while (!file.Eof()) {
    const std::string line = NextLine(file);
    if (base::Trim(line).empty()) continue;
    if (k == State::kMapLabelBound) {
      CapacityNotice("99 labels");
      break;
    }
    ++k;
    const State::MapEntry fields = ParseEntry(line);
    slot.label_text[k] = fields.name;
    slot.label_lat[k] = fields.latitude;
    slot.label_long[k] = fields.longitude;
    slot.label_range[k] = fields.range;
  }
  return k;
}

// The slot the next load goes to: the next unused one, or, once all four
// have been used, the one redrawn least often since the last choice.
void ChooseNextSlot() {
  State& s = station;
  if (s.next_slot <= State::kMapSlotCount - 1) return;
  float fewest = 9999;
  for (int i = 0; i < State::kMapSlotCount; ++i) {
    if (s.map_slots[i].use_count < fewest) {
      fewest = s.map_slots[i].use_count;
      s.next_slot = static_cast<float>(i);
    }
  }
  if (s.next_slot > State::kMapSlotCount - 1) s.next_slot = 0;
  for (auto& slot : s.map_slots) slot.use_count = 1;
}

int SlotIndex(float value) {
  const int i = static_cast<int>(value);
  return i >= 0 && i < State::kMapSlotCount ? i : 0;
}

int EntryIndex(float value) {
  if (!(value >= 0 && value <= kMaxListEntries)) return 0;
  return static_cast<int>(value);
}

[[noreturn]] void StopProgram(std::string_view message) {
  host().ega.Cls();
  PrintAt(1, 1, message);
  host().driver->Present();
  throw base::ProgramEnd{1, std::string(message)};
}

void ClampViewRange() {
  float& range = station.view_range;
  if (std::isnan(range)) range = kMaxRange;
  range = std::fmax(kMinRange, std::fmin(kMaxRange, range));
}

}  // namespace

std::string ResolveMapName(std::string_view name, std::string_view directory) {
  if ((name.size() > 1 && name[1] == ':') || (!name.empty() && (name[0] == '\\' || name[0] == '.'))) {
    return std::string(name);
  }
  return std::string(directory) + "\\" + std::string(name);
}

// The stations are plotted by the station plotter when the program has it.
void PlotAllStations() {
#ifdef ZOLT_HAVE_PLOT
  const int count = static_cast<int>(std::fmin(station.posit_count, base::kPositCapacity));
  for (int i = 0; i <= count; ++i) PlotListedStation(i);
#endif
}

std::string MapEntryName(int index) {
  if (index < 0 || index > kMaxListEntries) return {};
  return Rtrimmed(station.map_list[index].name.view());
}

void LoadMapList() {
  State& s = station;
  platform::TextFile file;
  // 1. The list file.
  if (file.Open(*host().dir, s.map_list_name, platform::FileMode::kInput) != 0) {
    const bool centre_set = std::lround(s.view_lat) != 0 || std::lround(s.view_long) != 0;
    if (!centre_set) StopProgram("Can't run without " + s.map_list_name + " file!");
    host().ega.Cls();
    PrintAt(1, 1, "FILE NOT FOUND");
    s.map_list_name = "MAPLIST.ZOL";
    return;
  }
  // 2. The default view.
  base::ViewKey& list_view = s.view_keys[1];
  list_view.lat = FileNumber(FirstField(NextLine(file)));
  list_view.lon = FileNumber(FirstField(NextLine(file)));
  list_view.range = FileNumber(FirstField(NextLine(file)));
  // 3. Line 4: an ignored value and perhaps a new SSID symbol table.
  std::string rest(AfterFirstComma(NextLine(file)));
  if (rest.size() == 24 && rest.starts_with("!ZOLT1<")) s.ssid_symbol_table = rest.substr(7, 17);
  // 4. Free text up to the BEGIN line.
  while (rest != "* BEGIN *" && !file.Eof()) rest = NextLine(file);
  // 5. The entries; names starting "*" are left out without using an index.
  int index = 1;
  if (rest == "* BEGIN *") {
    s.map_count = 0;
    while (!file.Eof() && index <= kMaxListEntries) {
      const std::string line = NextLine(file);
      if (base::Trim(line).empty()) continue;
      State::MapEntry entry = ParseEntry(line);
      if (entry.name.At(1) == '*') continue;
      s.map_list[index] = entry;
      s.map_count = static_cast<float>(index);
      ++index;
    }
  }
  // 6. The warning for a list at its limit.
  file.Close();
  if (index >= 169) ShowTooManyMaps();
  // 7-8. The list's view, its range a power of two.
  if (base::On(s.use_list_default)) {
    s.view_long = list_view.lon;
    s.view_lat = list_view.lat;
    s.view_range = list_view.range;
    s.cursor_lat = s.view_lat;
    s.cursor_long = s.view_long;
  }
  s.view_range = PowerOfTwoBelow(s.view_range);
  // 9.
  ChooseMap();
}

void ChangeMapList() {
  State& s = station;
  const std::string answer = ui::Ask("Current MAPLIST is " + s.map_list_name + ".  Enter another extension");
  if (answer.empty() || answer.size() > 3) return;
  base::Record<11> name(s.map_list_name);
  name.Put(9, 3, base::Upper(answer));
  s.map_list_name = std::string(name.view()) + s.map_list_name.substr(std::min<size_t>(11, s.map_list_name.size()));
  s.use_list_default = base::kTrue;
  LoadMapList();
}

void ChooseMap() {
  State& s = station;
  // 1.
  s.current_map = 1;
  s.screen_name = "MAP";
  s.cos_view_lat = std::cos(s.view_lat / 57.296f);
  // 2. The last entry in list order that holds the whole view.
  if (s.locked_slot == -1) {
    const int count = EntryIndex(s.map_count);
    for (int i = 1; i <= count; ++i) {
      const State::MapEntry& e = s.map_list[i];
      const bool fits = std::fabs(s.view_long - e.longitude) * 60 * s.cos_view_lat + s.view_range < e.range &&
                        std::fabs(s.view_lat - e.latitude) * 60 + s.view_range < e.range;
      if (!fits) continue;
      s.alt_map = s.current_map;
      s.current_map = static_cast<float>(i);
    }
  }
  // 3.
  ShowMap();
}

void ShowMap() {
  State& s = station;
  // 1. A slot that holds the map, else load it.
  const base::Record<12>& wanted = s.map_list[EntryIndex(s.current_map)].name;
  bool held = false;
  for (int i = 0; i < State::kMapSlotCount; ++i) {
    const std::string& loaded = s.map_slots[i].loaded_name;
    if (!loaded.empty() && base::Record<12>(loaded) == wanted) {
      s.current_slot = static_cast<float>(i);
      held = true;
    }
  }
  if (!held) LoadMap();
  // 2.
  if (!base::On(s.map_ever_loaded)) StopProgram("Can't find MAPS!  Did you use PKUNZIP -d when you installed ZOLT???");
  // 3.
  ClampViewRange();
  // 4. The picture, the cursor, the stations and the notes over them.
  Redraw();
  if (base::On(s.df_plot_on)) DrawDfSignalDiscs();
  s.cursor_lat = s.view_lat;
  s.cursor_long = s.view_long;
  UpdateCursor();
  PlotAllStations();
  if (s.hooked_index >= 0) ShowHookAfterRedraw();
  if (base::On(s.own_pos_unset)) ShowFirstUseGuidance();
#if __has_include("map/symbols.h")
  if (base::On(s.one_symbol_on)) JustOneSymbolBanner();
#endif
  host().driver->Present();
}

void LoadMap() {
  State& s = station;
  // 1.
  ChooseNextSlot();
  const int slot_index = SlotIndex(s.next_slot);
  const std::string name = MapEntryName(EntryIndex(s.current_map));
  // 2.
  ui::BoxedNotice(s.bottom_row, kLightRed,
              "   ******   LOADING  NEW  MAP  (" + name + ")  INTO  ON-LINE  MEMORY   ******   ");
  host().driver->Present();
  // 3.
  const std::string path = ResolveMapName(name, "MAPS");
  platform::TextFile file;
  base::SetCurrentFile(path);
  s.error_code = 0;
  // An entry without a name (an empty list) has no file to open.
  const auto open = [&] {
    return name.empty() ? platform::file_error::kNotFound : file.Open(*host().dir, path, platform::FileMode::kInput);
  };
  if (base::Trapped(open) != 0) {
    s.current_slot = 0;
    host().driver->Sleep(1);
    ui::ClearFramedRow(s.bottom_row);
    return;
  }
  // 4-6. A fresh slot: nothing of the map it held before stays.
  s.map_ever_loaded = base::kTrue;
  MapSlot& slot = s.map_slots[slot_index];
  const float use_count = slot.use_count;
  slot = MapSlot{};
  slot.use_count = use_count;
  ReadHeader(file, slot);
  slot.point_count = static_cast<float>(ReadVectors(file, slot));
  slot.label_count = static_cast<float>(ReadLabels(file, slot));
  // 7. The notice goes: an overlay draws its decorations on this row.
  file.Close();
  ui::ClearFramedRow(s.bottom_row);
  slot.loaded_name = std::string(s.map_list[EntryIndex(s.current_map)].name.view());
  s.current_slot = static_cast<float>(slot_index);
  s.next_slot = static_cast<float>(slot_index + 1);
}

}  // namespace zolt::map
