// Map making, in order: the area and its units, the lines each layer draws
// (choice of shared or outer lines, one copy of every line even when two
// areas or two layers have it), land borders told apart from coastlines,
// projection and clipping into 16-bit units, then the smallest simplification
// tolerance whose result fits the record budget, and the labels.
#include "mapmaker.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "base/number.h"
#include "labeltext.h"

namespace zolt::mkmap {

namespace {

constexpr double kMilesPerDegree = 60.0;  // the station's own figure
constexpr double kPi = 3.14159265358979323846;
// The screen shows 1.05 x the view range above and below the centre and
// 1.4 x to each side; a map chosen for a view can be seen that far beyond
// its nominal range, so its lines reach that far.
constexpr double kScreenHalfHeight = 1.05;
constexpr double kScreenHalfWidth = 1.4;
constexpr double kBorderNearDeg = 0.06;  // a coastline this close to a land border is that border

double Cos(double degrees) { return std::cos(degrees * kPi / 180.0); }

// Longitude difference brought into [-180, 180).
double Wrap(double d) {
  d = std::fmod(d + 180.0, 360.0);
  if (d < 0) d += 360.0;
  return d - 180.0;
}

// The number the station will read back from the printed form.
double AsPrinted(double value) { return base::Val(base::Str(value)); }

struct Area {
  double c_lat = 0, c_lon = 0, range = 0;
  double lat_lo = 0, lat_hi = 0, half_lon = 0;  // the box the lines fill
  double units = 1;
};

// ---- segment identity ----

struct SegmentKey {
  uint64_t a, b, c, d;
  bool operator==(const SegmentKey&) const = default;
};
struct SegmentKeyHash {
  std::size_t operator()(const SegmentKey& k) const {
    uint64_t h = k.a * 0x9E3779B97F4A7C15ull;
    h ^= k.b + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= k.c + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= k.d + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
  }
};
using SegmentSet = std::unordered_set<SegmentKey, SegmentKeyHash>;
using SegmentCount = std::unordered_map<SegmentKey, int, SegmentKeyHash>;

// The same key for p-q and q-p.
SegmentKey KeyOf(const LonLat& p, const LonLat& q) {
  const bool p_first = p.lon < q.lon || (p.lon == q.lon && p.lat <= q.lat);
  const LonLat& a = p_first ? p : q;
  const LonLat& b = p_first ? q : p;
  return {std::bit_cast<uint64_t>(a.lon), std::bit_cast<uint64_t>(a.lat), std::bit_cast<uint64_t>(b.lon),
          std::bit_cast<uint64_t>(b.lat)};
}

void CountSegments(const Feature& f, SegmentCount& count) {
  for (const Line& line : f.lines)
    for (std::size_t i = 1; i < line.size(); ++i)
      if (!(line[i - 1] == line[i])) ++count[KeyOf(line[i - 1], line[i])];
}

// ---- area ----

struct Bounds {
  double lat_lo = 90, lat_hi = -90;
  double lon_lo = 180, lon_hi = -180;      // in [-180, 180)
  double lon360_lo = 360, lon360_hi = -1;  // in [0, 360)
  bool any = false;
  void Add(const LonLat& p) {
    any = true;
    lat_lo = std::min(lat_lo, p.lat);
    lat_hi = std::max(lat_hi, p.lat);
    const double l = Wrap(p.lon);
    lon_lo = std::min(lon_lo, l);
    lon_hi = std::max(lon_hi, l);
    const double l360 = l < 0 ? l + 360 : l;
    lon360_lo = std::min(lon360_lo, l360);
    lon360_hi = std::max(lon360_hi, l360);
  }
};

bool FitArea(const MapRequest& request, Area& area, std::string& error) {
  Bounds b;
  for (const Layer& layer : request.layers) {
    if (!layer.fit) continue;
    for (const Feature& f : layer.features) {
      if (!FeatureSelected(f, layer.select)) continue;
      for (const Line& line : f.lines)
        for (const LonLat& p : line) b.Add(p);
      for (const LonLat& p : f.points) b.Add(p);
    }
  }
  if (!b.any) {
    error = "the layers marked fit select no features, so the map area is unknown";
    return false;
  }
  // Across the 180th meridian the span in 0..360 is the shorter one.
  double lo = b.lon_lo, hi = b.lon_hi;
  if (b.lon360_hi - b.lon360_lo < hi - lo) {
    lo = b.lon360_lo;
    hi = b.lon360_hi;
  }
  area.c_lat = (b.lat_lo + b.lat_hi) / 2;
  area.c_lon = Wrap((lo + hi) / 2);
  const double half_lat = (b.lat_hi - b.lat_lo) / 2;
  const double half_lon = (hi - lo) / 2;
  area.range = std::max({half_lat * kMilesPerDegree, half_lon * kMilesPerDegree * Cos(area.c_lat), 1.0});
  return true;
}

void SetBox(Area& area) {
  area.c_lat = AsPrinted(area.c_lat);
  area.c_lon = -AsPrinted(-area.c_lon);
  area.range = AsPrinted(area.range);
  const double half_lat = kScreenHalfHeight * area.range / kMilesPerDegree;
  area.lat_lo = std::max(-90.0, area.c_lat - half_lat);
  area.lat_hi = std::min(90.0, area.c_lat + half_lat);
  // Degrees of longitude grow towards the poles; the lines reach as far east
  // and west as a view halfway to the map's poleward edge shows, so that
  // views near the poles do not spread the record budget over the globe.
  const double poleward = std::min(75.0, std::fabs(area.c_lat) + area.range / kMilesPerDegree / 2);
  area.half_lon = std::min(180.0, kScreenHalfWidth * area.range / (kMilesPerDegree * Cos(poleward)));
  const double extent = std::max({area.lat_hi - area.c_lat, area.c_lat - area.lat_lo, area.half_lon});
  area.units = std::min(1.0e6, std::floor(kMaxUnits / extent));
}

bool Inside(const Area& area, const LonLat& p) {
  return p.lat >= area.lat_lo && p.lat <= area.lat_hi && std::fabs(Wrap(p.lon - area.c_lon)) <= area.half_lon;
}

// Within the map's own area (centre and range, as the map list gives it)
// widened by `reach_mi` miles.
bool WithinReach(const Area& area, const LonLat& p, double reach_mi) {
  const double half_mi = area.range + reach_mi;
  return std::fabs(p.lat - area.c_lat) * kMilesPerDegree <= half_mi &&
         std::fabs(Wrap(p.lon - area.c_lon)) * kMilesPerDegree * Cos(p.lat) <= half_mi;
}

bool Touches(const Area& area, const Feature& f) {
  Bounds b;
  for (const Line& line : f.lines)
    for (const LonLat& p : line) b.Add({Wrap(p.lon - area.c_lon), p.lat});
  for (const LonLat& p : f.points) b.Add({Wrap(p.lon - area.c_lon), p.lat});
  return b.any && b.lat_hi >= area.lat_lo && b.lat_lo <= area.lat_hi && b.lon_hi >= -area.half_lon &&
         b.lon_lo <= area.half_lon;
}

// ---- land borders ----

// Segments shared by two countries, found by a coarse grid.
class BorderIndex {
 public:
  explicit BorderIndex(const std::vector<Feature>& countries) {
    SegmentCount count;
    for (const Feature& f : countries) CountSegments(f, count);
    for (const Feature& f : countries)
      for (const Line& line : f.lines)
        for (std::size_t i = 1; i < line.size(); ++i) {
          if (line[i - 1] == line[i]) continue;
          auto it = count.find(KeyOf(line[i - 1], line[i]));
          if (it == count.end() || it->second < 2) continue;
          it->second = 0;  // index each shared segment once
          Insert(line[i - 1], line[i]);
        }
  }
  bool empty() const { return segments_.empty(); }

