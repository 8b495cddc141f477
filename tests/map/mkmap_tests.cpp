// Tests of the map maker (tools/mkmap): its JSON reader, the GeoJSON and
// TopoJSON decoding, the map files and map list it writes, read back the way
// the station reads them, and the committed default map set.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/number.h"
#include "mkmap/cli.h"
#include "mkmap/geodata.h"
#include "mkmap/geonames.h"
#include "mkmap/json.h"
#include "mkmap/labeltext.h"
#include "mkmap/mapfile.h"
#include "mkmap/mapmaker.h"

namespace zolt::mkmap {
namespace {

namespace fs = std::filesystem;

// ---- a map file read back as the station reads it ----

struct Record {
  int x = 0, y = 0;  // y holds the colour in a segment header
  bool header() const { return x == 0; }
};
struct Label {
  std::string text;
  float lat = 0, lon = 0, range = 0;
};
struct ReadBack {
  float origin_lat = 0, origin_lon = 0, units = 0, centre_lat = 0, centre_lon = 0, range = 0;
  std::vector<Record> records;
  std::vector<Label> labels;
  std::vector<std::string> faults;  // lines the station would misread
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string f;
  while (std::getline(in, f, ',')) fields.push_back(f);
  return fields;
}

ReadBack ReadMap(const std::string& text) {
  ReadBack map;
  std::stringstream in(text);
  std::string line;
  std::vector<std::string> header;
  for (int i = 0; i < 8 && std::getline(in, line); ++i) header.push_back(line);
  if (header.size() < 8) {
    map.faults.push_back("short header");
    return map;
  }
  map.origin_lat = static_cast<float>(base::Val(header[0]));
  map.origin_lon = static_cast<float>(base::Val(header[1]));
  map.units = static_cast<float>(base::Val(header[2]));
  map.centre_lat = static_cast<float>(base::Val(header[3]));
  map.centre_lon = static_cast<float>(base::Val(header[4]));
  map.range = static_cast<float>(base::Val(header[5]));
  bool in_labels = false;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = Fields(line);
    if (in_labels) {
      if (f.size() != 4 || f[0].empty() || f[0].size() > 12 || f[0][0] == '$') map.faults.push_back(line);
      else map.labels.push_back({f[0], float(base::Val(f[1])), float(base::Val(f[2])), float(base::Val(f[3]))});
      continue;
    }
    if (f.size() < 2) {
      map.faults.push_back(line);
      continue;
    }
    Record r{int(base::Val(f[0])), int(base::Val(f[1]))};
    if (r.x == 0) {
      if (f.size() != 3) map.faults.push_back("x = 0 without a colour: " + line);
      if (r.y == -1) in_labels = true;
      r.y = int(base::Val(f[2]));
    } else if (f.size() != 2) {
      map.faults.push_back(line);
    }
    if (std::abs(r.x) > 32767 || std::abs(r.y) > 32767) map.faults.push_back("beyond 16 bits: " + line);
    map.records.push_back(r);
  }
  if (!in_labels) map.faults.push_back("no label section");
  return map;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MkmapRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("mkmap_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunMkmap(args, out_, err_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
  std::ostringstream out_, err_;
};

// ---- JSON ----

TEST(MkmapJson, BadDocumentsAreRejectedWithWhereAndWhat) {
  const std::string deep(100000, '[');
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "line 1, column 1: unexpected end"},
      {"{", "expected a member name"},
      {"[1, 2", "expected ',' or ']'"},
      {"{\"a\" 1}", "expected ':'"},
      {"[1,]", "expected a value"},
      {"\"abc", "unterminated string"},
      {"[-]", "malformed number"},
      {"[1e999]", "number out of range"},
      {"{}\n  x", "line 2, column 3: unexpected text after the end"},
      {"[tru]", "unknown word"},
      {"[\"\\q\"]", "unknown escape"},
      {deep, "nesting too deep"},
  };
  for (const auto& c : cases) {
    JsonValue v;
    std::string error;
    EXPECT_FALSE(ParseJson(c.text, v, error)) << c.text.substr(0, 20);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text.substr(0, 20) << " gave: " << error;
  }
}

TEST(MkmapJson, ReadsValuesEscapesAndUnicode) {
  JsonValue v;
  std::string error;
  ASSERT_TRUE(ParseJson(R"({"n": -1.5e2, "s": "C\u00f4te \"d\" \ud83d\ude00", "a": [true, null], "o": {}})", v, error))
      << error;
  EXPECT_EQ(v.Find("n")->number, -150.0);
  EXPECT_EQ(v.Find("s")->text, "C\xC3\xB4te \"d\" \xF0\x9F\x98\x80");
  EXPECT_EQ(v.Find("a")->items.size(), 2u);
  EXPECT_TRUE(v.Find("o")->IsObject());
  EXPECT_EQ(v.Find("missing"), nullptr);
}

// ---- geometry decoding ----

