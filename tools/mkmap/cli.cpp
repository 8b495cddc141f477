// Argument parsing and file handling for zolt-mkmap. Every failure (a missing
// file, bad JSON, an unknown option) ends the command with a message naming
// the file and the problem, and exit status 1; nothing is written then.
#include "cli.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "base/number.h"
#include "geonames.h"
#include "mapfile.h"
#include "mapmaker.h"

namespace zolt::mkmap {

namespace {

// A plain pointer to text, so joining it to another literal needs a std::string on one side, as
// the messages in MapCommand and ListCommand have. An option added to ParseLayer or to either
// command has to be written here by hand too; nothing ties the two together.
constexpr const char* kUsage =
    "usage:\n"
    "  zolt-mkmap map --out FILE.MAP [--title TEXT] [--centre LAT,LON --range MILES]\n"
    "                 [--margin MILES] [--land-borders FILE[@OBJECT]] [--max-records N] --layer LAYER...\n"
    "  zolt-mkmap list --out MAPLIST.ZOL --view LAT,LON,RANGE MAPDIR\n"
    "A LAYER is FILE[@OBJECT] followed by comma-separated options:\n"
    "  class=water|border|county|road  or colour=N (1..15)\n"
    "  arcs=all|inner|outer   select=KEY=V1|V2  select=KEY^PREFIX1|PREFIX2  exclude=KEY=V1|V2\n"
    "  label=PROPERTY  labelrange=MILES  labelmin=MILES  labelfrom=MILES  minpop=N  part=I/N\n"
    "  within  within=largest\n"
    "  fit  nodraw  splitborders  weight=W  reach=MILES  priority=N\n"
    "FILE is GeoJSON, TopoJSON (FILE@OBJECT) or a GeoNames table of places (tab-separated).\n"
    "Angles: 40.5N or 40.5 (north), 83.2W or -83.2 (a plain number is degrees east).\n";

// 512 MiB, that is 536,870,912 bytes, which still fits the 32-bit unsigned arithmetic of the
// product. The type is the one file_size returns, so the comparison in ReadFile needs no cast.
constexpr std::uintmax_t kMaxInputBytes = 512u * 1024u * 1024u;

// Loads a whole file into memory, which is why the size is checked before the file is opened.
// `text` is set on success alone; on failure `error` holds a message that starts with the path,
// ready for Fail.
bool ReadFile(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  // The overload with an error code reports a missing file or a folder through `ec` instead of
  // throwing, so it becomes an ordinary message.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path + ": cannot read (" + ec.message() + ")";
    return false;
  }
  if (size > kMaxInputBytes) {
    error = path + ": too large for a map source";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  std::ostringstream buffer;
  // For an empty file this inserts nothing and sets the fail bit of `buffer`, not of `in`. The
  // result is then an empty text and true, and it is left to the parsers to judge an empty
  // document.
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// Replaces the file at `path`. Both commands call it last, when the full text is ready, so an
// earlier failure leaves an existing output file as it was.
bool WriteFile(const std::string& path, const std::string& text, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << text;
  // Closing by hand flushes the buffered rest while the stream state can still be tested. Left to
  // the destructor, a full disk at that point would go unnoticed and the command would report
  // success.
  if (out) out.close();
  if (!out) {
    error = path + ": cannot write";
    return false;
  }
  return true;
}

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. The
// result therefore has at least one element, which ParseLayer relies on when it takes parts[0]
// unchecked.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == sep) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// The whole text must be a number: "12" and "1e3" pass, while "12mi", "inf", "nan" and a value too
// large for a double are refused. `out` may be overwritten even when the result is false, so
// callers must not use it then.
bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// "40.5N", "40.5S", "83.2W", "83.2E" or a signed number (north, east).
bool ParseAngle(std::string text, bool latitude, double& out) {
  // The letter and a minus sign both count: "83.2W" loses its W and becomes -83.2, and "-83.2W"
  // would come out as +83.2. Small letters work as well.
  double sign = 1;
  if (!text.empty()) {
    const char h = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    if (h == 'N' || h == 'S' || h == 'E' || h == 'W') {
      // A letter of the wrong axis is refused, so LAT,LON given in the wrong order with letters is
      // caught here instead of placing the map elsewhere.
      if ((h == 'N' || h == 'S') != latitude) return false;
      sign = (h == 'S' || h == 'W') ? -1 : 1;
      text.pop_back();
    }
  }
  if (!ParseNumber(text, out)) return false;
  out *= sign;
  // Longitudes may run to 360 either way, so 276.8 is accepted as it stands; it is not brought
  // back to -83.2 here.
  return latitude ? std::fabs(out) <= 90 : std::fabs(out) <= 360;
}

// Parsed documents, each read once however many layers use it: GeoJSON and
// TopoJSON documents, and GeoNames tables (told apart by their first line).
class Sources {
 public:
  // Splits FILE@OBJECT at the last '@', then looks for the path among the tables, then among the
  // documents, and reads the file when neither has it. Two layers using the same file with
  // different objects thus share one parsed document, and the object is picked out anew on each
  // call.
  bool Features(const std::string& spec_path, std::vector<Feature>& out, std::string& error) {
    std::string path = spec_path, object;
    if (const std::size_t at = spec_path.rfind('@'); at != std::string::npos) {
      path = spec_path.substr(0, at);
      object = spec_path.substr(at + 1);
    }
    // Tables must be looked up before docs_: a table has no entry there, and the miss would read
    // the file again.
    if (auto places = places_.find(path); places != places_.end())
      return Places(path, object, places->second, out, error);
    auto it = docs_.find(path);
    if (it == docs_.end()) {
      std::string text, parse_error;
      if (!ReadFile(path, text, error)) return false;
      // The test comes before the JSON parser, which would otherwise report a table of places as
      // invalid JSON.
      if (IsGeoNamesText(text)) {
        std::vector<Feature> features;
        if (!ReadGeoNames(text, features, parse_error)) {
          error = path + ": not a usable GeoNames table: " + parse_error;
          return false;
        }
        return Places(path, object, places_.emplace(path, std::move(features)).first->second, out, error);
      }
      JsonValue doc;
      if (!ParseJson(text, doc, parse_error)) {
        error = path + ": not valid JSON: " + parse_error;
        return false;
      }
      // `it` was the end of the map until now; it has to point at the new entry before
      // ReadFeatures uses it below.
      it = docs_.emplace(path, std::move(doc)).first;
    }
    std::string read_error;
    if (!ReadFeatures(it->second, object, out, read_error)) {
      error = path + ": " + read_error;
      return false;
    }
    return true;
  }

 private:
  // Tables have no named parts, so FILE@OBJECT is an error here and not quietly ignored.
  static bool Places(const std::string& path, const std::string& object, const std::vector<Feature>& places,
                     std::vector<Feature>& out, std::string& error) {
    if (!object.empty()) {
      error = path + ": a GeoNames table has no objects (\"@" + object + "\")";
      return false;
    }
    // A copy on purpose: KeepSelected erases from the layer's own list, and the next layer using
    // this table needs the full one.
    out = places;
    return true;
  }
  // The key is the path as typed, without its object, so "a.json" and "./a.json" are read and held
  // separately.
  std::map<std::string, JsonValue> docs_;
  std::map<std::string, std::vector<Feature>> places_;
};

// A layer keeps only the features it selects (and, with minpop, only places
// of at least that population), so that a table of many thousand places
// costs each map only the few it uses.
void KeepSelected(Layer& layer, double min_population) {
  // True removes the feature. The selectors are tried first; then, if a minimum is set, a place
  // without a "population" property goes too, as its size is unknown. A minimum of 0 turns the
  // population test off. The layer's exclude list is not applied here.
  std::erase_if(layer.features, [&](const Feature& f) {
    if (!FeatureSelected(f, layer.select)) return true;
    if (min_population <= 0) return false;
    auto it = f.properties.find("population");
    return it == f.properties.end() || base::Val(it->second) < min_population;
  });
}

// Options are gathered first, and the file is read only once they have all been accepted, so their
// order does not matter and a mistyped one fails before a long read. On false, `layer` may be half
// filled and must be dropped.
bool ParseLayer(const std::string& text, Sources& sources, Layer& layer, std::string& error) {
  const std::vector<std::string> parts = Split(text, ',');
  layer.path = parts[0];
  double min_population = 0;
  int part_index = 1, part_count = 1;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string& opt = parts[i];
    const std::size_t eq = opt.find('=');
    // Cut at the first '=' alone, so a value may hold more of them. Without '=' the position is
    // npos and substr returns the whole option, which is how bare words such as "fit" become keys.
    const std::string key = opt.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : opt.substr(eq + 1);
    double number = 0;
    if (key == "class") {
      static const std::map<std::string, int> kClasses = {
          {"water", kWaterColour}, {"border", kBorderColour}, {"county", kCountyColour}, {"road", kRoadColour}};
      auto it = kClasses.find(value);
      if (it == kClasses.end()) {
        error = "layer " + layer.path + ": unknown class \"" + value + "\" (water, border, county or road)";
        return false;
      }
      layer.colour = it->second;
    } else if (key == "colour" || key == "color") {
      if (!ParseNumber(value, number) || number < 1 || number > 15 || number != std::floor(number)) {
        error = "layer " + layer.path + ": colour must be a whole number from 1 to 15";
        return false;
      }
      layer.colour = static_cast<int>(number);
    } else if (key == "arcs") {
      if (value == "all") layer.arcs = ArcChoice::kAll;
      else if (value == "inner") layer.arcs = ArcChoice::kInner;
      else if (value == "outer") layer.arcs = ArcChoice::kOuter;
      else {
        error = "layer " + layer.path + ": arcs must be all, inner or outer";
        return false;
      }
    } else if (key == "select" || key == "exclude") {
      Selector s;
      // Whichever of the two signs comes first decides the kind of match: "NAME^Lake|Fort" gives
      // the key NAME, prefix matching and two values. Position 0 would mean an empty key. Values
      // cannot hold a comma, since the layer text was already split at commas.
      std::size_t op = value.find_first_of("=^");
      if (op == std::string::npos || op == 0) {
        error = "layer " + layer.path + ": " + key + " needs KEY=VALUES or KEY^PREFIXES";
        return false;
      }
      // "select=id=39" reaches here as key "select", value "id=39".
      s.key = value.substr(0, op);
      s.prefix = value[op] == '^';
      s.values = Split(value.substr(op + 1), '|');
      (key == "select" ? layer.select : layer.exclude).push_back(s);
    } else if (key == "label") {
      if (value.empty()) {
        error = "layer " + layer.path + ": label needs a property name";
        return false;
      }
      layer.label_property = value;
    } else if (key == "labelrange") {
      if (!ParseNumber(value, number) || number <= 0) {
        error = "layer " + layer.path + ": labelrange must be a number of miles above 0";
        return false;
      }
      layer.label_range = static_cast<float>(number);
    } else if (key == "labelmin") {
      if (!ParseNumber(value, number) || number <= 0) {
        error = "layer " + layer.path + ": labelmin must be a number of miles above 0";
        return false;
      }
      layer.label_floor = static_cast<float>(number);
    } else if (key == "labelfrom") {
      if (!ParseNumber(value, number) || number <= 0) {
        error = "layer " + layer.path + ": labelfrom must be a number of miles above 0";
        return false;
      }
      layer.label_from = static_cast<float>(number);
    } else if (key == "within" && (eq == std::string::npos || value == "largest")) {
      // Other values, such as "within=all", miss this branch and end as an unknown option. When
      // the option is repeated the last one counts, so a later plain "within" takes "largest"
      // back.
      layer.within = true;
      layer.within_largest = value == "largest";
    } else if (key == "part") {
      const std::vector<std::string> of = Split(value, '/');
      double index = 0, count = 0;
      if (of.size() != 2 || !ParseNumber(of[0], index) || !ParseNumber(of[1], count) || count < 1 ||
          count > 99 || index < 1 || index > count || index != std::floor(index) ||
          count != std::floor(count)) {
        error = "layer " + layer.path + ": part must be I/N, whole numbers with 1 <= I <= N <= 99";
        return false;
      }
      part_index = static_cast<int>(index);
      part_count = static_cast<int>(count);
    } else if (key == "minpop") {
      if (!ParseNumber(value, number) || number < 0) {
        error = "layer " + layer.path + ": minpop must be a number of people, 0 or more";
        return false;
      }
      // Held in a local until the features are loaded, as the layer has none to filter yet.
      min_population = number;
    } else if (key == "weight") {
      if (!ParseNumber(value, number) || number <= 0) {
        error = "layer " + layer.path + ": weight must be a number above 0";
        return false;
      }
      layer.weight = number;
    } else if (key == "priority") {
      if (!ParseNumber(value, number) || number < 1 || number > 9 || number != std::floor(number)) {
        error = "layer " + layer.path + ": priority must be a whole number from 1 to 9";
        return false;
      }
      layer.priority = static_cast<int>(number);
    } else if (key == "reach") {
      if (!ParseNumber(value, number) || number < 0) {
        error = "layer " + layer.path + ": reach must be a number of miles, 0 or more";
        return false;
      }
      layer.reach_mi = number;
    } else if (key == "fit" && eq == std::string::npos) {
      layer.fit = true;
    } else if (key == "nodraw" && eq == std::string::npos) {
      layer.draw = false;
    } else if (key == "splitborders" && eq == std::string::npos) {
      layer.split_borders = true;
    } else {
      error = "layer " + layer.path + ": unknown option \"" + opt + "\"";
      return false;
    }
  }
  // layer.path keeps its "@OBJECT" ending, because Features splits the text itself and messages
  // then show the layer as it was typed.
  if (const std::size_t at = layer.path.rfind('@'); at != std::string::npos) layer.object = layer.path.substr(at + 1);
  if (!sources.Features(layer.path, layer.features, error)) return false;
  KeepSelected(layer, min_population);
  // Comes after KeepSelected so that the parts divide the features the layer really uses;
  // splitting first would spread them by what is later thrown away. The default 1/1 leaves the
  // list alone.
  if (part_count > 1) layer.features = PartOf(std::move(layer.features), part_index, part_count);
  return true;
}

int Fail(std::ostream& err, const std::string& message) {
  err << "zolt-mkmap: " << message << "\n";
  return 1;
}

// args[0] is the word "map", so the options start at 1. Checks that involve several options wait
// until the loop is over, which lets the options come in any order.
int MapCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  MapRequest request;
  std::string out_path;
  // Separate flags are needed because 0,0 is a valid centre and cannot stand for "not given".
  bool have_centre = false, have_range = false;
  // One instance for the whole command, so layers and --land-borders naming the same file share
  // one read.
  Sources sources;
  std::string error;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if (!has_value) return Fail(err, a + " needs a value\n" + kUsage);
    // Steps over the value as well, whatever it looks like: "--title --out" makes "--out" the
    // title.
    const std::string& v = args[++i];
    if (a == "--out") {
      out_path = v;
    } else if (a == "--title") {
      request.title = v;
    } else if (a == "--centre" || a == "--center") {
      const std::vector<std::string> ll = Split(v, ',');
      if (ll.size() != 2 || !ParseAngle(ll[0], true, request.centre_lat) ||
          !ParseAngle(ll[1], false, request.centre_lon))
        return Fail(err, "--centre needs LAT,LON such as 40.5N,83.2W");
      have_centre = true;
    } else if (a == "--range") {
      if (!ParseNumber(v, request.range_mi) || request.range_mi <= 0 || request.range_mi > 20000)
        return Fail(err, "--range needs miles above 0 and at most 20000");
      have_range = true;
    } else if (a == "--max-records") {
      double n = 0;
      if (!ParseNumber(v, n) || n < 10 || n > kMaxRecords) return Fail(err, "--max-records must be 10 to 3000");
      request.max_records = static_cast<int>(n);
    } else if (a == "--margin") {
      if (!ParseNumber(v, request.fit_margin_mi) || request.fit_margin_mi < 0 || request.fit_margin_mi > 1000)
        return Fail(err, "--margin needs miles from 0 to 1000");
    } else if (a == "--land-borders") {
      if (!sources.Features(v, request.land_borders, error)) return Fail(err, error);
    } else if (a == "--layer") {
      Layer layer;
      if (!ParseLayer(v, sources, layer, error)) return Fail(err, error);
      request.layers.push_back(std::move(layer));
    } else {
      return Fail(err, "unknown option " + a + "\n" + kUsage);
    }
  }
  if (out_path.empty()) return Fail(err, "map: --out FILE is required\n" + std::string(kUsage));
  if (request.layers.empty()) return Fail(err, "map: give at least one --layer");
  if (have_centre != have_range) return Fail(err, "map: --centre and --range go together");
  request.have_area = have_centre;
  if (request.have_area && request.fit_margin_mi > 0)
    return Fail(err, "map: --margin widens an area fitted to its layers, not one given by --centre");
  if (!request.have_area && std::none_of(request.layers.begin(), request.layers.end(),
                                         [](const Layer& l) { return l.fit; }))
    return Fail(err, "map: give --centre and --range, or mark a layer with fit");
  StationMap map;
  // The map is built in memory before the output file is opened, so a map that cannot be made does
  // not cost the user the previous file.
  if (!MakeMap(request, map, error)) return Fail(err, out_path + ": " + error);
  if (!WriteFile(out_path, FormatMapFile(map), error)) return Fail(err, error);
  const std::string name = std::filesystem::path(out_path).filename().string();
  // Just a warning here, whereas ListCommand refuses such a name once the file proves to be a map.
  if (!IsDosName(name)) err << "zolt-mkmap: warning: " << name << " is not an upper-case 8.3 name\n";
  out << name << ": " << map.Records() << " records, " << map.labels.size() << " labels, "
      << base::Trim(base::Str(map.units_per_degree)) << " units per degree, range"
      << base::Str(map.range_mi) << " miles, tolerance " << base::Trim(base::Str(map.tolerance_units))
      << " units\n";
  return 0;
}

