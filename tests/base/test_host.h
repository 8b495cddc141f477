// A machine for unit tests of the core and the prompts: a virtual clock, an
// EGA, a recording speaker, and a driver that moves the virtual clock on
// whenever the program waits (and can type the next answer at that moment).
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/state.h"
#include "platform/clock.h"
#include "platform/ega.h"
#include "platform/host.h"
#include "platform/speaker.h"

namespace zolt::testing {

class StepDriver : public platform::Driver {
 public:
  explicit StepDriver(platform::VirtualTimeSource& time) : time_(time) {}
  void Idle(double max_wait_s) override {
    ++idle_calls;
    time_.Advance(max_wait_s);
    if (on_idle) on_idle();
  }
  void Sleep(double seconds) override {
    slept_s += seconds;
    if (on_sleep) on_sleep();
    time_.Advance(seconds);
  }
  std::function<void()> on_idle;
  std::function<void()> on_sleep;
  int idle_calls = 0;
  double slept_s = 0;

 private:
  platform::VirtualTimeSource& time_;
};

inline platform::ClockReading Reading(int year, int month, int day, int hour, int minute, int second = 0) {
  platform::ClockReading r;
  r.year = year;
  r.month = month;
  r.day = day;
  r.hour = hour;
  r.minute = minute;
  r.second = second;
  return r;
}

// Fresh station state and a fresh machine: EGA with 25 rows, no keys.
inline StepDriver& InstallTestHost(const platform::ClockReading& start = Reading(2023, 6, 14, 9, 5)) {
  auto& h = platform::host();
  auto source = std::make_unique<platform::VirtualTimeSource>(start);
  auto& time = *source;
  h.clock = std::make_unique<platform::Clock>(std::move(source));
  h.ega.SetMode(platform::DisplayMode::kEga);
  h.ega.SetTextRows(25);
  h.ega.SetPages(0, 0);
  h.speaker = std::make_unique<platform::RecordingSpeaker>();
  h.keyboard.Clear();
  h.quit_requested = false;
  h.stderr_reports.Clear();
  h.tnc_port.reset();
  h.aux_port.reset();
  h.open_port = nullptr;
  // No station directory unless a test gives one: a file left by one test
  // must not land in another's folder (or the source tree).
  h.dir.reset();
  auto driver = std::make_unique<StepDriver>(time);
  auto& ref = *driver;
  h.driver = std::move(driver);
  base::station = {};
  return ref;
}

inline const platform::RecordingSpeaker& TestSpeaker() {
  return static_cast<const platform::RecordingSpeaker&>(*platform::host().speaker);
}

// A speaker that plays its sequence in real (here: virtual) time.
class PlayingSpeaker : public platform::RecordingSpeaker {
 public:
  void Play(const platform::Tone& tone) override {
    RecordingSpeaker::Play(tone);
    end_s_ = std::max(end_s_, Now()) + tone.duration_ticks / platform::kTicksPerSecond;
    most_queued_s_ = std::max(most_queued_s_, QueuedSeconds());
  }
  double QueuedSeconds() const override { return std::max(0.0, end_s_ - Now()); }
  double most_queued_s() const { return most_queued_s_; }

 private:
  static double Now() { return platform::host().clock->NowSeconds(); }
  double end_s_ = 0, most_queued_s_ = 0;
};

inline void TypeKeys(std::string_view text) {
  for (char c : text) platform::host().keyboard.Push(std::string(1, c));
}

// Whether the text cells of `row` from `column` on show `text` as the
// display prints it in the given colours. The top `skip_top` and bottom
// `skip_bottom` pixel lines of the row are left out, for rows that frames
// cross; the outermost pixel columns may carry the side of a frame drawn
// around the row, so the glyphs are compared inside them.
inline bool ShowsTextWithin(const platform::Page& page, int row, int column, std::string_view text, int fg, int bg,
                            int skip_top, int skip_bottom) {
  const auto& ega = platform::host().ega;
  platform::Ega reference;
  reference.SetMode(ega.mode());
  reference.SetTextRows(ega.text_rows());
  reference.SetTextColour(fg, bg);
  reference.Locate(row, column);
  reference.Print(text);
  const int h = ega.row_height();
  const int x_from = (column - 1) * 8;
  const int x_to = std::min((column - 1 + static_cast<int>(text.size())) * 8, 640) - 1;
  for (int y = (row - 1) * h + skip_top; y < row * h - skip_bottom; ++y)
    for (int x = x_from + 1; x < x_to; ++x)
      if (page.At(x, y) != reference.page(0).At(x, y)) return false;
  return true;
}

inline bool ShowsText(const platform::Page& page, int row, int column, std::string_view text, int fg = 15,
                      int bg = 0) {
  return ShowsTextWithin(page, row, column, text, fg, bg, 0, 0);
}

inline bool ShowsText(int row, int column, std::string_view text, int fg = 15, int bg = 0) {
  auto& ega = platform::host().ega;
  return ShowsText(ega.page(ega.draw_page()), row, column, text, fg, bg);
}

// ShowsText on page 0 for a row that frames cross: its top and bottom pixel
// lines are left out of the comparison.
inline bool FramedRowShows(int row, int column, std::string_view text, int fg = 15, int bg = 0) {
  return ShowsTextWithin(platform::host().ega.page(0), row, column, text, fg, bg, 1, 1);
}

// True when every pixel of a horizontal line from x0 to x1 has `colour`.
inline bool LineHasColour(const platform::Page& page, int y, int x0, int x1, int colour) {
  for (int x = x0; x <= x1; ++x)
    if (page.At(x, y) != colour) return false;
  return true;
}

// Whether a text row holds any pixel of a colour.
inline bool RowHasColour(int row, int colour) {
  const auto& ega = platform::host().ega;
  const int top = (row - 1) * ega.row_height();
  for (int y = top + 1; y < top + ega.row_height() - 1; ++y)
    for (int x = 1; x < 639; ++x)
      if (ega.page(0).At(x, y) == colour) return true;
  return false;
}

}  // namespace zolt::testing