TEST(MkmapGeodata, TopoJsonQuantizedArcsAreDecodedAndStitched) {
  // Two arcs, delta-encoded, scale 0.5 and translate (-10, 20); the polygon
  // uses arc 0 forwards and arc 1 reversed.
  const std::string topo = R"({"type":"Topology",
    "transform":{"scale":[0.5,0.25],"translate":[-10,20]},
    "arcs":[[[0,0],[4,0],[0,4]], [[0,0],[0,4],[4,0]]],
    "objects":{"land":{"type":"GeometryCollection","geometries":[
      {"type":"Polygon","arcs":[[0,-2]],"id":"7","properties":{"name":"Box"}}]}}})";
  JsonValue doc;
  std::string error;
  ASSERT_TRUE(ParseJson(topo, doc, error));
  std::vector<Feature> features;
  ASSERT_TRUE(ReadFeatures(doc, "land", features, error)) << error;
  ASSERT_EQ(features.size(), 1u);
  EXPECT_EQ(features[0].id, "7");
  EXPECT_EQ(features[0].properties.at("name"), "Box");
  ASSERT_EQ(features[0].lines.size(), 1u);
  const Line expected = {{-10, 20}, {-8, 20}, {-8, 21}, {-10, 21}, {-10, 20}};
  EXPECT_EQ(features[0].lines[0], expected);
}

TEST(MkmapGeodata, DamagedGeometryIsReportedNotSkipped) {
  const struct {
    std::string doc, object, message;
  } cases[] = {
      {R"({"type":"Topology","arcs":[[[0,0],[1,1]]],"objects":{"a":{"type":"LineString","arcs":[5]}}})", "a",
       "arc reference is out of range"},
      {R"({"type":"Topology","arcs":[],"objects":{"a":{"type":"Point","coordinates":[1]}}})", "a",
       "not a pair of numbers"},
      {R"({"type":"Topology","arcs":[],"objects":{"a":{"type":"Point","coordinates":[0,0]}}})", "b",
       "has no object \"b\" (it has: a)"},
      {R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"LineString","coordinates":[[0,0],[0,95]]}}]})",
       "", "in range"},
      {R"({"type":"FeatureCollection"})", "", "without a \"features\" array"},
      {R"({"type":"Polygon","coordinates":3})", "", "expected an array of rings"},
      {R"({"type":"Blob","coordinates":[]})", "", "unknown geometry type \"Blob\""},
      {R"([1,2])", "", "not a JSON object"},
  };
  for (const auto& c : cases) {
    JsonValue doc;
    std::string error;
    ASSERT_TRUE(ParseJson(c.doc, doc, error)) << error;
    std::vector<Feature> features;
    EXPECT_FALSE(ReadFeatures(doc, c.object, features, error)) << c.doc;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.doc << " gave: " << error;
  }
}

// ---- GeoNames places ----

// One GeoNames line: id, name, ascii name, alternate names, latitude,
// longitude, class, code, country, other countries, admin1, admin2..4,
// population, elevation, dem, timezone, date.
std::string GeoLine(const std::string& id, const std::string& name, double lat, double lon, const std::string& code,
                    const std::string& admin1, long population) {
  std::ostringstream line;
  line.precision(10);
  line << id << '\t' << name << '\t' << name << "\tOther,Names\t" << lat << '\t' << lon << "\tP\t" << code
       << "\tUS\t\t" << admin1 << "\t049\t\t\t" << population << "\t\t220\tAmerica/New_York\t2020-01-01\n";
  return line.str();
}

TEST(MkmapGeoNames, TableLinesBecomePointFeatures) {
  // As the dump comes: CRLF on one line, an empty line, no end of line at the end.
  std::string table = GeoLine("4509177", "Columbus", 39.96118, -82.99879, "PPLA", "OH", 787033);
  table.insert(table.size() - 1, "\r");
  table += "\n" + GeoLine("5150529", "Cuyahoga Falls", 41.13394, -81.48456, "PPL", "OH", 0);
  table.pop_back();
  ASSERT_TRUE(IsGeoNamesText(table));
  std::vector<Feature> places;
  std::string error;
  ASSERT_TRUE(ReadGeoNames(table, places, error)) << error;
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].id, "4509177");
  EXPECT_EQ(places[0].properties.at("asciiname"), "Columbus");
  EXPECT_EQ(places[0].properties.at("fcode"), "PPLA");
  EXPECT_EQ(places[0].properties.at("admin1"), "OH");
  EXPECT_EQ(places[0].properties.at("population"), "787033");
  EXPECT_EQ(places[0].points, (std::vector<LonLat>{{-82.99879, 39.96118}}));
  EXPECT_TRUE(places[0].lines.empty());
  EXPECT_EQ(places[1].properties.at("name"), "Cuyahoga Falls");
  EXPECT_EQ(places[1].properties.at("admin1"), "OH");  // the last field had no line end
  EXPECT_FALSE(IsGeoNamesText("{\"type\": \"Topology\"}"));
}

