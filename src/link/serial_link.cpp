// Serial ports, the TNC line reader and pacing, the auxiliary-device poll
// and the shared-port (HSP) switching; see serial_link.h.
//
// Design: RxPending (station.rx_pending) holds what the TNC sent beyond the
// last line returned; only ReadTncLine and FlushTncInput change it. The
// modem control register is the TNC port's own copy (SerialPort), so the
// receive routine and the NMEA decoder read the same DTR bit this file sets.
#include "link/serial_link.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/errors.h"
#include "base/line_columns.h"
#include "base/number.h"
#include "base/state.h"
#include "base/time_of_day.h"
#include "link/feed.h"
#include "link/net_links.h"
#include "link/tnc_setup.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::link {
namespace {

using base::Now;
using base::On;
using base::SecondsSince;
using base::kSecondsPerDay;
using platform::host;
using namespace platform::colour;

// A shared port stays on the GPS side at most this long without a sentence.
constexpr float kHspGpsSide_s = 2;


// Seconds from a clock time of the day to now; a time "in the future" was
// noted before midnight.

using platform::PrintInRow;

void Present() {
  if (host().driver) host().driver->Present();
}

// Waits until `seconds` have passed on the station clock. A clock set back
// (midnight, a GPS time fix) starts the wait again from the new time.
void WaitSeconds(double seconds) {
  auto& h = host();
  if (!h.driver || !h.clock || !(seconds > 0)) return;
  double start = h.clock->NowSeconds();
  for (;;) {
    const double now = h.clock->NowSeconds();
    if (now < start) start = now;
    const double remaining = start + seconds - now;
    if (remaining <= 0 || h.quit_requested) return;
    h.driver->Sleep(remaining);
    // A driver whose sleep does not move the clock would never end the wait.
    if (h.clock->NowSeconds() == now) return;
  }
}

// Waits up to `max_wait_s` for TNC characters without spinning.
void WaitForTncInput(double max_wait_s) {
  auto& h = host();
  if (!h.driver) return;
  const double before = h.clock->NowSeconds();
  h.driver->Idle(max_wait_s);
  const bool data = h.tnc_port && h.tnc_port->Available() > 0;
  if (!data && h.clock->NowSeconds() == before) h.driver->Sleep(std::min(max_wait_s, kRecheck_s));
}

int PortNumber(std::string_view name) {
  if (name.size() < 4 || base::Upper(name.substr(0, 3)) != "COM") return 0;
  const char digit = name[3];
  return digit >= '1' && digit <= '4' ? digit - '0' : 0;
}

// COM3 and COM4 are reached through the COM1 and COM2 drivers: the low byte
// of that driver's BIOS base address is set to 0xE8 before the open.
void MapHighComPort(std::string_view name) {
  const int number = PortNumber(name);
  if (number == 3) station.bios_com_low[0] = 0xE8;
  if (number == 4) station.bios_com_low[1] = 0xE8;
}

// The device behind a port name: "COM1:" .. "COM4:" as the host maps them,
// any other name is a device path already.
std::string DeviceOf(const std::string& name) {
  const int number = PortNumber(name);
  return number > 0 && name.size() <= 5 ? host().com_devices[number - 1] : name;
}


// What lets the user open a device refused to them: a serial line of the
// dialout group is opened by joining the group; of any other group, by
// the rights its owner gives.
std::string PermissionCure(const std::string& device) {
  const std::string group = platform::DeviceGroupName(device);
  if (group == "dialout") return "add yourself to the dialout group";
  return group.empty() ? "ask for the right to open it" : "ask for the right to open it (group " + group + ")";
}

// Waits for any key while the notice is read; a run that takes no keys
// goes on at once.
void WaitForAnyKey() {
  auto& h = host();
  while (h.driver && h.driver->TakesKeys() && !h.quit_requested) {
    if (!h.keyboard.Read().empty()) return;
    h.driver->Idle(kPollWait_s);
  }
}

// A port that would not open: the device and the reason on standard error
// and in a notice that stays until a key is pressed.
void ReportUnopenedPort(const std::string& name, int error_number) {
  const std::string device = DeviceOf(name);
  const std::string reason = OpenFailureReason(error_number);
  const std::string cure = error_number == platform::serial_error::kPermission ? PermissionCure(device) : "";
  std::fprintf(stderr, "zolt: cannot open %s (%s): %s%s%s\n", name.c_str(), device.c_str(), reason.c_str(),
               cure.empty() ? "" : "; ", cure.c_str());
  const int row = station.bottom_row - 4;
  auto& ega = host().ega;
  ega.FilledBox(0, (row - 1) * station.row_height - 1, platform::Ega::kWidth - 1,
                (row + 2) * station.row_height, ega.text_background());
  PrintInRow(row, 1, base::Fit(" Can't open " + name + " " + device + ": " + reason, 80));
  const std::string advice = cure.empty() ? "" : "  To use it, " + cure + ".";
  PrintInRow(row + 1, 1, base::Fit(" The port stays closed." + advice + "  Hit any key...", 80));
  ega.Box(0, (row - 1) * station.row_height - 1, platform::Ega::kWidth - 1, (row + 1) * station.row_height,
          kLightRed);
  Present();
  if (host().speaker) host().speaker->Beep();
  WaitForAnyKey();
}

// Opens a port through the host. Any failure reaches the error handler as a
// device error (a missing device as "not found"), so it is retried a few
// times; then the port is left closed, never an end of the program, and the
// user is told which device failed and why.
std::unique_ptr<platform::SerialPort> OpenNamedPort(const std::string& name, const std::string& baud_text) {
  auto& h = host();
  std::unique_ptr<platform::SerialPort> port;
  if (!h.open_port && !IsLinkName(name)) return port;
  const int baud = static_cast<int>(base::Val(baud_text));
  base::SetCurrentFile(name);
  station.error_code = 0;
  int error_number = 0;
  base::Trapped([&] {
    port = IsLinkName(name) ? OpenLink(name, baud, error_number) : h.open_port(name, baud, error_number);
    if (port) return 0;
    return error_number == platform::serial_error::kNotFound ? base::error::kFileNotFound : base::error::kDeviceIo;
  });
  if (!port) ReportUnopenedPort(name, error_number);
  return port;
}

float PauseScale(float seconds) {
  if (seconds >= 0.1f) return 1;
  const double baud = base::Val(station.tnc_baud);
  if (baud == 4800) return 2;
  if (baud == 2400) return 4;
  // Compared as numbers: as text "300" and "600" would sort after "1200"
  // and "115200" before it.
  if (baud > 0 && baud <= 1200) return 8;
  return 1;
}

// A line from the auxiliary device (a GPS on its port or through gpsd, a
// weather station) obeys the rule of received radio lines: control
// characters lead no line and become blanks inside one, so none reaches the
// own records, the screen or the TNC.
std::string HarmlessAuxLine(std::string line) {
  const auto first_kept =
      std::find_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= ' '; });
  line.erase(line.begin(), first_kept);
  base::BlankControls(line);
  return line;
}

}  // namespace