// Reads the header of each regular file directly in the folder and writes one list from them.
// Subfolders are not searched.
int ListCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string out_path, dir;
  double lat = 0, lon = 0, range = 0;
  bool have_view = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--out" || a == "--view") {
      if (i + 1 >= args.size()) return Fail(err, a + " needs a value");
      const std::string& v = args[++i];
      if (a == "--out") {
        out_path = v;
        continue;
      }
      const std::vector<std::string> parts = Split(v, ',');
      if (parts.size() != 3 || !ParseAngle(parts[0], true, lat) || !ParseAngle(parts[1], false, lon) ||
          !ParseNumber(parts[2], range) || range <= 0)
        return Fail(err, "--view needs LAT,LON,RANGE such as 39N,97W,1024");
      have_view = true;
    } else if (dir.empty() && a.rfind("--", 0) != 0) {
      // The first argument without a leading "--" is the folder; a second one falls to the error
      // below.
      dir = a;
    } else {
      return Fail(err, "unknown argument " + a + "\n" + kUsage);
    }
  }
  if (out_path.empty() || dir.empty() || !have_view)
    return Fail(err, "list: --out, --view and the map folder are required\n" + std::string(kUsage));
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  // If the folder cannot be opened the iterator starts at its end, so the loop above does nothing
  // and the error is seen here.
  if (ec) return Fail(err, dir + ": " + ec.message());
  // Directory order is unspecified; sorting gives the same list from the same folder each time.
  std::sort(files.begin(), files.end());
  std::vector<ListEntry> entries;
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    std::string text, error;
    MapHeader header;
    if (!ReadFile(path.string(), text, error)) return Fail(err, error);
    // A file that is not a map is passed over with a note, but one that cannot be read ends the
    // command, as a list lacking a map would look complete. The name is tested after this, so a
    // stray "notes.txt" is skipped and not refused.
    if (!ReadMapHeader(text, header, error)) {
      err << "zolt-mkmap: skipping " << name << ": " << error << "\n";
      continue;
    }
    if (!IsDosName(name)) return Fail(err, name + ": the station needs an upper-case 8.3 file name");
    entries.push_back({name, header.centre_lat, header.centre_lon_west, header.range_mi, header.title});
  }
  if (entries.empty()) return Fail(err, dir + ": no map files");
  if (static_cast<int>(entries.size()) > kMaxListEntries)
    return Fail(err, "more than " + std::to_string(kMaxListEntries) + " maps; the station cannot list them all");
  std::string error;
  // The list counts west as positive, like centre_lon_west in its entries, while ParseAngle counts
  // east: "97W" was parsed as -97 and is handed over as 97.
  if (!WriteFile(out_path, FormatMapList(static_cast<float>(lat), static_cast<float>(-lon),
                                         static_cast<float>(range), entries),
                 error))
    return Fail(err, error);
  out << out_path << ": " << entries.size() << " maps\n";
  return 0;
}

}  // namespace

// `args` holds the arguments without the program's name, so args[0] is the command. The result is
// the exit status.
int RunMkmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << kUsage;
    // Help that was asked for goes to `out` with status 0; a call with no arguments is an error,
    // so the same text goes to `err` with status 1.
    return args.empty() ? 1 : 0;
  }
  if (args[0] == "map") return MapCommand(args, out, err);
  if (args[0] == "list") return ListCommand(args, out, err);
  return Fail(err, "unknown command " + args[0] + "\n" + kUsage);
}

}  // namespace zolt::mkmap