TEST(MkmapGeoNames, DamagedLinesAreReportedWithTheirNumber) {
  const std::string good = GeoLine("1", "Good", 40, -83, "PPL", "OH", 1200);
  std::string short_line = good;
  short_line.erase(short_line.rfind('\t'));  // 18 fields
  const std::pair<std::string, std::string> cases[] = {
      {good + short_line, "line 2: 18 tab-separated fields"},
      {good + GeoLine("2", "Nowhere", 95, -83, "PPL", "OH", 1200), "line 2: no latitude and longitude"},
      {GeoLine("3", "Odd", 40, -83, "PPL", "OH", 1) + good, ""},
  };
  for (const auto& [table, message] : cases) {
    std::vector<Feature> places;
    std::string error;
    EXPECT_EQ(ReadGeoNames(table, places, error), message.empty()) << table;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
  std::string bad_population = good;
  bad_population.replace(bad_population.find("\t1200\t"), 6, "\tmany\t");
  std::vector<Feature> places;
  std::string error;
  EXPECT_FALSE(ReadGeoNames(bad_population, places, error));
  EXPECT_NE(error.find("line 1: the population"), std::string::npos) << error;
}

// ---- labels ----

TEST(MkmapLabels, NamesBecomeTwelveCharacterAsciiLabels) {
  const std::pair<std::string, std::string> cases[] = {
      {"Ohio", "Ohio"},
      {"United States of America", "USA"},
      {"Saint Vincent and the Grenadines", "SVG"},
      {"North Carolina", "N. Carolina"},
      {"C\xC3\xB4te d'Ivoire", "Cote d'Ivoi."},
      {"$Weird, Name", "Weird Name"},
      {"Washington, D.C.", "Washington"},  // too long: the part before the comma
      {"  spaced   out  ", "spaced out"},
      {"\xE4\xB8\xAD\xE5\x9B\xBD", ""},  // nothing printable in the station's font
      {"bad \xFF\xC3 bytes", "bad bytes"},
  };
  for (const auto& [name, label] : cases) {
    const std::string text = LabelText(name);
    EXPECT_EQ(text, label) << name;
    EXPECT_LE(text.size(), 12u);
  }
}

// ---- maps from fixtures ----

// A square country (83W-85W, 39N-41N) with a river that crosses the map's
// centre meridian (84W) on a vertex, and a city point.
constexpr const char* kSquareland = R"({"type":"FeatureCollection","features":[
  {"type":"Feature","properties":{"name":"Squareland"},
   "geometry":{"type":"Polygon","coordinates":[[[-85,39],[-83,39],[-83,41],[-85,41],[-85,39]]]}},
  {"type":"Feature","properties":{"name":"Big River"},
   "geometry":{"type":"LineString","coordinates":[[-84.5,40.5],[-84,40],[-83.5,39.5]]}},
  {"type":"Feature","properties":{"name":"Capital"},
   "geometry":{"type":"Point","coordinates":[-84.2,40.2]}}]})";

TEST_F(MkmapRun, CoordinatesComeOutInUnitsOfTheHeaderAndNeverAtXZero) {
  const std::string src = Write("sq.geojson", kSquareland);
  ASSERT_EQ(Run({"map", "--out", Path("SQ.MAP"), "--centre", "40N,84W", "--range", "100", "--layer",
                 src + ",class=water,label=name"}),
            0)
      << err_.str();
  const ReadBack map = ReadMap(Slurp(Path("SQ.MAP")));
  EXPECT_TRUE(map.faults.empty()) << map.faults[0];
  EXPECT_FLOAT_EQ(map.origin_lat, 40);
  EXPECT_FLOAT_EQ(map.origin_lon, 84);
  EXPECT_FLOAT_EQ(map.range, 100);
  ASSERT_GT(map.units, 1000);  // a 100-mile map resolves better than 1/1000 degree
  // Every point read back the station's way lies on the fixture's lines.
  std::vector<std::pair<double, double>> points;
  for (const Record& r : map.records)
    if (!r.header()) points.push_back({map.origin_lat - r.y / map.units, map.origin_lon - r.x / map.units});
  const double unit = 1.0 / map.units;
  auto has = [&](double lat, double lon_west, double slack) {
    for (const auto& [la, lo] : points)
      if (std::fabs(la - lat) <= slack && std::fabs(lo - lon_west) <= slack) return true;
    return false;
  };
  for (auto [lat, lon] : {std::pair{39.0, 85.0}, {39.0, 83.0}, {41.0, 83.0}, {41.0, 85.0}, {40.5, 84.5}, {39.5, 83.5}})
    EXPECT_TRUE(has(lat, lon, unit)) << lat << " " << lon;
  // The river's vertex on the centre meridian moves by one unit off x = 0.
  EXPECT_TRUE(has(40.0, 84.0, 1.5 * unit));
  // Colour 3 on the segment headers, and the label section at the end.
  EXPECT_TRUE(map.records.front().header());
  EXPECT_EQ(map.records.front().y, kWaterColour);
  // Labels: the country is largest; its name, centred over its centroid
  // (the point is the text's right end, 40 pixels east at range 128), moves
  // up one text row to leave the centre to the river's name. The point has a
  // label of the smallest range.
  ASSERT_EQ(map.labels.size(), 3u);
  EXPECT_EQ(map.labels[0].text, "Squareland");
  EXPECT_NEAR(map.labels[0].lat, 40 + 14.5 / (10000.0 / 128), 0.001);
  EXPECT_NEAR(map.labels[0].lon, 84 - 40 / (10000.0 / 128 * 1.3714286 * std::cos(40 / 57.29578)), 0.001);
  EXPECT_EQ(map.labels[0].range, 128);  // half-size 60 miles
  EXPECT_EQ(map.labels[1].text, "Big River");
  EXPECT_NEAR(map.labels[1].lat, 40, 0.001);
  EXPECT_EQ(map.labels[2].text, "Capital");
  EXPECT_EQ(map.labels[2].range, 1);
}

