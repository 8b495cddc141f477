// Weather-service observation sites: their positions, read from
// "NWSposns.dat" for the sites within the present map view, become weather
// stations of PositList and LatestList; an observation file then writes
// each site's wind, temperature, dew point and pressure into its record in
// the weather text, so that the sites are plotted, listed and read out like
// any weather station.
#pragma once

namespace zolt::decode {

// WX menu "GetNWSsites": the sites of "NWSposns.dat" within ViewRange
// (held to 32..256 miles) of the map cursor. The map is then drawn again
// by the caller.
void GetNWSsites();

// WX menu "LoadWXfile": an observation file (default "NWSDATA.TXT") into
// the records of the sites already loaded; false when the question was
// ended by a quit (the map is not drawn again then).
bool LoadWXfile();

}  // namespace zolt::decode