void SetTncModemControl(uint8_t value) {
  if (host().tnc_port) host().tnc_port->SetModemControl(value);
}
uint8_t TncModemControl() { return host().tnc_port ? host().tnc_port->ModemControl() : 0; }

std::string OpenFailureReason(int error_number) {
  namespace serial_error = platform::serial_error;
  switch (error_number) {
    case serial_error::kNotFound:
      return "no such device";
    case serial_error::kPermission:
      return "permission denied";
    case serial_error::kDeviceUnavailable:
      return "not a serial line, or in use";
    case serial_error::kBadName:
      return "the line cannot run at that baud rate";
    default:
      return "the device does not answer";
  }
}

std::string ReadAuxLine(double timeout_s) {
  auto& h = host();
  auto& pending = station.aux_pending;
  const double start = h.clock->NowSeconds();
  for (;;) {
    // Sentences end with CR LF; a lone CR or LF ends one as well, and the
    // empty "line" between CR and LF is no sentence.
    const size_t end = pending.view().find_first_of("\r\n");
    if (end != std::string::npos) {
      std::string line(pending.view().substr(0, end));
      pending.Consume(end + 1);
      if (!line.empty()) return HarmlessAuxLine(std::move(line));
      continue;
    }
    // A device that sends no line ends has its text cut into lines.
    if (pending.size() < kMostPerPass && h.aux_port && h.aux_port->Available() > 0) {
      pending.Append(h.aux_port->Read(h.aux_port->Available()));
      continue;
    }
    const double elapsed = h.clock->NowSeconds() - start;
    const bool full = pending.size() >= kMostPerPass;
    if (full || elapsed >= timeout_s || elapsed < 0 || h.quit_requested || !h.driver) {
      std::string line(pending.view());
      pending.clear();
      return HarmlessAuxLine(std::move(line));
    }
    const double before = h.clock->NowSeconds();
    h.driver->Idle(timeout_s - elapsed);
    if (h.clock->NowSeconds() == before) h.driver->Sleep(kRecheck_s);
  }
}

