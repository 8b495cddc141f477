// GeoJSON and TopoJSON geometry decoding. Malformed geometry parts (wrong
// types, short positions, arc indices out of range) are reported as errors
// rather than skipped, so a user learns that the file is damaged.
#include "geodata.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zolt::mkmap {

namespace {

// Accepts a two-number position and ignores further elements, such as an altitude. Latitude must
// lie within 90 degrees, but longitude may reach 540 either way, so a line that runs on past 180
// keeps its coordinates as written and is not wrapped here.
bool Position(const JsonValue& value, LonLat& out) {
  if (!value.IsArray() || value.items.size() < 2 || !value.items[0].IsNumber() || !value.items[1].IsNumber())
    return false;
  out = {value.items[0].number, value.items[1].number};
  return std::isfinite(out.lon) && std::isfinite(out.lat) && std::fabs(out.lat) <= 90.0 &&
         std::fabs(out.lon) <= 540.0;
}

// The id and the property values are stored as text whatever their JSON type. When a name occurs
// twice, the later value replaces the earlier one.
void ReadProperties(const JsonValue& feature, Feature& out) {
  if (const JsonValue* id = feature.Find("id")) out.id = id->AsText();
  if (const JsonValue* props = feature.Find("properties"); props && props->IsObject())
    for (const auto& [name, value] : props->members) out.properties[name] = value.AsText();
}

// ---- GeoJSON ----

class GeoJsonReader {
 public:
  // Keeps a reference to the caller's message string, which therefore has to outlive the reader.
  explicit GeoJsonReader(std::string& error) : error_(error) {}

  // Dispatches on the top-level type: a collection gives one feature per element, a Feature gives
  // one, and any other type is tried as a bare geometry without id or properties. The first
  // failure stops the reading and leaves the features already appended in `out`.
  bool Document(const JsonValue& doc, std::vector<Feature>& out) {
    const JsonValue* type = doc.Find("type");
    if (!type || !type->IsString()) return Fail("no \"type\" member at the top level");
    if (type->text == "FeatureCollection") {
      const JsonValue* features = doc.Find("features");
      if (!features || !features->IsArray()) return Fail("FeatureCollection without a \"features\" array");
      for (const JsonValue& f : features->items)
        if (!OneFeature(f, out)) return false;
      return true;
    }
    if (type->text == "Feature") return OneFeature(doc, out);
    Feature bare;
    if (!Geometry(doc, bare, 0)) return false;
    out.push_back(std::move(bare));
    return true;
  }

 private:
  // Stores the message and returns false, so a caller can report and leave in one statement.
  // Callers further up pass the false on without touching the message.
  bool Fail(const std::string& what) {
    error_ = what;
    return false;
  }

  bool OneFeature(const JsonValue& f, std::vector<Feature>& out) {
    if (!f.IsObject()) return Fail("a feature is not an object");
    Feature feature;
    ReadProperties(f, feature);
    const JsonValue* geometry = f.Find("geometry");
    // A feature with a null or absent geometry is kept with its properties and no lines or points.
    // The feature is appended only after its geometry has decoded, so a half-read one never
    // reaches `out`.
    if (geometry && geometry->IsObject() && !Geometry(*geometry, feature, 0)) return false;
    out.push_back(std::move(feature));
    return true;
  }

  // Appends to `line` without clearing it; callers pass a fresh Line for each list. An empty array
  // is valid and adds nothing.
  bool PositionList(const JsonValue& value, Line& line) {
    if (!value.IsArray()) return Fail("coordinates: expected an array of positions");
    for (const JsonValue& p : value.items) {
      LonLat ll;
      if (!Position(p, ll)) return Fail("coordinates: a position is not [longitude, latitude] in range");
      line.push_back(ll);
    }
    return true;
  }

  // Reads the rings of one polygon, outer ring and holes alike, into both `lines` and `rings`;
  // nothing records which ring is a hole or which polygon it came from. MultiPolygon calls this
  // once per polygon.
  bool Rings(const JsonValue& value, Feature& out) {
    if (!value.IsArray()) return Fail("coordinates: expected an array of rings");
    for (const JsonValue& r : value.items) {
      Line ring;
      if (!PositionList(r, ring)) return false;
      // Dropping rings of fewer than two positions also keeps front() and back() below from being
      // called on an empty ring.
      if (ring.size() < 2) continue;
      // Closes an open ring by repeating its first point: A, B, C becomes A, B, C, A, while A, B,
      // C, A stays as it is.
      if (!(ring.front() == ring.back())) ring.push_back(ring.front());
      // The copy has to come before the move on the next line, which leaves `ring` without its
      // points.
      out.lines.push_back(ring);
      out.rings.push_back(std::move(ring));
    }
    return true;
  }