  bool Near(const LonLat& p) const {
    auto it = cells_.find(Cell(std::floor(p.lon / kCell), std::floor(p.lat / kCell)));
    if (it == cells_.end()) return false;
    const double k = Cos(p.lat);
    for (int s : it->second) {
      const auto& [a, b] = segments_[s];
      const double ax = (a.lon - p.lon) * k, ay = a.lat - p.lat;
      const double bx = (b.lon - p.lon) * k, by = b.lat - p.lat;
      const double dx = bx - ax, dy = by - ay;
      const double len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? -(ax * dx + ay * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double cx = ax + t * dx, cy = ay + t * dy;
      if (cx * cx + cy * cy <= kBorderNearDeg * kBorderNearDeg) return true;
    }
    return false;
  }

 private:
  static constexpr double kCell = 0.5;
  static int64_t Cell(double cx, double cy) { return static_cast<int64_t>(cx) * 100000 + static_cast<int64_t>(cy); }
  void Insert(const LonLat& a, const LonLat& b) {
    const int index = static_cast<int>(segments_.size());
    segments_.push_back({a, b});
    const double margin = kBorderNearDeg * 3;
    const int x0 = static_cast<int>(std::floor((std::min(a.lon, b.lon) - margin) / kCell));
    const int x1 = static_cast<int>(std::floor((std::max(a.lon, b.lon) + margin) / kCell));
    const int y0 = static_cast<int>(std::floor((std::min(a.lat, b.lat) - margin) / kCell));
    const int y1 = static_cast<int>(std::floor((std::max(a.lat, b.lat) + margin) / kCell));
    if ((x1 - x0) * (y1 - y0) > 400) return;  // a degenerate long segment is no border
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) cells_[Cell(x, y)].push_back(index);
  }
  std::vector<std::pair<LonLat, LonLat>> segments_;
  std::unordered_map<int64_t, std::vector<int>> cells_;
};

// ---- lines of the layers ----

struct Piece {
  int colour = 0;
  double weight = 1;
  std::vector<Xy> points;
  int priority = 1;
};

struct GeoPiece {
  int colour = 0;
  double weight = 1;
  Line points;
  bool split_borders = false;
  int priority = 1;
};

bool OnFrame(const LonLat& p, const LonLat& q) {
  const bool on_meridian = std::fabs(p.lon) >= 179.999 && std::fabs(q.lon) >= 179.999 && p.lon * q.lon > 0;
  return on_meridian || (p.lat <= -89.9 && q.lat <= -89.9) || (p.lat >= 89.9 && q.lat >= 89.9);
}

bool Excluded(const Feature& f, const std::vector<Selector>& exclude) {
  for (const Selector& s : exclude)
    if (FeatureSelected(f, {s})) return true;
  return false;
}

// Runs of the lines of the selected features whose segments the layer draws
// and no earlier layer has drawn.
void LayerLines(const Layer& layer, const Area& area, SegmentSet& drawn, std::vector<GeoPiece>& out) {
  std::vector<const Feature*> chosen, left_out;
  for (const Feature& f : layer.features) {
    if (!FeatureSelected(f, layer.select) || !Touches(area, f)) continue;
    if (Excluded(f, layer.exclude)) left_out.push_back(&f);
    else chosen.push_back(&f);
  }
  SegmentCount count, left_out_count;
  for (const Feature* f : chosen) CountSegments(*f, count);
  for (const Feature* f : left_out) {
    CountSegments(*f, count);
    CountSegments(*f, left_out_count);
  }
  for (const Feature* f : chosen) {
    for (const Line& line : f->lines) {
      GeoPiece run{layer.colour, layer.weight, {}, layer.split_borders, layer.priority};
      auto flush = [&] {
        if (run.points.size() >= 2) out.push_back(run);
        run.points.clear();
      };
      for (std::size_t i = 1; i < line.size(); ++i) {
        const LonLat& p = line[i - 1];
        const LonLat& q = line[i];
        if (p == q) continue;
        if (OnFrame(p, q)) {  // the cut along the 180th meridian or the pole edge is no line on the ground
          flush();
          continue;
        }
        const SegmentKey key = KeyOf(p, q);
        bool wanted = !left_out_count.contains(key);
        if (wanted && layer.arcs != ArcChoice::kAll) {
          const int uses = count[key];
          wanted = layer.arcs == ArcChoice::kInner ? uses >= 2 : uses == 1;
        }
        if (wanted && !(Inside(area, p) || Inside(area, q))) wanted = false;
        if (wanted && layer.reach_mi >= 0 && !(WithinReach(area, p, layer.reach_mi) || WithinReach(area, q, layer.reach_mi)))
          wanted = false;
        if (wanted && !drawn.insert(key).second) wanted = false;
        if (!wanted) {
          flush();
          continue;
        }
        if (run.points.empty()) run.points.push_back(p);
        run.points.push_back(q);
      }
      flush();
    }
  }
}

// Splits a coastline piece where it runs along a land border; those parts
// take the border colour.
void SplitBorders(const GeoPiece& piece, const BorderIndex& borders, std::vector<GeoPiece>& out) {
  std::vector<bool> near(piece.points.size());
  for (std::size_t i = 0; i < piece.points.size(); ++i) near[i] = borders.Near(piece.points[i]);
  GeoPiece run{piece.colour, piece.weight, {piece.points[0]}, false, piece.priority};
  int run_colour = -1;
  for (std::size_t i = 1; i < piece.points.size(); ++i) {
    const int colour = near[i - 1] && near[i] ? kBorderColour : piece.colour;
    if (run_colour != -1 && colour != run_colour) {
      run.colour = run_colour;
      out.push_back(run);
      run.points = {piece.points[i - 1]};
    }
    run_colour = colour;
    run.points.push_back(piece.points[i]);
  }
  run.colour = run_colour;
  if (run.points.size() >= 2) out.push_back(run);
}

// Clips the segment a-b to the box; false when nothing of it is inside.
bool ClipSegment(Xy& a, Xy& b, double x_lo, double x_hi, double y_lo, double y_hi) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - x_lo, x_hi - a.x, a.y - y_lo, y_hi - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const Xy a0 = a;
  a = {a0.x + t0 * dx, a0.y + t0 * dy};
  b = {a0.x + t1 * dx, a0.y + t1 * dy};
  return true;
}

// Map units of a piece, cut where it crosses the map's far side (the
// opposite meridian) and clipped to the box.
void Project(const GeoPiece& piece, const Area& area, std::vector<Piece>& out) {
  const double x_lim = area.half_lon * area.units;
  const double y_lo = (area.c_lat - area.lat_hi) * area.units;
  const double y_hi = (area.c_lat - area.lat_lo) * area.units;
  Piece current{piece.colour, piece.weight, {}, piece.priority};
  auto flush = [&] {
    if (current.points.size() >= 2) out.push_back(current);
    current.points.clear();
  };
  double last_d = 0;
  for (std::size_t i = 0; i < piece.points.size(); ++i) {
    const double d = Wrap(piece.points[i].lon - area.c_lon);
    const Xy q{d * area.units, (area.c_lat - piece.points[i].lat) * area.units};
    if (i > 0 && std::fabs(d - last_d) <= 180.0) {
      const double pd = last_d;
      Xy a{pd * area.units, (area.c_lat - piece.points[i - 1].lat) * area.units};
      Xy b = q;
      const bool a_inside = std::fabs(a.x) <= x_lim && a.y >= y_lo && a.y <= y_hi;
      if (ClipSegment(a, b, -x_lim, x_lim, y_lo, y_hi)) {
        if (!a_inside || current.points.empty()) {
          flush();
          current.points.push_back(a);
        }
        current.points.push_back(b);
        const bool b_inside = std::fabs(q.x) <= x_lim && q.y >= y_lo && q.y <= y_hi;
        if (!b_inside) flush();
      } else {
        flush();
      }
    } else {
      flush();
    }
    last_d = d;
  }
  flush();
}

// ---- simplification and the record budget ----

void SimplifyRange(const std::vector<Xy>& line, std::size_t first, std::size_t last, double tolerance,
                   std::vector<bool>& keep) {
  // An explicit stack: long coastlines would recurse deeply.
  std::vector<std::pair<std::size_t, std::size_t>> stack{{first, last}};
  while (!stack.empty()) {
    const auto [a, b] = stack.back();
    stack.pop_back();
    if (b <= a + 1) continue;
    const Xy& p = line[a];
    const Xy& q = line[b];
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double len2 = dx * dx + dy * dy;
    double worst = -1;
    std::size_t worst_i = a;
    for (std::size_t i = a + 1; i < b; ++i) {
      const double ex = line[i].x - p.x, ey = line[i].y - p.y;
      double d2;
      if (len2 == 0) {
        d2 = ex * ex + ey * ey;
      } else {
        const double cross = ex * dy - ey * dx;
        d2 = cross * cross / len2;
      }
      if (d2 > worst) {
        worst = d2;
        worst_i = i;
      }
    }
    if (worst > tolerance * tolerance) {
      keep[worst_i] = true;
      stack.push_back({a, worst_i});
      stack.push_back({worst_i, b});
    }
  }
}

struct PointKey {
  int colour, x, y;
  bool operator==(const PointKey&) const = default;
};
struct PointKeyHash {
  std::size_t operator()(const PointKey& k) const {
    return std::hash<int64_t>()((static_cast<int64_t>(k.colour) << 40) ^ (static_cast<int64_t>(k.x) << 20) ^ k.y);
  }
};

// Joins lines of one colour that meet end to end, so each costs one header.
std::vector<Segment> Join(std::vector<Segment> in) {
  std::unordered_multimap<PointKey, std::size_t, PointKeyHash> ends;
  for (std::size_t i = 0; i < in.size(); ++i) {
    ends.insert({{in[i].colour, in[i].points.front().x, in[i].points.front().y}, i});
    ends.insert({{in[i].colour, in[i].points.back().x, in[i].points.back().y}, i});
  }
  std::vector<bool> used(in.size(), false);
  auto take = [&](int colour, const MapPoint& at, std::size_t& found) {
    auto [lo, hi] = ends.equal_range({colour, at.x, at.y});
    for (auto it = lo; it != hi; ++it)
      if (!used[it->second]) {
        found = it->second;
        used[found] = true;
        return true;
      }
    return false;
  };
  std::vector<Segment> out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    Segment chain = std::move(in[i]);
    std::size_t j;
    while (!(chain.points.front() == chain.points.back()) && take(chain.colour, chain.points.back(), j)) {
      std::vector<MapPoint>& next = in[j].points;
      if (!(next.front() == chain.points.back())) std::reverse(next.begin(), next.end());
      chain.points.insert(chain.points.end(), next.begin() + 1, next.end());
    }
    while (!(chain.points.front() == chain.points.back()) && take(chain.colour, chain.points.front(), j)) {
      std::vector<MapPoint>& prev = in[j].points;
      if (!(prev.back() == chain.points.front())) std::reverse(prev.begin(), prev.end());
      chain.points.insert(chain.points.begin(), prev.begin(), prev.end() - 1);
    }
    out.push_back(std::move(chain));
  }
  return out;
}

