// The terminal modes: a small text terminal on the screen between the
// keyboard and the TNC or auxiliary port; see terminals.h.
#include "screens/terminals.h"

#include <algorithm>
#include <string>

#include "base/state.h"
#include "link/serial_link.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::screens {
namespace {

using base::On;
using link::kEscape;
using link::kPollWait_s;
using link::kRecheck_s;
using link::SendCtrlC;
using link::SendTnc;
using link::SetTncModemControl;
using link::ShowResumed;
using link::TncModemControl;
using link::TncPause;
using link::WriteTnc;
using platform::host;
using platform::PrintInRow;
using namespace platform::colour;

// A minimal text terminal on the EGA text rows 1..last_row: printable
// characters, carriage return, line feed and backspace; when the text runs
// off the last row the area is cleared and writing starts again at row 1.
class TerminalView {
 public:
  explicit TerminalView(int last_row) : last_row_(last_row) {}

  void Home() { row_ = column_ = 1; }
  void Show(std::string_view text) {
    for (const char c : text) Put(c);
    ui::PresentDisplay();
  }
  void Put(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      column_ = 1;
    } else if (c == '\n') {
      NewRow();
    } else if (c == '\b') {
      if (column_ > 1) --column_;
    } else if (byte >= ' ' || byte == 22) {
      if (column_ > platform::Ega::kColumns) {
        column_ = 1;
        NewRow();
      }
      PrintInRow(row_, column_, std::string(1, c));
      ++column_;
    }
  }

 private:
  void NewRow() {
    if (++row_ <= last_row_) return;
    auto& ega = host().ega;
    ega.FilledBox(0, 0, platform::Ega::kWidth - 1, last_row_ * station.row_height - 1, ega.text_background());
    row_ = 1;
  }

  int last_row_;
  int row_ = 1;
  int column_ = 1;
};

// The received text the TNC terminal shows between two looks at the keys:
// a flood from the TNC is shown a block at a time, and a key (ESC) still
// gets through between blocks.
constexpr int kTerminalBlock = 4096;

// The next key, or "" when none waits; waits a little through the driver
// when nothing at all is happening. While the port keeps sending, the
// driver still takes what the user typed, without waiting.
platform::Key PollKey(bool port_has_data) {
  auto& h = host();
  if (port_has_data && h.driver && !h.keyboard.Available()) h.driver->Idle(0);
  platform::Key key = h.keyboard.Read();
  if (key.empty() && !port_has_data && h.driver) {
    const double before = h.clock->NowSeconds();
    h.driver->Idle(kPollWait_s);
    if (!h.keyboard.Available() && h.clock->NowSeconds() == before) h.driver->Sleep(kRecheck_s);
  }
  return key;
}

void PlayConnectTones() {
  if (!host().speaker) return;
  for (int i = 0; i < 3; ++i)
    for (const double hz : {200.0, 700.0, 1500.0}) host().speaker->Play({hz, 3});
}

// The TNC set up for a station connected to us, or for the user typing
// commands: flow control, break-in and echo on; on a connection, converse.
void PrepareConnectedTnc(std::string_view first_line) {
  auto& ega = host().ega;
  SendCtrlC();
  TncPause(0.1f);
  ega.SetPages(0, 0);
  ega.Cls();
  PrintInRow(1, 1, first_line);
  ega.Locate(3, 1);
  for (const char* command : {"FLOW on", "BK off", "Echo ON"}) {
    SendTnc(command);
    TncPause(0.02f);
  }
  if (first_line.starts_with("*** CONN")) {
    TncPause(0.2f);
    SendTnc("K");
  }
  PrintInRow(station.bottom_row, 1,
          "****** ZOLT monitoring is disabled.      To return to ZOLT, hit ESCAPE  ******");
  ui::PresentDisplay();
}

// The TNC back to the station's own use after a terminal session.
void RestoreTncAfterTerminal() {
  SendCtrlC();
  for (const char* command : {"Echo OFF", "FLOW off", "MCON off", "D", "CONV"}) {
    TncPause(0.02f);
    SendTnc(command);
  }
}

bool IsAltX(const platform::Key& key) { return key == platform::ExtendedKey(45); }


}  // namespace