TEST_F(MkmapRun, SharedLinesAreBordersOutlinesWaterAndEachIsDrawnOnce) {
  // Two countries sharing arc 1; arcs 0 and 2 are their coasts.
  const std::string src = Write("two.json", R"({"type":"Topology","arcs":[
      [[-2,0],[-2,1],[0,1]], [[0,1],[0,0]], [[0,0],[-2,0]], [[0,1],[2,1],[2,0],[0,0]]],
    "objects":{"countries":{"type":"GeometryCollection","geometries":[
      {"type":"Polygon","arcs":[[0,1,2]],"id":"A"},
      {"type":"Polygon","arcs":[[3,-2]],"id":"B"}]}}})");
  ASSERT_EQ(Run({"map", "--out", Path("TWO.MAP"), "--centre", "0.5N,0.5E", "--range", "200",
                 "--layer", src + "@countries,arcs=outer,class=water",
                 "--layer", src + "@countries,arcs=inner,class=border",
                 "--layer", src + "@countries,class=county"}),  // everything already drawn: nothing left
            0)
      << err_.str();
  const ReadBack map = ReadMap(Slurp(Path("TWO.MAP")));
  ASSERT_TRUE(map.faults.empty()) << map.faults[0];
  std::map<int, int> lines_of_colour;
  int colour = -1;
  for (std::size_t i = 0; i < map.records.size(); ++i) {
    if (map.records[i].header()) colour = map.records[i].y;
    else if (i + 1 < map.records.size() && !map.records[i + 1].header()) ++lines_of_colour[colour];
  }
  // The outline of both (the six edges of one ring) and the one shared edge.
  EXPECT_EQ(lines_of_colour[kWaterColour], 6);
  EXPECT_EQ(lines_of_colour[kBorderColour], 1);
  EXPECT_EQ(lines_of_colour.count(kCountyColour), 0u);
}

TEST_F(MkmapRun, SimplificationKeepsEveryMapWithinTheRecordCap) {
  // A wiggly coast of 40000 points and 3000 islands of sizes from 5 to 140 units.
  std::ostringstream doc;
  doc << R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[)";
  for (int i = 0; i < 40000; ++i)
    doc << (i ? "," : "") << "[" << -10 + i * 0.0005 << "," << 0.3 * std::sin(i * 0.002) + 0.01 * std::sin(i * 1.7)
        << "]";
  doc << "]}}";
  for (int k = 0; k < 3000; ++k) {
    const double lon = -9 + (k % 60) * 0.3, lat = 1 + (k / 60) * 0.07, size = 0.002 + 0.00002 * k;
    doc << R"(,{"type":"Feature","properties":{"name":"I)" << k << R"("},"geometry":{"type":"Polygon","coordinates":[[)"
        << "[" << lon << "," << lat << "],[" << lon + size << "," << lat << "],[" << lon + size << "," << lat + size
        << "],[" << lon << "," << lat << "]]]}}";
  }
  doc << "]}";
  const std::string src = Write("big.geojson", doc.str());
  for (const std::string cap : {"3000", "200"}) {
    ASSERT_EQ(Run({"map", "--out", Path("BIG.MAP"), "--centre", "1N,0E", "--range", "600", "--max-records", cap,
                   "--layer", src + ",class=water,label=name"}),
              0)
        << err_.str();
    const ReadBack map = ReadMap(Slurp(Path("BIG.MAP")));
    EXPECT_TRUE(map.faults.empty());
    EXPECT_LE(static_cast<int>(map.records.size()), std::stoi(cap));
    EXPECT_GT(static_cast<int>(map.records.size()), std::stoi(cap) * 8 / 10);  // the budget is used, not wasted
    EXPECT_EQ(map.labels.size(), 99u);
    // The coast still runs from its first point to its last.
    int west = 0, east = 0;
    for (const Record& r : map.records)
      if (!r.header()) {
        west = std::min(west, r.x);
        east = std::max(east, r.x);
      }
    EXPECT_NEAR(map.origin_lon - west / map.units, 10, 0.01);
    EXPECT_NEAR(map.origin_lon - east / map.units, -10, 0.01);
  }
}

