// Geographic features read from GeoJSON or TopoJSON: each feature keeps its
// id, its properties as texts, and its geometry as lines of longitude/latitude
// points (polygon rings are closed lines). TopoJSON arcs are decoded (delta
// and quantization transform) and stitched, so both formats look the same to
// the map maker.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "json.h"

namespace zolt::mkmap {

struct LonLat {
  double lon = 0.0;  // degrees east
  double lat = 0.0;  // degrees north
  bool operator==(const LonLat&) const = default;
};

using Line = std::vector<LonLat>;

struct Feature {
  std::string id;
  std::map<std::string, std::string> properties;
  std::vector<Line> lines;     // polygon rings (closed) and line strings
  std::vector<Line> rings;     // the polygon rings alone, for label placement
  std::vector<LonLat> points;  // Point and MultiPoint positions
};

// Reads the features of a GeoJSON document (FeatureCollection, Feature or a
// bare geometry) or of one object of a TopoJSON topology. `object` names the
// TopoJSON object; empty takes the first one. Returns false with a message
// when the document is not usable.
bool ReadFeatures(const JsonValue& document, const std::string& object, std::vector<Feature>& out,
                  std::string& error);

}  // namespace zolt::mkmap
