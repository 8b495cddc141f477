// The station events' listeners, in the order they were installed.
#include "base/station_events.h"

#include <array>
#include <utility>
#include <vector>

namespace zolt::base {
namespace {

// Keeps a table of listener lists, one per event, beside three single callbacks, and runs them
// synchronously inside the announcing call. Listeners accumulate, while a newly set callback
// replaces the one before. Nothing here locks, so threads must not install, announce or clear
// concurrently.
constexpr std::size_t kEventCount = static_cast<std::size_t>(StationEvent::kMailPageOutdated) + 1;

// Built on first use, so installing works even during static initialization.
std::array<std::vector<StationListener>, kEventCount>& Listeners() {
  static std::array<std::vector<StationListener>, kEventCount> listeners;
  return listeners;
}

std::function<void(std::string_view)>& MorseSender() {
  static std::function<void(std::string_view)> sender;
  return sender;
}

std::function<void(const Record80&)>& WeatherReadout() {
  static std::function<void(const Record80&)> readout;
  return readout;
}

std::function<void(std::string_view)>& ConnectionTaker() {
  static std::function<void(std::string_view)> taker;
  return taker;
}

}  // namespace

void ListenTo(StationEvent event, StationListener listener) {
  Listeners()[static_cast<std::size_t>(event)].push_back(std::move(listener));
}

void Announce(StationEvent event, int index) {
  // A listener must not add to or clear this same list: that would invalidate the running loop.
  for (const auto& listener : Listeners()[static_cast<std::size_t>(event)]) listener(index);
}

void SetMorseSender(std::function<void(std::string_view text)> sender) { MorseSender() = std::move(sender); }

void AnnounceInMorse(std::string_view text) {
  // Calling an empty std::function throws, hence the test; without a sender the text is dropped.
  if (MorseSender()) MorseSender()(text);
}

void SetWeatherReadout(std::function<void(const Record80& record)> readout) {
  WeatherReadout() = std::move(readout);
}

void ShowWeatherReadout(const Record80& record) {
  if (WeatherReadout()) WeatherReadout()(record);
}

void SetConnectionTaker(std::function<void(std::string_view first_line)> taker) {
  ConnectionTaker() = std::move(taker);
}

void AnnounceConnection(std::string_view first_line) {
  if (ConnectionTaker()) ConnectionTaker()(first_line);
}

void ClearStationListeners() {
  for (auto& listeners : Listeners()) listeners.clear();
  MorseSender() = nullptr;
  WeatherReadout() = nullptr;
  ConnectionTaker() = nullptr;
}

}  // namespace zolt::base
