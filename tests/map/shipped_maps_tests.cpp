// The shipped map set (data/station) as the station reads and draws it:
// every map loads within a slot's capacities, and in every view the labels
// that show at its range never share a text cell.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "base/state.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "map_fixture.h"
#include "platform/files.h"
#include "platform/host.h"

namespace zolt::map {
namespace {

using base::State;
using testing::ShowsText;

class ShippedMaps : public testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    platform::host().dir =
        std::make_unique<platform::StationDir>(std::filesystem::path(ZOLT_SOURCE_DIR) / "data" / "station");
    driver_->on_sleep = [this] {
      if (ShowsText(station.bottom_row, 1,
                    " Map file has more than 3000 vector records: the rest is left out "))
        notices_ += "vectors ";
      if (ShowsText(station.bottom_row, 1, " Map file has more than 99 labels: the rest is left out "))
        notices_ += "labels ";
    };
    station.use_list_default = base::kTrue;
    LoadMapList();
    ASSERT_GT(station.map_count, 60);  // the world, the continents, the states
  }
  std::string notices_;
};

const State::MapSlot& Shown() { return station.map_slots[static_cast<int>(station.current_slot)]; }

TEST_F(ShippedMaps, EveryMapLoadsWithinTheSlotCapacities) {
  for (int i = 1; i <= station.map_count; ++i) {
    const std::string name = MapEntryName(i);
    notices_.clear();
    station.current_map = static_cast<float>(i);
    ShowMap();
    EXPECT_EQ(base::RTrim(Shown().loaded_name), name);
    EXPECT_GT(Shown().point_count, 10) << name;
    EXPECT_GT(Shown().label_count, 0) << name;
    EXPECT_EQ(notices_, "") << name;
  }
}

// Views centred on a 3 x 3 grid over each map's area (within 80 degrees of
// the equator), at every range from 8192 down to 1 mile below the map's own
// range: whatever map the station chooses there, the labels it writes keep
// to cells of their own. (The views of one range go in the order of the map
// they will likely show, so that a map stays loaded from one to the next.)
TEST_F(ShippedMaps, LabelsThatShowTogetherNeverShareATextCell) {
  station.feature_all = 0;  // the labels alone: the lines do not move them
  struct Written {
    std::string text;
    TextCell cell;
  };
  struct View {
    int likely_map;
    float lat, lon;
  };
  std::map<float, int> most_written;  // by range
  std::string overprints;
  const int count = static_cast<int>(station.map_count);
  const std::vector<State::MapEntry> entries(station.map_list.begin() + 1,
                                             station.map_list.begin() + count + 1);
  auto likely_map = [&](float lat, float lon, float range) {
    int last = 0;
    for (int i = 0; i < count; ++i)
      if (std::fabs(lon - entries[i].longitude) * 60 * std::cos(lat / 57.296f) + range < entries[i].range &&
          std::fabs(lat - entries[i].latitude) * 60 + range < entries[i].range)
        last = i;
    return last;
  };
  for (float range = 8192; range >= 1; range /= 2) {
    std::vector<View> views;
    for (const State::MapEntry& entry : entries) {
      if (range >= entry.range && &entry != &entries.front()) continue;  // a larger map's views
      const float half_deg = entry.range / 60 * 0.9f;
      for (float dlat : {-1.0f, 0.0f, 1.0f})
        for (float dlon : {-1.0f, 0.0f, 1.0f}) {
          const float lat = std::fmax(-80.0f, std::fmin(80.0f, entry.latitude + dlat * half_deg));
          const float lon = entry.longitude + dlon * half_deg / std::cos(lat / 57.296f);
          views.push_back({likely_map(lat, lon, range), lat, lon});
        }
    }
    std::stable_sort(views.begin(), views.end(),
                     [](const View& a, const View& b) { return a.likely_map < b.likely_map; });
    for (const auto& [likely, lat, lon] : views) {
      station.view_lat = lat;
      station.view_long = lon;
      station.view_range = range;
      ChooseMap();
      const State::MapSlot& slot = Shown();
      std::vector<Written> written;
      for (int i = 1; i <= static_cast<int>(slot.label_count); ++i) {
        if (!(slot.label_range[i] >= station.view_range)) continue;  // as the redraw writes them
        const std::string text(base::RTrim(slot.label_text[i].view()));
        const auto cell =
            LabelCell(ProjectX(slot.label_long[i]), ProjectY(slot.label_lat[i]), text.size(), 0);
        if (!cell) continue;
        for (const Written& w : written)
          if (w.cell.row == cell->row && w.cell.column < cell->column + static_cast<int>(text.size()) &&
              cell->column < w.cell.column + static_cast<int>(w.text.size()))
            overprints += std::string(base::RTrim(slot.loaded_name)) + " at " + std::to_string(lat) + "," +
                          std::to_string(lon) + " range " + std::to_string(range) + ": \"" + w.text +
                          "\" and \"" + text + "\"\n";
        written.push_back({text, *cell});
      }
      most_written[range] = std::max(most_written[range], static_cast<int>(written.size()));
    }
  }
  EXPECT_EQ(overprints, "");
  // The views do show names, from the world down to the towns.
  for (float range = 8192; range >= 8; range /= 2) EXPECT_GE(most_written[range], 10) << range;
}

