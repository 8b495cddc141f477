// The station events' listeners: the map, the list screens and the files
// told of what the decoders and the table operations changed.
#pragma once

namespace zolt::core {

// Installs the listeners of every station event and the Morse sender, in
// the order a station update shows its effects: the map, then the POSITS
// row, then the files.
void InstallStationListeners();

}  // namespace zolt::core