int RoundUnits(double v) { return static_cast<int>(std::lround(std::clamp(v, -kMaxUnits, kMaxUnits))); }

double Extent(const std::vector<MapPoint>& points) {
  int x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const MapPoint& p : points) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return std::max(x1 - x0, y1 - y0);
}

// The map at one tolerance: each piece simplified and rounded, pieces joined,
// and what is then smaller than twice its tolerance (islands, ponds, short
// rivers, stray bits of border) left out: it would be a dot on the screen
// and cost at least three records.
std::vector<Segment> Build(const std::vector<Piece>& pieces, double tolerance) {
  std::vector<Segment> segments;
  std::unordered_map<int, double> weight_of_colour;
  for (const Piece& piece : pieces) {
    const double tol = tolerance * piece.weight;
    double& w = weight_of_colour[piece.colour];
    w = w == 0 ? piece.weight : std::min(w, piece.weight);
    Segment s{piece.colour, {}};
    for (const Xy& p : Simplify(piece.points, tol)) {
      MapPoint m{RoundUnits(p.x), RoundUnits(p.y)};
      if (m.x == 0) m.x = p.x < 0 ? -1 : 1;  // x = 0 would read as a segment header
      if (s.points.empty() || !(s.points.back() == m)) s.points.push_back(m);
    }
    if (s.points.size() >= 2 && (tol <= 0 || Extent(s.points) >= 2 * tol)) segments.push_back(std::move(s));
  }
  segments = Join(std::move(segments));
  if (tolerance > 0)
    std::erase_if(segments, [&](const Segment& s) {
      return Extent(s.points) < 2 * tolerance * weight_of_colour[s.colour];
    });
  std::stable_sort(segments.begin(), segments.end(),
                   [](const Segment& a, const Segment& b) { return a.colour < b.colour; });
  return segments;
}