TEST_F(MkmapRun, BadInputEndsWithAMessageAndNoFile) {
  const std::string broken = Write("broken.json", "{\"type\": \"Topology\", \"arcs\": [[[0,0],[1,");
  const std::string empty = Write("empty.json", "");
  const std::string topo = Write("topo.json", R"({"type":"Topology","arcs":[],"objects":{"a":{"type":"GeometryCollection","geometries":[]}}})");
  const std::string places = Write("places.txt", GeoLine("1", "Town", 1, 1, "PPL", "01", 5000));
  const std::string damaged_places = Write("places2.txt", GeoLine("1", "Town", 1, 1, "PPL", "01", 5000) + "2\tTown\tx\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--layer", broken},
       "broken.json: not valid JSON: line 1, column"},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--layer", empty},
       "empty.json: not valid JSON: line 1, column 1"},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--layer", Path("none.json")},
       "none.json: cannot read"},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--layer", topo + "@b"},
       "no object \"b\""},
      {{"map", "--out", Path("X.MAP"), "--layer", topo + "@a,fit"}, "select no features"},
      {{"map", "--out", Path("X.MAP"), "--layer", topo + "@a"}, "give --centre and --range"},
      {{"map", "--out", Path("X.MAP"), "--centre", "91N,1E", "--range", "10", "--layer", topo},
       "--centre needs LAT,LON"},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--layer", topo + ",class=lava"},
       "unknown class \"lava\""},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--layer", topo + ",colour=16"},
       "colour must be a whole number from 1 to 15"},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--layer", topo}, "--centre and --range go together"},
      {{"list", "--out", Path("MAPLIST.ZOL"), "--view", "1N,1E,64", Path("nodir")}, "nodir"},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--layer", places + "@towns"},
       "a GeoNames table has no objects"},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--layer", damaged_places},
       "places2.txt: not a usable GeoNames table: line 2: 3 tab-separated fields"},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--layer", places + ",minpop=lots"},
       "minpop must be a number"},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--layer", topo + ",part=3/2"},
       "part must be I/N"},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--layer", topo + ",part=1"},
       "part must be I/N"},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--layer",
        places + ",within=most"},
       "unknown option \"within=most\""},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--layer",
        places + ",labelfrom=0"},
       "labelfrom must be a number of miles above 0"},
      {{"map", "--out", Path("X.MAP"), "--centre", "1N,1E", "--range", "10", "--margin", "8", "--layer",
        topo},
       "--margin widens an area fitted to its layers"},
      {{"frobnicate"}, "unknown command frobnicate"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args), 1) << c.message;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << "expected \"" << c.message << "\" in: " << err_.str();
    EXPECT_FALSE(fs::exists(Path("X.MAP")));
  }
}