  // Adds the geometry's parts to `out`, which may already hold parts from sibling geometries, so a
  // whole GeometryCollection ends up merged in one feature.
  bool Geometry(const JsonValue& g, Feature& out, int depth) {
    const JsonValue* type = g.Find("type");
    if (!type || !type->IsString()) return Fail("a geometry has no \"type\"");
    const std::string& t = type->text;
    if (t == "GeometryCollection") {
      const JsonValue* geometries = g.Find("geometries");
      if (!geometries || !geometries->IsArray()) return Fail("GeometryCollection without \"geometries\"");
      // Bounds the recursion for deeply nested input. The outermost geometry has depth 0, so
      // collections at depths 0 to 16 are read and one at depth 17 is refused.
      if (depth > 16) return Fail("GeometryCollection nested too deep");
      for (const JsonValue& child : geometries->items)
        if (!Geometry(child, out, depth + 1)) return false;
      return true;
    }
    const JsonValue* c = g.Find("coordinates");
    if (!c) return Fail(t + " without \"coordinates\"");
    if (t == "Point") {
      LonLat ll;
      if (!Position(*c, ll)) return Fail("Point: position is not [longitude, latitude] in range");
      out.points.push_back(ll);
      return true;
    }
    if (t == "MultiPoint") {
      Line pts;
      if (!PositionList(*c, pts)) return false;
      out.points.insert(out.points.end(), pts.begin(), pts.end());
      return true;
    }
    if (t == "LineString") {
      Line line;
      if (!PositionList(*c, line)) return false;
      out.lines.push_back(std::move(line));
      return true;
    }
    if (t == "MultiLineString" || t == "Polygon") {
      if (t == "Polygon") return Rings(*c, out);
      if (!c->IsArray()) return Fail("MultiLineString: expected an array of lines");
      for (const JsonValue& l : c->items) {
        Line line;
        if (!PositionList(l, line)) return false;
        out.lines.push_back(std::move(line));
      }
      return true;
    }
    if (t == "MultiPolygon") {
      if (!c->IsArray()) return Fail("MultiPolygon: expected an array of polygons");
      for (const JsonValue& polygon : c->items)
        if (!Rings(polygon, out)) return false;
      return true;
    }
    return Fail("unknown geometry type \"" + t + "\"");
  }

  std::string& error_;
};

// ---- TopoJSON ----

class TopoJsonReader {
 public:
  explicit TopoJsonReader(std::string& error) : error_(error) {}

  // Decodes the shared arc table first, then turns the chosen object into features. With an empty
  // name the first member of "objects" is taken; an unknown name fails with a list of the names
  // present.
  bool Document(const JsonValue& doc, const std::string& object_name, std::vector<Feature>& out) {
    // The order matters: Arcs needs the scale and translation that Transform stores, and the
    // geometries below look up their arcs in the table that Arcs fills.
    if (!Transform(doc) || !Arcs(doc)) return false;
    const JsonValue* objects = doc.Find("objects");
    if (!objects || !objects->IsObject() || objects->members.empty()) return Fail("Topology without \"objects\"");
    const JsonValue* object = nullptr;
    if (object_name.empty()) {
      object = &objects->members.front().value;
    } else {
      object = objects->Find(object_name);
      if (!object) {
        std::string names;
        for (const auto& [name, value] : objects->members) names += (names.empty() ? "" : ", ") + name;
        return Fail("Topology has no object \"" + object_name + "\" (it has: " + names + ")");
      }
    }
    if (!object->IsObject()) return Fail("object \"" + object_name + "\" is not a geometry");
    const JsonValue* type = object->Find("type");
    if (type && type->IsString() && type->text == "GeometryCollection") {
      const JsonValue* geometries = object->Find("geometries");
      if (!geometries || !geometries->IsArray()) return Fail("GeometryCollection without \"geometries\"");
      // Each direct child of the chosen collection becomes a feature with its own id and
      // properties. A collection nested inside a child does not split further; its parts are
      // merged into that child's feature.
      for (const JsonValue& g : geometries->items) {
        Feature feature;
        ReadProperties(g, feature);
        if (!Geometry(g, feature, 0)) return false;
        out.push_back(std::move(feature));
      }
      return true;
    }
    Feature feature;
    ReadProperties(*object, feature);
    if (!Geometry(*object, feature, 0)) return false;
    out.push_back(std::move(feature));
    return true;
  }