int RecordsOf(const std::vector<Segment>& segments) {
  int n = 1;  // the header that opens the label section
  for (const Segment& s : segments) n += 1 + static_cast<int>(s.points.size());
  return n;
}

// ---- labels ----

double RingArea(const Line& ring, double ref_lon) {
  double a = 0;
  for (std::size_t i = 1; i < ring.size(); ++i) {
    const double x0 = Wrap(ring[i - 1].lon - ref_lon), x1 = Wrap(ring[i].lon - ref_lon);
    a += x0 * ring[i].lat - x1 * ring[i - 1].lat;
  }
  return a / 2;
}

// Where a feature's label goes and how large the feature is (half-size in
// miles): the centroid of its largest ring, else the middle of its longest
// line, else its first point; `ring` is the ring, or null.
bool PlaceLabel(const Feature& f, LonLat& at, double& size_mi, const Line*& ring_out) {
  ring_out = nullptr;
  const Line* best = nullptr;
  double best_area = 0;
  for (const Line& ring : f.rings) {
    if (ring.size() < 4) continue;
    const double a = std::fabs(RingArea(ring, ring[0].lon) * Cos(ring[0].lat));
    if (a > best_area) {
      best_area = a;
      best = &ring;
    }
  }
  auto extent = [](const Line& line) {
    const double ref = line[0].lon;
    double x0 = 0, x1 = 0, y0 = line[0].lat, y1 = y0;
    for (const LonLat& p : line) {
      const double x = Wrap(p.lon - ref);
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, p.lat);
      y1 = std::max(y1, p.lat);
    }
    return std::max((y1 - y0) / 2 * kMilesPerDegree, (x1 - x0) / 2 * kMilesPerDegree * Cos((y0 + y1) / 2));
  };
  if (best) {
    const Line& ring = *best;
    const double ref = ring[0].lon;
    double a = 0, cx = 0, cy = 0;
    for (std::size_t i = 1; i < ring.size(); ++i) {
      const double x0 = Wrap(ring[i - 1].lon - ref), x1 = Wrap(ring[i].lon - ref);
      const double cross = x0 * ring[i].lat - x1 * ring[i - 1].lat;
      a += cross;
      cx += (x0 + x1) * cross;
      cy += (ring[i - 1].lat + ring[i].lat) * cross;
    }
    if (a == 0) return false;
    at = {Wrap(ref + cx / (3 * a)), cy / (3 * a)};
    size_mi = extent(ring);
    ring_out = best;
    return true;
  }
  const Line* longest = nullptr;
  for (const Line& line : f.lines)
    if (line.size() >= 2 && (!longest || line.size() > longest->size())) longest = &line;
  if (longest) {
    at = (*longest)[longest->size() / 2];
    size_mi = extent(*longest);
    return true;
  }
  if (!f.points.empty()) {
    at = f.points[0];
    size_mi = 0;
    return true;
  }
  return false;
}