// A county (a square of 0.6 degrees around 40N 83W) and the places of a
// GeoNames table: a city at the county's centroid, a suburb just east of it,
// a village on the city's very spot, small towns, a section of the city and
// a place below the population asked for.
TEST_F(MkmapRun, PlacesAreNamedWithoutOverprintingCountyNamesOrEachOther) {
  const std::string county = Write("county.geojson", R"({"type":"FeatureCollection","features":[
    {"type":"Feature","properties":{"name":"Franklin"},
     "geometry":{"type":"Polygon","coordinates":[[[-83.3,39.7],[-82.7,39.7],[-82.7,40.3],[-83.3,40.3],[-83.3,39.7]]]}}]})");
  const std::string places = Write(
      "places.txt", GeoLine("1", "Columbus", 40, -83, "PPLA", "OH", 900000) +
                        GeoLine("2", "Bexley", 40.0, -82.75, "PPL", "OH", 200000) +
                        GeoLine("3", "Samespot", 40, -83, "PPL", "OH", 2000) +
                        GeoLine("4", "Smalltown", 40.25, -83.25, "PPL", "OH", 1500) +
                        GeoLine("5", "Downtown", 40.01, -83.01, "PPLX", "OH", 200000) +
                        GeoLine("6", "Hamlet", 39.75, -82.75, "PPL", "OH", 900) +
                        GeoLine("7", "Elsewhere", 40.2, -82.8, "PPL", "IN", 5000));
  ASSERT_EQ(Run({"map", "--out", Path("CO.MAP"), "--centre", "40N,83W", "--range", "40", "--layer",
                 county + ",class=county,label=name", "--layer",
                 places + ",exclude=fcode=PPLX,select=admin1=OH,minpop=1000,labelmin=8,label=asciiname"}),
            0)
      << err_.str();
  const ReadBack map = ReadMap(Slurp(Path("CO.MAP")));
  ASSERT_TRUE(map.faults.empty()) << map.faults[0];
  std::map<std::string, Label> by_name;
  for (const Label& l : map.labels) by_name[l.text] = l;
  ASSERT_EQ(map.labels.size(), 4u);
  EXPECT_EQ(map.labels[0].text, "Franklin");  // the county first, then by population
  EXPECT_EQ(map.labels[1].text, "Columbus");
  EXPECT_EQ(map.labels[2].text, "Bexley");
  EXPECT_EQ(map.labels[3].text, "Smalltown");
  // A place's name stays at the place; the county's name moved off the city
  // but stays in the county.
  EXPECT_NEAR(by_name["Columbus"].lat, 40, 1e-4);
  EXPECT_NEAR(by_name["Columbus"].lon, 83, 1e-4);
  const Label& franklin = by_name["Franklin"];
  EXPECT_GT(std::fabs(franklin.lat - 40), 0.001);
  EXPECT_TRUE(franklin.lat > 39.7 && franklin.lat < 40.3 && franklin.lon > 82.7 && franklin.lon < 83.3);
  // Ranges: a city from its population (900,000 people: 2048 miles), small
  // towns from 8 miles; the suburb (200,000: 512 miles) from a range at
  // which its name, 8 pixels a character, clears the city's on the same text
  // row (10000 / range pixels a degree, longitude by 1.3714286 x cos of the
  // latitude of that).
  EXPECT_EQ(by_name["Columbus"].range, 2048);
  EXPECT_EQ(by_name["Smalltown"].range, 8);
  const float bexley = by_name["Bexley"].range;
  EXPECT_LT(bexley, 512);
  const double gap_px = 0.25 * 10000 / bexley * 1.3714286 * std::cos(40 / 57.29578);
  EXPECT_GE(gap_px, 8 * 6);
  EXPECT_LT(gap_px / 2, 8 * 6);  // and from the widest such range
}

TEST(MkmapLabelBudget, AreaNamesComeBeforePlacesWhenTheSlotIsFull) {
  MapRequest request;
  request.have_area = true;
  request.centre_lat = 40;
  request.centre_lon = -83;
  request.range_mi = 100;
  request.max_labels = 3;
  Layer areas, places;
  areas.label_property = places.label_property = "name";
  for (int i = 0; i < 4; ++i) {
    const double lon = -84.5 + i * 0.8;
    Feature area;
    area.properties["name"] = "Area" + std::to_string(i);
    area.lines = area.rings = {{{lon, 39.5}, {lon + 0.7, 39.5}, {lon + 0.7, 40.5}, {lon, 40.5}, {lon, 39.5}}};
    areas.features.push_back(area);
    Feature place;
    place.properties = {{"name", "Town" + std::to_string(i)}, {"population", "500000"}};
    place.points = {{lon + 0.35, 40.3}};
    places.features.push_back(place);
  }
  areas.draw = places.draw = false;
  request.layers = {places, areas};  // listed first, the places win
  StationMap map;
  std::string error;
  ASSERT_TRUE(MakeMap(request, map, error)) << error;
  ASSERT_EQ(map.labels.size(), 3u);
  EXPECT_EQ(map.labels[0].text, "Town0");
  request.layers = {areas, places};
  ASSERT_TRUE(MakeMap(request, map, error)) << error;
  ASSERT_EQ(map.labels.size(), 3u);
  for (const MapLabel& l : map.labels) EXPECT_EQ(l.text.substr(0, 4), "Area");
}

TEST_F(MkmapRun, ListHoldsTheDefaultViewAndGoesFromLargeAreasToSmall) {
  const std::string src = Write("sq.geojson", kSquareland);
  fs::create_directories(dir_ / "MAPS");
  for (auto [name, range] : {std::pair{"SMALL.MAP", "50"}, {"LARGE.MAP", "900"}, {"MIDDLE.MAP", "200"}})
    ASSERT_EQ(Run({"map", "--out", (dir_ / "MAPS" / name).string(), "--title", std::string(name) + ", test",
                   "--centre", "40N,84W", "--range", range, "--layer", src}),
              0)
        << err_.str();
  ASSERT_EQ(Run({"list", "--out", Path("MAPLIST.ZOL"), "--view", "40N,84W,100", (dir_ / "MAPS").string()}), 0)
      << err_.str();
  std::stringstream in(Slurp(Path("MAPLIST.ZOL")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_FLOAT_EQ(base::Val(lines[0]), 40);
  EXPECT_FLOAT_EQ(base::Val(lines[1]), 84);  // west positive
  EXPECT_FLOAT_EQ(base::Val(lines[2]), 100);
  const auto begin = std::find(lines.begin() + 3, lines.end(), "* BEGIN *");
  ASSERT_NE(begin, lines.end());
  std::vector<std::string> names;
  for (auto it = begin + 1; it != lines.end(); ++it) {
    const std::vector<std::string> f = Fields(*it);
    ASSERT_EQ(f.size(), 5u) << *it;  // name, latitude, longitude, range, comment
    names.push_back(f[0]);
    EXPECT_FLOAT_EQ(base::Val(f[1]), 40);
    EXPECT_FLOAT_EQ(base::Val(f[2]), 84);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"LARGE.MAP", "MIDDLE.MAP", "SMALL.MAP"}));
  EXPECT_NE(lines.back().find("SMALL.MAP  test"), std::string::npos);  // the title, its comma blanked
}