namespace {

// The control characters that lead the text after a carriage return (the
// line feed of a CR LF ending, stray control bytes) belong to no line: they
// go as soon as they arrive. A trailing line feed left waiting would look
// like the start of another line, and the receive routine would wait the
// whole line time-out for it and then take an empty line for a packet.
// A carriage return stays: it ends an (empty) line of its own.
void DropLeadingControls(base::PendingText& pending) {
  const std::string_view waiting = pending.view();
  const auto first_kept = std::find_if(waiting.begin(), waiting.end(), [](char c) {
    return c == '\r' || static_cast<unsigned char>(c) >= ' ';
  });
  pending.Consume(static_cast<std::size_t>(first_kept - waiting.begin()));
}

// The text before the first carriage return, taken out of `pending` with
// the control characters after it; false while no carriage return waits.
bool TakeWholeLine(base::PendingText& pending, std::string& line) {
  const size_t cr = pending.view().find('\r');
  if (cr == std::string::npos) return false;
  line.assign(pending.view().substr(0, cr));
  pending.Consume(cr + 1);
  DropLeadingControls(pending);
  return true;
}


}  // namespace

int McrPortFor(std::string_view port_name) {
  static constexpr int kAddresses[] = {0, 1020, 764, 1004, 748};
  return kAddresses[PortNumber(port_name)];
}

bool OpenTncPort() {
  auto& s = station;
  s.mcr_port = static_cast<float>(McrPortFor(s.tnc_port));
  MapHighComPort(s.tnc_port);
  host().tnc_port = OpenNamedPort(s.tnc_port, s.tnc_baud);
  s.rx_pending.clear();
  // A TNC that cannot be reached is shown absent: no XMT, no countdowns.
  if (!host().tnc_port) s.tnc_present = 0;
  return host().tnc_port != nullptr;
}

bool OpenAuxPort() {
  auto& s = station;
  MapHighComPort(s.aux_port);
  host().aux_port = OpenNamedPort(s.aux_port, On(s.loran_on) ? "600" : s.aux_baud);
  s.aux_pending.clear();
  return host().aux_port != nullptr;
}

void OpenFeedBeside() {
  auto& h = host();
  h.feed_port.reset();
  if (KindOfLink(station.feed_link) != LinkKind::kFeed) return;
  auto port = OpenNamedPort(station.feed_link, "0");
  if (auto* feed = dynamic_cast<FeedPort*>(port.get())) {
    feed->set_answers_commands(false);
    h.feed_port = std::move(port);
  }
}

void OpenPorts() {
  auto& s = station;
  if (On(s.tnc_present) && OpenTncPort()) InitTnc();
  if (On(s.gps_on) || On(s.wx_on) || On(s.df_on) || On(s.loran_on)) OpenAuxPort();
  OpenFeedBeside();
  s.next_beacon = Now() + 2;
  s.next_posit = Now() + 2;
}

void RestoreBiosComTable() {
  for (const std::string* name : {&station.tnc_port, &station.aux_port}) {
    const int number = PortNumber(*name);
    if (number == 3) station.bios_com_low[0] = 0xF8;
    if (number == 4) station.bios_com_low[1] = 0xF8;
  }
}