// ---- label ranges: no label over another where both show ----

// The station's screen, as its label writer places texts: 10000 / range
// pixels per degree of latitude, 1.3714286 x cos(view latitude) times that
// per degree of longitude, 8-pixel columns and 14-pixel text rows (the
// tightest of its modes relative to the map's scale); a text ends just left
// of its label's point.
constexpr double kPixelsPerDegreeAtRangeOne = 10000.0;
constexpr double kPixelAspect = 1.3714286;
constexpr double kColumnPixels = 8.0;
constexpr double kRowPixels = 14.0;
// Room beyond the text itself: a blank column between two names on one row,
// and half a pixel against rounding.
constexpr double kColumnGap = kColumnPixels + 0.5;
constexpr double kRowGap = 0.5;
// Views centred further from the equator squeeze longitude without limit;
// labels are kept apart for views up to this latitude.
constexpr double kFarthestViewLat = 80.0;
constexpr float kSmallestRange = 0.125;

// A label to place. An area's name may move within the area (`ring`), a
// place's name stays at its place.
struct Candidate {
  MapLabel label;
  float floor = 0;  // below this range the label is left out
  const Line* ring = nullptr;
  LonLat anchor;  // the area's centroid
};

// The cosine of the farthest latitude a view of `range` that this map serves
// can be centred on: the station shows a map only for views that lie wholly
// inside it. Half the range is taken, since a view may have any range
// between two powers of two.
double NarrowestCos(const Area& area, double range) {
  const double reach_deg = std::max(0.0, area.range - range / 2) / kMilesPerDegree;
  return Cos(std::min(kFarthestViewLat, std::fabs(area.c_lat) + reach_deg));
}

// Whether two labels' texts share a text cell in some view of `range` that
// the map serves.
bool Overprint(const MapLabel& a, const MapLabel& b, double range, const Area& area) {
  const double ppd = kPixelsPerDegreeAtRangeOne / range;
  if (std::fabs(a.lat - b.lat) * ppd >= kRowPixels + kRowGap) return false;
  // Screen x grows eastwards, so with west-positive longitudes b lies right
  // of a by (a.lon_west - b.lon_west) of them.
  const double b_right_of_a = (a.lon_west - b.lon_west) * ppd * kPixelAspect * NarrowestCos(area, range);
  const MapLabel& right = b_right_of_a >= 0 ? b : a;
  return std::fabs(b_right_of_a) < kColumnPixels * static_cast<double>(right.text.size()) + kColumnGap;
}