// ---- the committed default map set ----

// Square areas on a grid, named by column and row ("A3": column 0, row 3).
Feature GridArea(int column, int row, double lon0, double lat0, double side) {
  Feature area;
  area.properties["name"] = std::string(1, static_cast<char>('A' + column)) + std::to_string(row);
  const double lon = lon0 + column * side, lat = lat0 - row * side;
  area.lines = area.rings = {
      {{lon, lat - side}, {lon + side, lat - side}, {lon + side, lat}, {lon, lat}, {lon, lat - side}}};
  return area;
}

std::string Names(const std::vector<Feature>& features) {
  std::vector<std::string> names;
  for (const Feature& f : features) names.push_back(f.properties.at("name"));
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += n + " ";
  return out;
}

// A state of many counties split into parts by where they lie: each part
// is as near an equal share as the counts allow, the parts together hold
// every county once, and a part is a compact block (across the longer side,
// north before south and west before east).
TEST(MkmapParts, CountiesSplitIntoCompactNearlyEqualBlocks) {
  std::vector<Feature> wide, tall;  // 6 x 2 and 2 x 6 counties of 0.5 degrees
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 2; ++r) wide.push_back(GridArea(c, r, -90, 40, 0.5));
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 6; ++r) tall.push_back(GridArea(c, r, -90, 40, 0.5));
  const struct {
    const std::vector<Feature>* counties;
    int count;
    std::vector<std::string> parts;
  } cases[] = {
      {&wide, 1, {"A0 A1 B0 B1 C0 C1 D0 D1 E0 E1 F0 F1 "}},
      {&wide, 2, {"A0 A1 B0 B1 C0 C1 ", "D0 D1 E0 E1 F0 F1 "}},
      {&wide, 3, {"A0 A1 B0 B1 ", "C0 C1 D0 D1 ", "E0 E1 F0 F1 "}},
      {&tall, 2, {"A0 A1 A2 B0 B1 B2 ", "A3 A4 A5 B3 B4 B5 "}},
  };
  for (const auto& c : cases) {
    std::string all;
    for (int i = 1; i <= c.count; ++i) {
      const std::vector<Feature> part = PartOf(*c.counties, i, c.count);
      EXPECT_EQ(Names(part), c.parts[i - 1]) << "part " << i << " of " << c.count;
      all += Names(part);
    }
    EXPECT_EQ(all.size(), Names(*c.counties).size());
    EXPECT_TRUE(PartOf(*c.counties, c.count + 1, c.count).empty());
  }
}

// The towns of a map's part: the largest town of each of its counties
// first, then the others by population, all from at least the range asked
// for; places outside the part's counties are left to a later layer.
TEST(MkmapParts, PartsNameTheLargestTownOfEachCountyFirst) {
  MapRequest request;
  request.fit_margin_mi = 30;
  Layer counties, seats, towns;
  for (int c = 0; c < 4; ++c) counties.features.push_back(GridArea(c, 0, -84, 40.5, 0.5));
  counties.label_property = seats.label_property = towns.label_property = "name";
  counties.features = PartOf(counties.features, 1, 2);  // A0 and B0: 83.0W to 84.0W
  counties.fit = true;
  counties.draw = seats.draw = towns.draw = false;
  auto place = [](const std::string& name, double lon, double lat, int people) {
    Feature f;
    f.properties = {{"name", name}, {"population", std::to_string(people)}};
    f.points = {{lon, lat}};
    return f;
  };
  seats.features = {place("Bigtown", -83.9, 40.3, 90000), place("Villa", -83.6, 40.1, 1200),
                    place("Second", -83.75, 40.4, 20000), place("Hamlet", -83.3, 40.2, 1100),
                    place("Outside", -82.7, 40.3, 500000)};
  seats.within = seats.within_largest = true;
  seats.label_from = 32;
  towns = seats;
  towns.within_largest = false;
  request.layers = {counties, seats, towns};
  StationMap map;
  std::string error;
  ASSERT_TRUE(MakeMap(request, map, error)) << error;
  std::string names;
  for (const MapLabel& l : map.labels) names += l.text + "(" + std::to_string(int(l.range)) + ") ";
  // Half the part's width (a degree of longitude at 40.25N), and the margin.
  EXPECT_NEAR(map.range_mi, 30 * std::cos(40.25 / 57.29578) + 30, 0.1);
  // Bigtown and Villa lie in A0, Hamlet in B0; Outside in neither.
  EXPECT_EQ(names, "A0(32) B0(32) Bigtown(256) Hamlet(32) Second(64) Villa(32) ");
}