 private:
  bool Fail(const std::string& what) {
    error_ = what;
    return false;
  }

  // A topology without a transform is valid: quantized_ then stays false and positions are read as
  // plain degrees.
  bool Transform(const JsonValue& doc) {
    const JsonValue* t = doc.Find("transform");
    if (!t) return true;
    const JsonValue* scale = t->Find("scale");
    const JsonValue* translate = t->Find("translate");
    if (!scale || !translate || !scale->IsArray() || !translate->IsArray() || scale->items.size() < 2 ||
        translate->items.size() < 2 || !scale->items[0].IsNumber() || !scale->items[1].IsNumber() ||
        !translate->items[0].IsNumber() || !translate->items[1].IsNumber())
      return Fail("transform needs \"scale\" and \"translate\" of two numbers each");
    quantized_ = true;
    scale_ = {scale->items[0].number, scale->items[1].number};
    translate_ = {translate->items[0].number, translate->items[1].number};
    return true;
  }

  // Decodes every arc to degrees once, so that geometries sharing an arc only copy it. A missing
  // "arcs" member leaves the table empty, which suits a topology made of points alone.
  bool Arcs(const JsonValue& doc) {
    const JsonValue* arcs = doc.Find("arcs");
    if (!arcs) return true;
    if (!arcs->IsArray()) return Fail("\"arcs\" is not an array");
    arcs_.reserve(arcs->items.size());
    for (const JsonValue& arc : arcs->items) {
      if (!arc.IsArray()) return Fail("an arc is not an array of positions");
      Line line;
      // Quantized arcs store each position as a step from the one before, and the sums restart at
      // zero for each arc. With scale 0.5 and translation 10, x steps of 4 and 2 sum to 4 and 6
      // and give longitudes 12 and 13.
      double x = 0, y = 0;
      for (const JsonValue& p : arc.items) {
        if (!p.IsArray() || p.items.size() < 2 || !p.items[0].IsNumber() || !p.items[1].IsNumber())
          return Fail("an arc position is not a pair of numbers");
        if (quantized_) {
          x += p.items[0].number;
          y += p.items[1].number;
          line.push_back({x * scale_.lon + translate_.lon, y * scale_.lat + translate_.lat});
        } else {
          line.push_back({p.items[0].number, p.items[1].number});
        }
        // The range is checked on the decoded degrees, since raw quantized numbers may be far
        // larger than any longitude.
        const LonLat& ll = line.back();
        if (!std::isfinite(ll.lon) || !std::isfinite(ll.lat) || std::fabs(ll.lat) > 90.0 ||
            std::fabs(ll.lon) > 540.0)
          return Fail("an arc position is out of range");
      }
      // Empty arcs are stored too, because an arc's place in this table is the index that
      // geometries refer to.
      arcs_.push_back(std::move(line));
    }
    return true;
  }

  // Point positions are quantized but not delta-coded, so each is scaled and shifted on its own,
  // without the running sum used for arcs.
  bool PointOf(const JsonValue& p, LonLat& out) {
    if (!p.IsArray() || p.items.size() < 2 || !p.items[0].IsNumber() || !p.items[1].IsNumber())
      return Fail("a point position is not a pair of numbers");
    out = {p.items[0].number, p.items[1].number};
    if (quantized_) out = {out.lon * scale_.lon + translate_.lon, out.lat * scale_.lat + translate_.lat};
    if (!std::isfinite(out.lon) || !std::isfinite(out.lat) || std::fabs(out.lat) > 90.0)
      return Fail("a point position is out of range");
    return true;
  }