bool InsideRing(const Line& ring, const LonLat& p) {
  bool inside = false;
  const double ref = ring[0].lon;
  const double px = Wrap(p.lon - ref);
  for (std::size_t i = 1; i < ring.size(); ++i) {
    const double x0 = Wrap(ring[i - 1].lon - ref), y0 = ring[i - 1].lat;
    const double x1 = Wrap(ring[i].lon - ref), y1 = ring[i].lat;
    if ((y0 > p.lat) != (y1 > p.lat) && px < x0 + (p.lat - y0) / (y1 - y0) * (x1 - x0)) inside = !inside;
  }
  return inside;
}

// Where an area's name may stand at `range`: centred on the centroid, then
// moved by whole rows and half texts, as long as the text stays inside the
// area. A place has its one position.
std::vector<MapLabel> Positions(const Candidate& c, float range, const Area& area) {
  if (!c.ring) return {c.label};
  const double ppd = kPixelsPerDegreeAtRangeOne / range;
  const double px_per_lon = ppd * kPixelAspect * Cos(area.c_lat);
  const double width = kColumnPixels * static_cast<double>(c.label.text.size());
  static constexpr int kRowSteps[] = {0, -1, 1, -2, 2, -3, 3};
  static constexpr double kWidthSteps[] = {0, -0.5, 0.5, -1, 1};
  std::vector<MapLabel> out;
  for (double across : kWidthSteps)
    for (int down : kRowSteps) {
      // The point is the right end of the text.
      const double right_px = width / 2 + across * width;
      LonLat at{c.anchor.lon + right_px / px_per_lon, c.anchor.lat - down * (kRowPixels + kRowGap) / ppd};
      const LonLat left{at.lon - width / px_per_lon, at.lat};
      const LonLat middle{at.lon - width / 2 / px_per_lon, at.lat};
      if (!InsideRing(*c.ring, at) || !InsideRing(*c.ring, left) || !InsideRing(*c.ring, middle)) continue;
      MapLabel label = c.label;
      label.lat = static_cast<float>(at.lat);
      label.lon_west = static_cast<float>(-(area.c_lon + Wrap(at.lon - area.c_lon)));
      out.push_back(label);
    }
  if (out.empty()) out.push_back(c.label);  // too small for its name: at its centroid, as before
  return out;
}

// The label sets and moves made so far.
class LabelSpread {
 public:
  LabelSpread(const Area& area, int max_labels) : area_(area), max_labels_(max_labels) {}

  // Gives the candidate the widest range, from its own down to its floor, at
  // which one of its positions overprints no label taken before it at the
  // range where both show (the smaller of the two). A place that stands in
  // the way only of area names that can move elsewhere moves them. Otherwise
  // the candidate is left out.
  void Take(const Candidate& c) {
    if (Full() || Holds(c.label)) return;
    for (float range = c.label.range; range >= std::max(c.floor, kSmallestRange); range /= 2) {
      for (MapLabel label : Positions(c, range, area_)) {
        label.range = range;
        if (Clear(label, -1) || (!c.ring && MoveAside(label))) {
          taken_.push_back({label, c});
          return;
        }
      }
    }
  }
  bool Full() const { return static_cast<int>(taken_.size()) >= max_labels_; }
  std::vector<MapLabel> Labels() const {
    std::vector<MapLabel> out;
    for (const auto& t : taken_) out.push_back(t.label);
    return out;
  }

 private:
  struct Taken {
    MapLabel label;
    Candidate from;
  };
  // The same name at the same place, from a layer before (the largest town
  // of a county is also among the county's towns).
  bool Holds(const MapLabel& label) const {
    return std::any_of(taken_.begin(), taken_.end(), [&](const Taken& t) {
      return t.from.label.text == label.text && t.from.label.lat == label.lat &&
             t.from.label.lon_west == label.lon_west;
    });
  }
  bool Clash(const MapLabel& a, const MapLabel& b) const {
    return Overprint(a, b, std::min(a.range, b.range), area_);
  }
  // No taken label but `skip` clashes with `label`.
  bool Clear(const MapLabel& label, int skip) const {
    for (std::size_t i = 0; i < taken_.size(); ++i)
      if (static_cast<int>(i) != skip && Clash(taken_[i].label, label)) return false;
    return true;
  }
  // Moves every area name that clashes with `label` to a position of the
  // same range clear of the others and of `label`; all or none move.
  bool MoveAside(const MapLabel& label) {
    std::vector<Taken> before = taken_;
    for (std::size_t i = 0; i < taken_.size(); ++i) {
      if (!Clash(taken_[i].label, label)) continue;
      bool moved = false;
      if (taken_[i].from.ring)
        for (MapLabel other : Positions(taken_[i].from, taken_[i].label.range, area_)) {
          other.range = taken_[i].label.range;
          if (!Clash(other, label) && Clear(other, static_cast<int>(i))) {
            taken_[i].label = other;
            moved = true;
            break;
          }
        }
      if (!moved) {
        taken_ = std::move(before);
        return false;
      }
    }
    return true;
  }

  const Area& area_;
  int max_labels_;
  std::vector<Taken> taken_;
};

double Population(const Feature& f) {
  auto it = f.properties.find("population");
  return it == f.properties.end() ? -1 : std::strtod(it->second.c_str(), nullptr);
}

