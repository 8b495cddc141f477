// The map list and the map files: reading the list of maps with their
// centres and ranges, choosing the most detailed map that covers the view,
// and loading map files into the four in-memory slots (the least used slot
// is replaced when all four are full).
//
// A map list holds the default view on lines 1-3, a fourth line (which may
// carry a replacement SSID symbol table), free text, a "* BEGIN *" line and
// then one map per line: name, latitude, longitude, range, comment.
// A map file holds eight header lines, vector records (x, y pairs; a pair
// with x = 0 is a segment header followed by its colour, y = -1 starting the
// label section) and labels (text, latitude, longitude, range).
#pragma once

#include <string>
#include <string_view>

namespace zolt::map {

// Reads MapListName (see the file comment), sets the view from the list
// when UseListDefault is set, and runs ChooseMap.
void LoadMapList();
// FILE CMDs ChgMpLst: a new extension for the map list, then the list again.
void ChangeMapList();

// Chooses CurrentMap for the present view and shows it.
void ChooseMap();
// Shows MapList entry CurrentMap: loads it when no slot holds it, redraws,
// puts the cursor on the centre and plots the stations.
void ShowMap();
// Plots every station of PositList over the present picture.
void PlotAllStations();
// Loads MapList entry CurrentMap into a slot and makes it CurrentSlot.
void LoadMap();

// The name itself when it starts with a drive, "\" or "."; otherwise
// directory + "\" + name.
std::string ResolveMapName(std::string_view name, std::string_view directory);

// The name of MapList entry `index` without trailing blanks ("" outside
// the list).
std::string MapEntryName(int index);

}  // namespace zolt::map