struct ListedMap {
  std::string name;
  float lat, lon, range;
  ReadBack map;
};

std::vector<ListedMap> CommittedSet(std::string& problem) {
  const fs::path station = fs::path(ZOLT_SOURCE_DIR) / "data" / "station";
  std::stringstream in(Slurp(station / "MAPLIST.ZOL"));
  std::vector<ListedMap> maps;
  bool entries = false;
  for (std::string line; std::getline(in, line);) {
    if (!entries) {
      entries = line == "* BEGIN *";
      continue;
    }
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 4 || f[0].empty() || f[0][0] == '*') continue;
    ListedMap m{f[0], float(base::Val(f[1])), float(base::Val(f[2])), float(base::Val(f[3])), {}};
    const fs::path file = station / "MAPS" / m.name;
    if (!fs::exists(file)) problem += m.name + " is listed but missing; ";
    else m.map = ReadMap(Slurp(file));
    maps.push_back(std::move(m));
  }
  return maps;
}

// The station's choice: the last entry whose area holds the whole view.
const ListedMap* Choose(const std::vector<ListedMap>& maps, float lat, float lon, float range) {
  const float cos_lat = std::cos(lat / 57.296f);
  const ListedMap* chosen = &maps.front();
  for (const ListedMap& m : maps)
    if (std::fabs(lon - m.lon) * 60 * cos_lat + range < m.range && std::fabs(lat - m.lat) * 60 + range < m.range)
      chosen = &m;
  return chosen;
}

TEST(MkmapDefaultSet, EveryListedMapFitsASlot) {
  std::string problem;
  const std::vector<ListedMap> maps = CommittedSet(problem);
  EXPECT_TRUE(problem.empty()) << problem;
  ASSERT_GE(maps.size(), 60u);  // world, continents, the United States, each state
  EXPECT_LE(maps.size(), 167u);
  for (const ListedMap& m : maps) {
    EXPECT_TRUE(m.map.faults.empty()) << m.name << ": " << (m.map.faults.empty() ? "" : m.map.faults[0]);
    EXPECT_LE(m.map.records.size(), 3000u) << m.name;
    EXPECT_LE(m.map.labels.size(), 99u) << m.name;
    EXPECT_FLOAT_EQ(m.map.range, m.range) << m.name;
    for (const Label& l : m.map.labels) EXPECT_GE(l.range, 1) << m.name << " " << l.text;
  }
  for (std::size_t i = 1; i < maps.size(); ++i) EXPECT_GE(maps[i - 1].range, maps[i].range) << maps[i].name;
}

// The maps that name counties: a state's ("OH.MAP") and the parts of a
// state of very many counties ("TX1.MAP").
bool IsCountyMap(const std::string& name) {
  return name.size() == 6 || (name.size() == 7 && std::isdigit(static_cast<unsigned char>(name[2])));
}

TEST(MkmapDefaultSet, ZoomFromTheWorldToTheCountiesHasAFittingDrawnMapAtEveryRange) {
  std::string problem;
  const std::vector<ListedMap> maps = CommittedSet(problem);
  ASSERT_FALSE(maps.empty());
  int counties = 0, on_a_county_map = 0;
  for (const ListedMap& state : maps) {
    if (!IsCountyMap(state.name)) continue;
    for (const Label& county : state.map.labels) {
      if (county.range > 64) continue;  // the state's own label and its cities
      ++counties;
      for (float range = 8192; range >= 8; range /= 2) {
        const ListedMap* m = Choose(maps, county.lat, county.lon, range);
        // The map is drawn at this range (not too coarse) ...
        EXPECT_LE(320 / m->map.units, range) << county.text << " in " << state.name << " at " << range;
        // ... and over the 48 states the regional maps hold every view from
        // 1024 to 256 with a map of twice the view's range, and the state
        // maps or the smallest regional maps every view below.
        const std::string code = state.name.substr(0, 2);
        if (code == "AK" || code == "HI" || code == "PR") continue;
        if (range <= 1024 && range >= 256) {
          EXPECT_LE(m->range, 2 * range) << county.text << " in " << state.name << " at " << range << ": " << m->name;
        } else if (range <= 128) {
          EXPECT_LE(m->range, 512) << county.text << " in " << state.name << " at " << range;
        }
      }
      const std::string& at_8 = Choose(maps, county.lat, county.lon, 8)->name;
      if (IsCountyMap(at_8) || at_8.starts_with("METRO")) ++on_a_county_map;
    }
  }
  EXPECT_GT(counties, 2500);
  // At range 8 nearly every county and town is seen on a state map, a part
  // of one or the map around a city (they all draw the county lines of their whole area).
  EXPECT_GT(on_a_county_map, counties * 98 / 100);
}

}  // namespace
}  // namespace zolt::mkmap