// The widest range a place's label shows from: one mile per 250 people as a
// power of two, and at least 8 miles (a town of 10,000 from range 32, a city
// of a million from 2048), where nothing else is in the way.
float PlaceRange(double population) {
  constexpr float kSmallTownRange = 8;
  constexpr double kPeoplePerMile = 250;
  return std::max(kSmallTownRange, PowerOfTwoBelow(population / kPeoplePerMile));
}

// The area of `areas` that holds `p` (its index), or -1.
int AreaHolding(const std::vector<Feature>& areas, const LonLat& p) {
  for (std::size_t i = 0; i < areas.size(); ++i)
    for (const Line& ring : areas[i].rings)
      if (ring.size() >= 4 && InsideRing(ring, p)) return static_cast<int>(i);
  return -1;
}

// The labels of one layer, largest first: areas by their size, places by
// their population. `areas` are the areas a `within` layer keeps to.
std::vector<Candidate> LayerLabels(const Layer& layer, const Area& area, const std::vector<Feature>& areas) {
  std::vector<std::pair<double, Candidate>> ranked;
  std::vector<int> holder;  // with `within`: the area each ranked candidate lies in
  for (const Feature& f : layer.features) {
    if (!FeatureSelected(f, layer.select) || Excluded(f, layer.exclude)) continue;
    std::string name;
    if (auto it = f.properties.find(layer.label_property); it != f.properties.end()) name = it->second;
    else if (layer.label_property == "id") name = f.id;
    const std::string text = LabelText(name, kLabelWidth);
    Candidate c;
    double size_mi = 0;
    if (text.empty() || !PlaceLabel(f, c.anchor, size_mi, c.ring) || !Inside(area, c.anchor)) continue;
    if (layer.reach_mi >= 0 && !WithinReach(area, c.anchor, layer.reach_mi)) continue;
    const int in_area = layer.within ? AreaHolding(areas, c.anchor) : -1;
    if (layer.within && in_area < 0) continue;
    const double population = f.lines.empty() ? Population(f) : -1;
    c.label.text = text;
    c.label.lat = static_cast<float>(c.anchor.lat);
    c.label.lon_west = static_cast<float>(-(area.c_lon + Wrap(c.anchor.lon - area.c_lon)));
    c.label.range = layer.label_range > 0 ? layer.label_range
                    : population >= 0     ? PlaceRange(population)
                                          : PowerOfTwoBelow(3 * size_mi);
    if (layer.label_range <= 0) c.label.range = std::max(c.label.range, layer.label_from);
    c.floor = layer.label_floor;
    ranked.push_back({population >= 0 ? population : size_mi, c});
    holder.push_back(in_area);
  }
  std::vector<std::size_t> order(ranked.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return ranked[a].first > ranked[b].first; });
  std::vector<Candidate> out;
  std::vector<bool> area_named(areas.size(), false);
  for (std::size_t i : order) {
    if (layer.within_largest) {
      if (area_named[holder[i]]) continue;
      area_named[holder[i]] = true;
    }
    out.push_back(std::move(ranked[i].second));
  }
  return out;
}

// Labels of earlier layers come first (county names before towns), so
// later ones give way to them.
std::vector<MapLabel> Labels(const MapRequest& request, const Area& area) {
  LabelSpread spread(area, request.max_labels);
  static const std::vector<Feature> kNoAreas;
  const std::vector<Feature>* areas = &kNoAreas;
  for (const Layer& layer : request.layers) {
    if (std::any_of(layer.features.begin(), layer.features.end(),
                    [](const Feature& f) { return !f.rings.empty(); }))
      areas = &layer.features;
    if (layer.label_property.empty()) continue;
    for (const Candidate& c : LayerLabels(layer, area, *areas)) spread.Take(c);
  }
  return spread.Labels();
}

}  // namespace

int StationMap::Records() const { return RecordsOf(segments); }

namespace {

LonLat CentreOf(const Feature& f) {
  Bounds b;
  for (const Line& line : f.lines)
    for (const LonLat& p : line) b.Add(p);
  for (const LonLat& p : f.points) b.Add(p);
  return {(b.lon_lo + b.lon_hi) / 2, (b.lat_lo + b.lat_hi) / 2};
}

// Splits items[first, last) into `count` parts, appending each part's range
// of indices to `parts` in order.
void SplitParts(std::vector<std::pair<LonLat, Feature>>& items, std::size_t first, std::size_t last,
                int count, std::vector<std::pair<std::size_t, std::size_t>>& parts) {
  if (count <= 1 || last - first <= 1) {
    parts.push_back({first, last});
    return;
  }
  Bounds b;
  for (std::size_t i = first; i < last; ++i) b.Add(items[i].first);
  const bool across_longitude =
      (b.lon_hi - b.lon_lo) * Cos((b.lat_lo + b.lat_hi) / 2) > b.lat_hi - b.lat_lo;
  std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(first),
                   items.begin() + static_cast<std::ptrdiff_t>(last), [&](const auto& a, const auto& c) {
                     return across_longitude ? a.first.lon < c.first.lon : a.first.lat > c.first.lat;
                   });
  const int first_count = count / 2;
  const std::size_t middle =
      first + static_cast<std::size_t>(std::lround(static_cast<double>(last - first) * first_count / count));
  SplitParts(items, first, middle, first_count, parts);
  SplitParts(items, middle, last, count - first_count, parts);
}

}  // namespace

