// Turns geographic features into one station map: chooses the area and the
// units per degree, clips and simplifies the lines so that the map stays
// within the slot's record budget, classes them by colour, and picks labels.
//
// Map coordinates: x = (longitude east - origin longitude east) x units,
// y = (origin latitude - latitude) x units, both 16-bit; x grows eastwards
// and y southwards. A point never has x = 0, which the map file reserves for
// segment headers.
#pragma once

#include <string>
#include <vector>

#include "geodata.h"

namespace zolt::mkmap {

inline constexpr int kMaxRecords = 3000;  // vector records one map slot holds
inline constexpr int kMaxLabels = 99;     // labels one map slot holds
inline constexpr int kLabelWidth = 12;    // characters of a label text
inline constexpr double kMaxUnits = 32000.0;  // largest |x| or |y| written

// Colours of the feature classes the station can switch on and off.
inline constexpr int kWaterColour = 3;
inline constexpr int kBorderColour = 6;
inline constexpr int kCountyColour = 8;  // drawn dashed
inline constexpr int kRoadColour = 4;

// Which lines of a layer's areas are drawn: all of them, only those shared by
// two selected areas (borders between them), or only those of one area (the
// outline of the whole group).
enum class ArcChoice { kAll, kInner, kOuter };

// A feature is selected when its id (key "id") or property `key` equals one
// of `values` (or, with `prefix`, starts with one of them).
struct Selector {
  std::string key;
  bool prefix = false;
  std::vector<std::string> values;
};

struct Layer {
  std::string path;    // file name, for messages
  std::string object;  // TopoJSON object name
  int colour = kBorderColour;
  ArcChoice arcs = ArcChoice::kAll;
  std::vector<Selector> select;  // all must hold
  // Selected features that this layer leaves to another: their lines, and
  // the lines they share with the other features, are not drawn.
  std::vector<Selector> exclude;
  std::string label_property;    // empty: the layer gives no labels
  // The widest range a label shows from; 0: from the size of an area, or
  // from the population of a place. A label is given a smaller range where
  // it would overprint another one, down to `label_floor`, and is left out
  // below that.
  float label_range = 0;
  float label_floor = 0;
  // The least range a label starts from, where its size or population gives
  // less (a town that is the landmark of a thinly settled part).
  float label_from = 0;
  // Places only inside the areas of the last earlier layer that has areas
  // (the counties of a map's part); with `within_largest`, only the largest
  // place of each such area.
  bool within = false;
  bool within_largest = false;
  bool fit = false;              // the selected features define the map area
  bool split_borders = false;    // parts along land borders take the border colour
  bool draw = true;              // false: the layer only gives labels or the area
  double weight = 1.0;           // larger values simplify this layer sooner
  int priority = 1;              // the record budget goes to priority 1 first, then 2, ...
  double reach_mi = -1;          // >= 0: only lines and labels within the map's range plus this many miles
  std::vector<Feature> features;
};

struct MapRequest {
  std::string title;
  bool have_area = false;
  double centre_lat = 0, centre_lon = 0;  // degrees north, degrees east
  double range_mi = 0;
  std::vector<Layer> layers;
  std::vector<Feature> land_borders;  // countries whose shared lines are land borders
  double fit_margin_mi = 0;           // miles added to the range of a fitted area
  int max_records = kMaxRecords;
  int max_labels = kMaxLabels;
};

struct MapPoint {
  int x = 0, y = 0;
  bool operator==(const MapPoint&) const = default;
};

struct Segment {
  int colour = 0;
  std::vector<MapPoint> points;
};

struct MapLabel {
  std::string text;
  float lat = 0, lon_west = 0, range = 0;
};

struct StationMap {
  std::string title;
  float origin_lat = 0, origin_lon_west = 0, units_per_degree = 1;
  float centre_lat = 0, centre_lon_west = 0, range_mi = 0;
  double tolerance_units = 0;  // simplification tolerance that was needed
  std::vector<Segment> segments;
  std::vector<MapLabel> labels;
  // Vector records the file holds: a header and the points of each segment,
  // and the header that opens the label section.
  int Records() const;
};

bool MakeMap(const MapRequest& request, StationMap& out, std::string& error);

// Helpers exposed for the tests.
struct Xy {
  double x = 0, y = 0;
};
bool FeatureSelected(const Feature& feature, const std::vector<Selector>& select);
// Douglas-Peucker: the points of `line` that keep it within `tolerance` of
// the original; the end points always stay.
std::vector<Xy> Simplify(const std::vector<Xy>& line, double tolerance);
// Part `index` (1-based) of `count` parts into which the features are split
// by where they lie: halved again and again across the longer side of their
// centres (north before south, west before east), in shares as near equal as
// the counts allow.
std::vector<Feature> PartOf(std::vector<Feature> features, int index, int count);
// Powers of two from 1 to 8192: the largest not above `miles`.
float PowerOfTwoBelow(double miles);

}  // namespace zolt::mkmap
