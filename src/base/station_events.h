// Station events: what the decoders and the table operations tell the
// floors above them. The top installs the listeners at start-up (the map,
// the list screens, the files); the floors that fire an event know none of
// them. Listeners of one event run in the order they were installed; an
// event without listeners does nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/record.h"

namespace zolt::base {

enum class StationEvent {
  // PositList entry `index` is about to take the update record.
  kRecordReplacing,
  // PositList entry `index` holds its new record (and the track memory has it).
  kRecordChanged,
  // The track memory is full and must be saved before it takes another record.
  kTrackMemoryFull,
  // AllList is full: its oldest entry is about to scroll away.
  kAllListFull,
  // The STREETS output's interval has passed.
  kStreetsDue,
  // The ALL screen is shown with entries that changed: it is shown again.
  kAllScreenOutdated,
  // PositList entry `index` is the map cursor's station: shown in the panel.
  kCursorStation,
  // PositList entry `index` is hooked from the map.
  kStationHooked,
  // The message lines changed (one stored, an own line acknowledged): the
  // message window is shown again.
  kMessagesChanged,
  // Outgoing message line `index` is due at once: the scheduler sends.
  kOwnMessageDue,
  // The MAIL page is shown and its ring took a record: shown again.
  kMailPageOutdated,
};

using StationListener = std::function<void(int index)>;

// Adds a listener of `event` after those installed before it.
void ListenTo(StationEvent event, StationListener listener);

// Runs the listeners of `event` with the entry it concerns (-1 for none).
void Announce(StationEvent event, int index = -1);

// Installs what sends a text in Morse (null for nothing).
void SetMorseSender(std::function<void(std::string_view text)> sender);

// Sends a text in Morse through the installed sender.
void AnnounceInMorse(std::string_view text);

// Installs what shows a record's weather in the top row's readout.
void SetWeatherReadout(std::function<void(const Record80& record)> readout);
// Shows a record's weather through the installed readout.
void ShowWeatherReadout(const Record80& record);

// Installs what takes over when a station connects to us (the TNC's
// "*** CONNECTED" line in hand).
void SetConnectionTaker(std::function<void(std::string_view first_line)> taker);
// Hands the line of a station connected to us to the installed taker.
void AnnounceConnection(std::string_view first_line);

// Removes every listener, the Morse sender, the weather readout and the
// connection taker.
void ClearStationListeners();

}  // namespace zolt::base