std::vector<Feature> PartOf(std::vector<Feature> features, int index, int count) {
  std::vector<std::pair<LonLat, Feature>> items;
  for (Feature& f : features) items.push_back({CentreOf(f), std::move(f)});
  std::vector<std::pair<std::size_t, std::size_t>> parts;
  SplitParts(items, 0, items.size(), count, parts);
  std::vector<Feature> out;
  if (index < 1 || index > static_cast<int>(parts.size())) return out;
  for (std::size_t i = parts[index - 1].first; i < parts[index - 1].second; ++i)
    out.push_back(std::move(items[i].second));
  return out;
}

float PowerOfTwoBelow(double miles) {
  float p = 1;
  while (p < 8192 && p * 2 <= miles) p *= 2;
  return p;
}

bool FeatureSelected(const Feature& feature, const std::vector<Selector>& select) {
  for (const Selector& s : select) {
    std::string value;
    if (auto it = feature.properties.find(s.key); it != feature.properties.end()) value = it->second;
    if (s.key == "id" && !feature.id.empty()) value = feature.id;
    bool match = false;
    for (const std::string& v : s.values)
      if (s.prefix ? value.compare(0, v.size(), v) == 0 : value == v) match = true;
    if (!match) return false;
  }
  return true;
}

std::vector<Xy> Simplify(const std::vector<Xy>& line, double tolerance) {
  if (line.size() <= 2 || tolerance <= 0) return line;
  std::vector<bool> keep(line.size(), false);
  keep.front() = keep.back() = true;
  SimplifyRange(line, 0, line.size() - 1, tolerance, keep);
  std::vector<Xy> out;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (keep[i]) out.push_back(line[i]);
  return out;
}

bool MakeMap(const MapRequest& request, StationMap& out, std::string& error) {
  out = StationMap{};
  Area area;
  if (request.have_area) {
    if (!(request.range_mi > 0) || std::fabs(request.centre_lat) > 90 || !std::isfinite(request.centre_lon)) {
      error = "the map area needs a centre latitude within 90 degrees and a range above 0";
      return false;
    }
    area.c_lat = request.centre_lat;
    area.c_lon = Wrap(request.centre_lon);
    area.range = request.range_mi;
  } else if (!FitArea(request, area, error)) {
    return false;
  } else {
    area.range += request.fit_margin_mi;
  }
  SetBox(area);

  std::vector<GeoPiece> geo;
  SegmentSet drawn;
  for (const Layer& layer : request.layers)
    if (layer.draw) LayerLines(layer, area, drawn, geo);
  const BorderIndex borders(request.land_borders);
  std::vector<Piece> pieces;
  for (const GeoPiece& g : geo) {
    if (g.split_borders && !borders.empty()) {
      std::vector<GeoPiece> parts;
      SplitBorders(g, borders, parts);
      for (const GeoPiece& part : parts) Project(part, area, pieces);
    } else {
      Project(g, area, pieces);
    }
  }

  // Priority by priority, the smallest tolerance (in map units, never below
  // the one before) whose lines fit what is left of the record budget.
  std::vector<int> priorities;
  for (const Piece& p : pieces)
    if (std::find(priorities.begin(), priorities.end(), p.priority) == priorities.end())
      priorities.push_back(p.priority);
  std::sort(priorities.begin(), priorities.end());
  std::vector<Segment> all;
  double tolerance = 0, out_tolerance = 0;
  int left = request.max_records - 1;  // one record opens the label section
  for (int priority : priorities) {
    std::vector<Piece> tier;
    for (const Piece& p : pieces)
      if (p.priority == priority) tier.push_back(p);
    std::vector<Segment> best = Build(tier, tolerance);
    if (RecordsOf(best) - 1 > left) {
      double lo = tolerance, hi = std::max(0.5, 2 * tolerance);
      while (RecordsOf(best = Build(tier, hi)) - 1 > left) {
        lo = hi;
        hi *= 2;
      }
      for (int i = 0; i < 24 && hi - lo > 0.01; ++i) {
        const double mid = (lo + hi) / 2;
        std::vector<Segment> trial = Build(tier, mid);
        if (RecordsOf(trial) - 1 <= left) {
          hi = mid;
          best = std::move(trial);
        } else {
          lo = mid;
        }
      }
      tolerance = hi;
    }
    if (priority == priorities.front()) out_tolerance = tolerance;
    left -= RecordsOf(best) - 1;
    all.insert(all.end(), std::make_move_iterator(best.begin()), std::make_move_iterator(best.end()));
  }
  std::stable_sort(all.begin(), all.end(), [](const Segment& a, const Segment& b) { return a.colour < b.colour; });

  out.title = request.title;
  out.origin_lat = static_cast<float>(area.c_lat);
  out.origin_lon_west = static_cast<float>(-area.c_lon);
  out.units_per_degree = static_cast<float>(area.units);
  out.centre_lat = out.origin_lat;
  out.centre_lon_west = out.origin_lon_west;
  out.range_mi = static_cast<float>(area.range);
  out.tolerance_units = out_tolerance;  // of the first priority, the one that matters
  out.segments = std::move(all);
  out.labels = Labels(request, area);
  return true;
}

}  // namespace zolt::mkmap