// Towns and cities of states with very many counties, rural and urban: a
// view centred on each, at the ranges a field station uses, is shown on a map
// that names the place at that range, where the screen shows it.
TEST_F(ShippedMaps, ManyCountyStatesNameTheirTownsInTheField) {
  struct Place {
    const char* state;
    const char* label;
    float lat, lon;  // degrees north, degrees west
    bool city;       // named at range 64 too
  };
  static constexpr Place kPlaces[] = {
      {"TX", "Austin", 30.267f, 97.743f, true},         {"TX", "Lubbock", 33.578f, 101.855f, true},
      {"TX", "Amarillo", 35.222f, 101.831f, true},      {"TX", "Abilene", 32.449f, 99.733f, true},
      {"TX", "Midland", 31.997f, 102.078f, true},       {"TX", "San Angelo", 31.464f, 100.437f, true},
      {"TX", "Del Rio", 29.363f, 100.897f, true},       {"TX", "Alpine", 30.358f, 103.661f, false},
      {"TX", "Ft. Stockton", 30.894f, 102.879f, false}, {"TX", "Pecos", 31.423f, 103.493f, false},
      {"TX", "Dalhart", 36.059f, 102.513f, false},      {"TX", "Childress", 34.426f, 100.204f, false},
      {"GA", "Savannah", 32.084f, 81.100f, true},       {"GA", "Macon", 32.841f, 83.632f, true},
      {"GA", "Albany", 31.579f, 84.156f, true},         {"GA", "Tifton", 31.450f, 83.508f, false},
      {"GA", "Waycross", 31.214f, 82.354f, false},      {"KY", "Lexington-F.", 38.050f, 84.459f, true},
      {"KY", "Bowling Gre.", 36.990f, 86.444f, true},   {"KY", "Paducah", 37.083f, 88.600f, false},
      {"KY", "Somerset", 37.092f, 84.604f, false},      {"KY", "Elizabethto.", 37.694f, 85.859f, false},
      {"KS", "Wichita", 37.692f, 97.338f, true},        {"KS", "Salina", 38.840f, 97.611f, true},
      {"KS", "Dodge City", 37.753f, 100.017f, true},    {"KS", "Hays", 38.879f, 99.327f, true},
      {"KS", "Garden City", 37.972f, 100.873f, false},  {"NE", "North Platte", 41.124f, 100.765f, true},
      {"NE", "Kearney", 40.699f, 99.081f, false},       {"MO", "Springfield", 37.215f, 93.298f, true},
      {"MO", "Joplin", 37.084f, 94.513f, false},        {"MO", "Kirksville", 40.195f, 92.583f, false},
      {"IA", "Ames", 42.035f, 93.620f, true},           {"IL", "Quincy", 39.936f, 91.410f, false},
      {"NC", "Asheville", 35.601f, 82.554f, true},      {"TN", "Jackson", 35.615f, 88.814f, true},
      {"VA", "Roanoke", 37.271f, 79.941f, true},        {"VA", "Wytheville", 36.948f, 81.085f, false},
      {"VA", "Danville", 36.586f, 79.395f, false},      {"VA", "Harrisonburg", 38.450f, 78.869f, true},
      {"IN", "Lafayette", 40.417f, 86.875f, true},      {"IN", "Terre Haute", 39.467f, 87.414f, true},
  };
  std::string missing;
  for (const Place& place : kPlaces)
    for (float range : {64.0f, 32.0f, 16.0f}) {
      if (range == 64 && !place.city) continue;
      station.view_lat = place.lat;
      station.view_long = place.lon;
      station.view_range = range;
      ChooseMap();
      const State::MapSlot& slot = Shown();
      bool shown = false;
      for (int i = 1; i <= static_cast<int>(slot.label_count) && !shown; ++i)
        shown = base::RTrim(slot.label_text[i].view()) == place.label &&
                std::fabs(slot.label_lat[i] - place.lat) < 0.1f &&
                std::fabs(slot.label_long[i] - place.lon) < 0.1f && slot.label_range[i] >= range &&
                LabelCell(ProjectX(slot.label_long[i]), ProjectY(slot.label_lat[i]),
                          std::string_view(place.label).size(), 0);
      if (!shown)
        missing += std::string(place.label) + " (" + place.state + ") at range " +
                   std::to_string(static_cast<int>(range)) + " on " +
                   std::string(base::RTrim(slot.loaded_name)) + "\n";
    }
  EXPECT_EQ(missing, "");
}

}  // namespace
}  // namespace zolt::map