bool ReadTncLine(std::string& line, float timeout_s) {
  auto& h = host();
  auto& pending = station.rx_pending;
  double start = h.clock->NowSeconds();
  DropLeadingControls(pending);
  for (;;) {
    // A whole line already waiting is taken first, so that a time-out never
    // returns two lines glued together.
    if (TakeWholeLine(pending, line)) return true;
    // What came during the last wait is taken before the time-out is
    // decided: a line that arrived just as the time ran out is this call's,
    // not the next one's.
    // A line that never ends is not gathered without end: at the bound it is
    // taken as it is (reception drops such long lines).
    const bool full = pending.size() >= kMostPerPass;
    if (!full && h.tnc_port && h.tnc_port->Available() > 0) {
      pending.Append(h.tnc_port->Read(h.tnc_port->Available()));
      DropLeadingControls(pending);
      if (TakeWholeLine(pending, line)) return true;
      continue;
    }
    const double now = h.clock->NowSeconds();
    if (now < start) start = now;
    // Without a port (none configured, or the device went away) nothing
    // can come, so there is nothing to wait for.
    if (full || now - start >= timeout_s || h.quit_requested || !h.driver || !h.tnc_port) {
      line.assign(pending.view());
      pending.clear();
      return !line.empty();
    }
    WaitForTncInput(start + timeout_s - now);
  }
}

void WriteTnc(std::string_view bytes) {
  auto& h = host();
  // The feed beside a radio TNC sends what the radio sends.
  if (h.feed_port) h.feed_port->Write(bytes);
  if (!h.tnc_port) return;
  station.error_code = 0;
  const int result = base::Trapped([&] { return h.tnc_port->Write(bytes) ? 0 : base::error::kDeviceIo; });
  // A device that keeps refusing writes has gone (an adapter unplugged):
  // close it, so that the station runs on; InitTnc opens it again.
  if (result != 0) {
    h.tnc_port.reset();
    station.rx_pending.clear();
  }
}

void SendTnc(std::string_view text) {
  std::string line(text);
  line += '\r';
  WriteTnc(line);
}

void SendCtrlC() { WriteTnc(std::string(1, kCtrlC)); }

void TncPause(float seconds) { WaitSeconds(seconds * PauseScale(seconds)); }

void Pause(float seconds) { WaitSeconds(seconds); }

void FlushTncInput() {
  if (!On(station.tnc_present)) return;
  TncPause(0.02f);
  station.rx_pending.clear();
  // What waits now goes; a flood that keeps coming is not waited out.
  auto& port = host().tnc_port;
  for (std::size_t dropped = 0; dropped < kMostPerPass && port && port->Available() > 0;)
    dropped += port->Read(port->Available()).size() + 1;
}

void ReturnToTncSide() {
  SetTncModemControl(TncModemControl() | platform::kMcrDtr | platform::kMcrRts);
  station.aux_last_read = Now();
  FlushTncInput();
}

// 3. The shared GPS/TNC port: to the GPS side once AuxInterval has passed
// on the TNC side, back to the TNC side 2 s later at the latest.
void SwitchSharedPort() {
  if (!host().tnc_port) return;
  const uint8_t mcr = TncModemControl();
  if (mcr & platform::kMcrDtr) {
    if (SecondsSince(station.aux_last_read) > station.aux_interval) {
      ui::ShowStatusField(" Toggling for NMEA...", kLightGreen);
      SetTncModemControl(mcr & ~platform::kMcrDtr);
      station.hsp_switch_time = Now();
    }
  } else if (SecondsSince(station.hsp_switch_time) > kHspGpsSide_s) {
    SetTncModemControl(mcr | platform::kMcrDtr | platform::kMcrRts);
    station.aux_last_read = Now();
  }
}

void ShowResumed() {
  auto& ega = host().ega;
  ega.Cls();
  PrintInRow(1, 1, "ZOLT HAS RESUMED PROCESSING...");
  PrintInRow(station.bottom_row - 2, 1, "Enter next ZOLT command...");
  Present();
}

}  // namespace zolt::link