  // Concatenates the arcs listed in `refs` (negative index ~i: arc i reversed);
  // the shared point where two arcs meet is kept once.
  bool Stitch(const JsonValue& refs, Line& out) {
    if (!refs.IsArray()) return Fail("arc references are not an array");
    for (const JsonValue& r : refs.items) {
      if (!r.IsNumber() || r.number != std::floor(r.number)) return Fail("an arc reference is not an integer");
      const long index = static_cast<long>(r.number);
      // The complement lets arc 0 be reversed as well, which a minus sign could not express: -1
      // means arc 0 reversed and -3 means arc 2 reversed.
      const long arc = index >= 0 ? index : ~index;
      if (arc < 0 || arc >= static_cast<long>(arcs_.size())) return Fail("an arc reference is out of range");
      // Works on a copy, since other geometries may use the same arc in its stored direction.
      Line piece = arcs_[arc];
      if (index < 0) std::reverse(piece.begin(), piece.end());
      // Joining A, B, C to C, D gives A, B, C, D. The comparison is exact; when the ends differ,
      // both points stay and the line runs straight from one to the other.
      if (!out.empty() && !piece.empty() && out.back() == piece.front()) out.pop_back();
      out.insert(out.end(), piece.begin(), piece.end());
    }
    return true;
  }

  // Counterpart of the GeoJSON method: points carry coordinates of their own, while lines and
  // polygons list arc references that go through Stitch. The arrays nest one level deeper for each
  // step from LineString to Polygon to MultiPolygon.
  bool Geometry(const JsonValue& g, Feature& out, int depth) {
    const JsonValue* type = g.Find("type");
    if (!type) return true;  // a null geometry: properties only
    if (!type->IsString()) return Fail("a geometry \"type\" is not a string");
    const std::string& t = type->text;
    if (t == "GeometryCollection") {
      const JsonValue* geometries = g.Find("geometries");
      if (!geometries || !geometries->IsArray()) return Fail("GeometryCollection without \"geometries\"");
      if (depth > 16) return Fail("GeometryCollection nested too deep");
      for (const JsonValue& child : geometries->items)
        if (!Geometry(child, out, depth + 1)) return false;
      return true;
    }
    if (t == "Point" || t == "MultiPoint") {
      const JsonValue* c = g.Find("coordinates");
      if (!c) return Fail(t + " without \"coordinates\"");
      if (t == "Point") {
        LonLat ll;
        if (!PointOf(*c, ll)) return false;
        out.points.push_back(ll);
        return true;
      }
      if (!c->IsArray()) return Fail("MultiPoint coordinates are not an array");
      for (const JsonValue& p : c->items) {
        LonLat ll;
        if (!PointOf(p, ll)) return false;
        out.points.push_back(ll);
      }
      return true;
    }
    const JsonValue* a = g.Find("arcs");
    if (!a || !a->IsArray()) return Fail(t + " without \"arcs\"");
    if (t == "LineString") {
      Line line;
      if (!Stitch(*a, line)) return false;
      out.lines.push_back(std::move(line));
      return true;
    }
    if (t == "MultiLineString" || t == "Polygon") {
      for (const JsonValue& part : a->items) {
        Line line;
        if (!Stitch(part, line)) return false;
        // A ring goes to both lists, copied here before the move below. No closing point is added:
        // the ring is closed when its last arc ends where its first began.
        if (t == "Polygon") out.rings.push_back(line);
        out.lines.push_back(std::move(line));
      }
      return true;
    }
    if (t == "MultiPolygon") {
      for (const JsonValue& polygon : a->items) {
        if (!polygon.IsArray()) return Fail("MultiPolygon arcs are not an array of polygons");
        for (const JsonValue& ring : polygon.items) {
          Line line;
          if (!Stitch(ring, line)) return false;
          out.rings.push_back(line);
          out.lines.push_back(std::move(line));
        }
      }
      return true;
    }
    return Fail("unknown geometry type \"" + t + "\"");
  }

  std::string& error_;
  // Set once a transform has been read; decides whether positions are scaled and, for arcs,
  // summed.
  bool quantized_ = false;
  LonLat scale_{1, 1}, translate_{0, 0};
  // Decoded arcs in document order, filled by Arcs and only read afterwards.
  std::vector<Line> arcs_;
};

}  // namespace

// Picks the reader by the top-level type; `object` has no effect on GeoJSON. Earlier contents of
// `out` are dropped, but after a failure it may hold the features read before the error. `error`
// is written only on failure.
bool ReadFeatures(const JsonValue& document, const std::string& object, std::vector<Feature>& out,
                  std::string& error) {
  out.clear();
  if (!document.IsObject()) {
    error = "the document is not a JSON object";
    return false;
  }
  const JsonValue* type = document.Find("type");
  if (type && type->IsString() && type->text == "Topology") {
    TopoJsonReader reader(error);
    return reader.Document(document, object, out);
  }
  GeoJsonReader reader(error);
  return reader.Document(document, out);
}

}  // namespace zolt::mkmap