void TncTerminal(char side, std::string_view first_line) {
  auto& s = station;
  auto& h = host();
  auto& ega = h.ega;
  if (!On(s.tnc_present)) return;
  // 1.
  if (side == 'G') {
    SetTncModemControl(TncModemControl() & ~platform::kMcrDtr);
  } else {
    SetTncModemControl(TncModemControl() | platform::kMcrDtr | platform::kMcrRts);
  }
  s.terminal_mode = base::kTrue;
  // 2.
  if (first_line.starts_with("*** CONN")) PlayConnectTones();
  if (first_line.starts_with("*** CONN") || first_line.starts_with("Entering")) PrepareConnectedTnc(first_line);
  // 3.
  TncPause(0.01f);
  s.rx_pending.clear();
  if (s.screen_mode == "EGA") ega.SetTextColour(15, 1);
  TerminalView view(s.bottom_row - 1);
  // 4.
  const float limit_s = 120 + 120 * (On(s.hf_band) ? 2 : 1);
  double deadline = h.clock->NowSeconds() + limit_s;
  view.Home();
  if (h.tnc_port && h.tnc_port->Available() > 0) view.Show(h.tnc_port->Read(h.tnc_port->Available()));
  // 5.
  bool stay_connected = false;
  bool after_backspace = false;
  for (;;) {
    if (h.quit_requested) break;
    const bool port_data = h.tnc_port && h.tnc_port->Available() > 0;
    if (port_data) {
      std::string text = h.tnc_port->Read(std::min(h.tnc_port->Available(), kTerminalBlock));
      // The TNC answers a deleted character with a "\"; the local echo has
      // already taken the character back.
      if (after_backspace && !text.empty() && text[0] == '\\') text.erase(0, 1);
      after_backspace = false;
      view.Show(text);
    }
    const platform::Key key = PollKey(port_data);
    if (key.empty()) {
      if (!port_data && h.clock->NowSeconds() > deadline) break;
      continue;
    }
    deadline = h.clock->NowSeconds() + limit_s;
    if (key == std::string(1, kEscape)) break;
    if (IsAltX(key)) {
      stay_connected = true;
      break;
    }
    if (platform::IsExtended(key)) continue;
    WriteTnc(key);
    if (key == "\b") {
      view.Show(std::string("\b") + static_cast<char>(22) + "\b");
      after_backspace = true;
    }
  }
  // 6.
  ega.SetTextColour(s.text_foreground, s.text_background);
  if (!stay_connected) RestoreTncAfterTerminal();
  s.terminal_mode = base::kFalse;
  // 7.
  ShowResumed();
  if (side == 'G') SetTncModemControl(TncModemControl() | platform::kMcrDtr | platform::kMcrRts);
}

void AuxTerminal() {
  auto& s = station;
  auto& h = host();
  auto& ega = h.ega;
  if (!On(s.gps_on) && !On(s.wx_on) && !On(s.df_on)) {
    ui::BoxedNotice(s.bottom_row, kYellow, "COMM port not activated for that device...");
    return;
  }
  ega.SetPages(0, 0);
  ega.Cls();
  PrintInRow(s.bottom_row, 41, "[ ***  Hit ESC to return to ZOLT *** ]");
  ui::PresentDisplay();
  TerminalView view(s.bottom_row - 1);
  int input_column = 1;
  for (;;) {
    if (h.quit_requested) break;
    const bool port_data = h.aux_port && h.aux_port->Available() > 0;
    const platform::Key key = PollKey(port_data);
    if (key.empty()) {
      if (port_data) view.Show(h.aux_port->Read(h.aux_port->Available()));
      continue;
    }
    if (key == std::string(1, kEscape)) break;
    if (platform::IsExtended(key)) continue;
    if (input_column == 1) PrintInRow(s.bottom_row, 1, std::string(40, ' '));
    if (key == "\r") {
      if (h.aux_port) h.aux_port->Write("\r\n");
      input_column = 1;
      continue;
    }
    if (input_column <= 40) PrintInRow(s.bottom_row, input_column, key);
    ++input_column;
    if (h.aux_port) h.aux_port->Write(key);
    ui::PresentDisplay();
  }
  ega.Cls();
  PrintInRow(s.bottom_row - 2, 1, "Enter next ZOLT command...");
  ui::PresentDisplay();
}

}  // namespace zolt::screens
