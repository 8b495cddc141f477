// The station events' listeners, installed once at start-up.
#include "core/station_listeners.h"

#include "base/station_events.h"
#include "files/backup.h"
#include "map/plot.h"
#include "screens/hooked_station.h"
#include "screens/list_screens.h"
#include "screens/messages.h"
#include "screens/morse.h"
#include "screens/terminals.h"
#include "screens/weather_pages.h"

namespace zolt::core {

// Clearing first means a second call does not register a listener twice. The lambdas with an
// unnamed int drop the event's argument because their targets have no use for it; functions passed
// by name receive it.
void InstallStationListeners() {
  using base::ListenTo;
  using base::StationEvent;
  base::ClearStationListeners();
  ListenTo(StationEvent::kRecordReplacing, map::PlotReplacedStation);
  ListenTo(StationEvent::kRecordChanged, map::PlotChangedStation);
  ListenTo(StationEvent::kRecordChanged, screens::RefreshPositsRow);
  ListenTo(StationEvent::kRecordChanged, [](int) { files::WriteStreetsWhenOn(); });
  ListenTo(StationEvent::kTrackMemoryFull, [](int) { files::WriteTrackHistory(false); });
  ListenTo(StationEvent::kAllListFull, [](int) { files::RequestBeaconLogWhenDue(); });
  // PollAuxiliary announces this only with streets_on set and more than aux_interval seconds gone,
  // so this write needs no switch test, unlike the one on kRecordChanged.
  ListenTo(StationEvent::kStreetsDue, [](int) { files::WriteStreets(); });
  ListenTo(StationEvent::kAllScreenOutdated, [](int) { screens::ShowAll(); });
  ListenTo(StationEvent::kCursorStation, screens::ShowHooked);
  ListenTo(StationEvent::kStationHooked, screens::HookStation);
  ListenTo(StationEvent::kMessagesChanged, [](int) { screens::ShowMessageWindow(); });
  ListenTo(StationEvent::kOwnMessageDue, [](int) { screens::RunMessageScheduler(); });
  ListenTo(StationEvent::kMailPageOutdated, [](int) { screens::ShowMail(); });
  // CwAnnounce reaches the Morse code through this hook, so the decoder needs no screens header.
  base::SetMorseSender(screens::SendMorse);
  base::SetWeatherReadout(screens::ShowWxOf);
  base::SetConnectionTaker([](std::string_view first_line) { screens::TncTerminal('T', first_line); });
}

}  // namespace zolt::core
