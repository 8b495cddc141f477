// Places from a GeoNames dump (the tab-separated "geoname" table, such as
// cities1000.txt): each line becomes a feature with one point and the
// properties the map maker selects, ranks and labels by.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "geodata.h"

namespace zolt::mkmap {

// Whether a text looks like a GeoNames table: its first line starts with a
// numeric id followed by a tab.
bool IsGeoNamesText(std::string_view text);

// Reads every line of a GeoNames table. Feature id: the geoname id;
// properties "name", "asciiname", "fclass", "fcode", "country", "admin1",
// "population"; one point. A line without the 19 fields, or with a position
// or population that is no number, ends the reading with its line number.
bool ReadGeoNames(std::string_view text, std::vector<Feature>& out, std::string& error);

}  // namespace zolt::mkmap
