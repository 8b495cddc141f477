// Reception speed: 1,000,000 monitor lines of mixed traffic (positions with
// and without time, objects, beacons, messages, weather, raw NMEA, queries,
// ID packets and malformed lines from a few hundred stations, so the lists
// stay full and keep dropping their oldest) through the whole reception
// path, headless, once with the map shown and once with a list screen; and
// with the map shown, the lines a KISS TNC can carry arriving as its AX.25
// frames, and the same lines as a text TNC prints them: the difference is
// what KISS decoding adds to reception. Beside the memory port, the same
// lines come through a pseudo-terminal, written at its far end by another
// thread as fast as it takes them: the real device path, against the memory
// path with DTR up as on a serial line (each line also on the status row).
// Beside that classic mix, today's: a third of the positions carried in the
// destination, a quarter compressed, the rest uncompressed "=", "!", "@" and
// "/" (time stamps in seconds among them), objects, items, third-party
// packets, status reports and messages, to software identifiers, list and map.
//
//   receive_bench                      run the benchmarks (lines per second)
//   receive_bench --write-traffic FILE write the same traffic, one line each
//
// bench/receive_vs_wc.sh compares the figure with `wc -l` on that file.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/number.h"
#include "base/state.h"
#include "decode/receive.h"
#include "link/kiss.h"
#include "link/net_links.h"
#include "platform/headless_driver.h"
#include "platform/host.h"
#include "platform/poll_wait.h"

namespace {

using namespace zolt;

constexpr int kLines = 1'000'000;
constexpr int kStations = 300;
// Lines handed to the TNC port at a time: the serial buffer of a busy channel.
constexpr int kBurst = 200;
// Bursts after which the station tables are full (20,000 lines).
constexpr std::size_t kFillBursts = 100;

// A small deterministic generator so every run sees the same traffic.
class Lcg {
 public:
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state_ = 12345;
};

std::string Callsign(int n) {
  static const char* const kPrefixes[] = {"W3", "K1", "N4", "KB2", "WA6", "VE3", "G4", "DL1"};
  std::string call = kPrefixes[n % 8];
  call += static_cast<char>('A' + n % 26);
  call += static_cast<char>('A' + (n / 26) % 26);
  call += static_cast<char>('A' + (n / 7) % 26);
  if (n % 3 == 0) call += "-" + std::to_string(n % 16);
  return call;
}

std::string Digits(int value, int width) { return base::ZeroPad(value, width); }

// Latitude and longitude texts of station n, moved a little by `step`.
std::string Position(int n, int step, char table, char symbol) {
  const int lat_hundredths = (38 * 60 + (n * 7) % 120) * 100 + (step % 50) * 3;
  const int long_hundredths = (76 * 60 + (n * 11) % 120) * 100 + (step % 40) * 5;
  const std::string lat = Digits(lat_hundredths / 6000, 2) + Digits((lat_hundredths % 6000) / 100, 2) + "." +
                          Digits(lat_hundredths % 100, 2) + "N";
  const std::string lon = Digits(long_hundredths / 6000, 3) + Digits((long_hundredths % 6000) / 100, 2) + "." +
                          Digits(long_hundredths % 100, 2) + "W";
  return lat + table + lon + symbol;
}

std::vector<std::string> MakeTraffic() {
  std::vector<std::string> lines;
  lines.reserve(kLines);
  Lcg rnd;
  static const char* const kPaths[] = {"ZOLT", "ZOLT,RELAY*", "ZOLT,WIDE*,RELAY", "BEACON,RELAY*", "ZOLT,N4XYZ-1*"};
  static const char* const kTexts[] = {"Net tonight 8 pm on 147.18", "Club station, Annapolis", "QRV 2m & 70cm",
                                       "Field day site", "Emergency power test"};
  for (int i = 0; i < kLines; ++i) {
    const int n = rnd.Below(kStations);
    const std::string head = Callsign(n) + ">" + kPaths[rnd.Below(5)] + ":";
    const std::string time = Digits(14, 2) + Digits(i / 40000 % 24, 2) + Digits(i / 700 % 60, 2);
    const int kind = rnd.Below(100);
    std::string line;
    if (kind < 35) {
      line = head + "@" + time + "z" + Position(n, i / 1000, '/', '>') + Digits(rnd.Below(360), 3) + "/" +
             Digits(rnd.Below(80), 3) + " mobile";
    } else if (kind < 55) {
      line = head + "Mobile unit " + std::to_string(n) + " !" + Position(n, i / 2000, '/', 'k') + "on patrol";
    } else if (kind < 65) {
      line = head + kTexts[rnd.Below(5)];
    } else if (kind < 73) {
      std::string name = "OBJ" + std::to_string(n % 40);
      name.resize(9, ' ');
      line = head + name + (rnd.Below(10) ? "*" : "_") + time + "z" + Position(n + 5, i / 500, '/', 'O') + "/A=001200";
    } else if (kind < 78) {
      line = head + ":" + base::Fit(Callsign(rnd.Below(kStations)), 9) + ":meet at the hamfest{" +
             std::to_string(rnd.Below(99)) ;
    } else if (kind < 83) {
      line = head + "@" + time + "z" + Position(n, 0, '/', '_') + "270/005g010t045r000p000h50b10132";
    } else if (kind < 88) {
      line = Callsign(n) + ">ID,RELAY*:" + Callsign(n) + "/R RELAY/D " + Callsign(n) + "-1/B";
    } else if (kind < 92) {
      line = head + "$GPRMC," + time + ",A,3859.1100,N,07629.4500,W,005.2,090.0,140324,,*1A";
    } else if (kind < 94) {
      line = head + "?ZOLT?";
    } else if (kind < 97) {
      line = "cmd:" + head + "Ping! ";
    } else {
      line = rnd.Below(2) ? Callsign(n) + " no header here at all" : head + std::string(140, 'x');
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

const std::vector<std::string>& Traffic() {
  static const std::vector<std::string> traffic = MakeTraffic();
  return traffic;
}

// ---- today's mix: the forms stations send now ----

// `value` as `digits` base-91 characters (character code - 33).
std::string Base91(long value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '!');
  for (int i = digits - 1; i >= 0; --i, value /= 91) text[static_cast<std::size_t>(i)] = static_cast<char>(33 + value % 91);
  return text;
}

// Station n's position in hundredths of a minute, moved a little by `step`.
struct Hundredths {
  int latitude, longitude;  // north, west
};
Hundredths PositionOf(int n, int step) {
  return {(38 * 60 + (n * 7) % 120) * 100 + (step % 50) * 3, (76 * 60 + (n * 11) % 120) * 100 + (step % 40) * 5};
}

// A compressed position with course and speed.
std::string Compressed(Hundredths p, char symbol, int course, int speed) {
  const double latitude = p.latitude / 6000.0, longitude_east = -p.longitude / 6000.0;
  const long y = static_cast<long>((90 - latitude) * 380926), x = static_cast<long>((180 + longitude_east) * 190463);
  const int s = static_cast<int>(std::log(speed + 1.0) / std::log(1.08));
  return "/" + Base91(y, 4) + Base91(x, 4) + symbol + static_cast<char>(33 + course / 4) + static_cast<char>(33 + s) + "A";
}

// A position carried in the destination: the destination and the field.
std::pair<std::string, std::string> DestinationEncoded(Hundredths p, int course, int speed, bool altitude) {
  const std::string digits = base::ZeroPad(p.latitude / 6000, 2) + base::ZeroPad(p.latitude % 6000, 4);
  std::string destination;
  for (int i = 0; i < 6; ++i) {
    // Message bits 1 1 1 (off duty), north, no longitude offset, west.
    const bool flag = i < 4 || i == 5;
    destination += static_cast<char>((flag ? 'P' : '0') + (digits[static_cast<std::size_t>(i)] - '0'));
  }
  std::string info = "`";
  info += static_cast<char>(28 + p.longitude / 6000);
  info += static_cast<char>(28 + (p.longitude % 6000) / 100);
  info += static_cast<char>(28 + p.longitude % 100);
  info += static_cast<char>(28 + speed / 10);
  info += static_cast<char>(28 + (speed % 10) * 10 + course / 100);
  info += static_cast<char>(28 + course % 100);
  info += ">/";
  if (altitude) info += Base91(10000 + 40, 3) + "}";
  return {destination, info + "mobile"};
}

std::vector<std::string> MakeTodayTraffic() {
  std::vector<std::string> lines;
  lines.reserve(kLines);
  Lcg rnd;
  static const char* const kSoftware[] = {"APZ016", "APZ104", "APZ206", "APRS", "APZ391"};
  static const char* const kPaths[] = {"", ",WIDE1-1", ",WIDE1-1,WIDE2-1", ",WIDE2-1*", ",N4XYZ-1*,WIDE2-1"};
  for (int i = 0; i < kLines; ++i) {
    const int n = rnd.Below(kStations);
    const std::string call = Callsign(n);
    const std::string path = kPaths[rnd.Below(5)];
    const std::string head = call + ">" + kSoftware[rnd.Below(5)] + path + ":";
    const std::string time = Digits(14, 2) + Digits(i / 40000 % 24, 2) + Digits(i / 700 % 60, 2);
    const Hundredths p = PositionOf(n, i / 1000);
    const int course = rnd.Below(360), speed = rnd.Below(80);
    const int kind = rnd.Below(100);
    std::string line;
    if (kind < 33) {
      const auto [destination, info] = DestinationEncoded(p, course, speed, rnd.Below(2));
      line = call + ">" + destination + path + ":" + info;
    } else if (kind < 58) {
      line = head + (rnd.Below(2) ? "!" : "=") + Compressed(p, '>', course, speed) + "compressed";
    } else if (kind < 66) {
      line = head + "=" + Position(n, i / 2000, '/', '-') + "home, messaging";
    } else if (kind < 72) {
      line = head + "!" + Position(n, i / 2000, '/', '#') + "PHG5130 digi";
    } else if (kind < 78) {
      line = head + "@" + time + "z" + Position(n, i / 1000, '/', '>') + Digits(course, 3) + "/" + Digits(speed, 3);
    } else if (kind < 81) {
      line = head + "/" + Digits(i / 40000 % 24, 2) + Digits(i / 700 % 60, 2) + "30h" + Position(n, 0, '/', '_') +
             "270/005g010t045";
    } else if (kind < 86) {
      std::string name = "OBJ" + std::to_string(n % 40);
      name.resize(9, ' ');
      line = head + ";" + name + (rnd.Below(10) ? "*" : "_") + time + "z" + Position(n + 5, i / 500, '/', 'O');
    } else if (kind < 89) {
      line = head + ")AID" + std::to_string(n % 20) + (rnd.Below(10) ? "!" : "_") + Position(n + 7, 0, '/', 'A');
    } else if (kind < 91) {
      line = head + "}" + Callsign(rnd.Below(kStations)) + ">APRS,TCPIP," + call + "*:=" + Position(n + 3, 0, '/', '-');
    } else if (kind < 95) {
      line = head + ">" + time + "zNet tonight 8 pm on 147.18";
    } else {
      line = head + ":" + base::Fit(Callsign(rnd.Below(kStations)), 9) + ":meet at the hamfest{" +
             std::to_string(rnd.Below(99999));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

const std::vector<std::string>& TodayTraffic() {
  static const std::vector<std::string> traffic = MakeTodayTraffic();
  return traffic;
}

// Resident memory now, in kB (the peak that getrusage reports would hide a
// growth that stays below an earlier peak).
long ResidentKb() {
  long pages_total = 0;
  long pages_resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages_total, &pages_resident) != 2) pages_resident = 0;
  std::fclose(statm);
  return pages_resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Waits by moving the virtual clock on.
class VirtualDriver : public platform::Driver {
 public:
  void Idle(double max_wait_s) override { Sleep(max_wait_s); }
  void Sleep(double seconds) override {
    static_cast<platform::VirtualTimeSource&>(platform::host().clock->source()).Advance(seconds);
  }
};

platform::MemorySerialPort& SetUpStation(const char* screen) {
  auto& h = platform::host();
  platform::ClockReading start;
  start.year = 2024;
  start.month = 3;
  start.day = 14;
  start.hour = 10;
  start.minute = 20;
  h.clock = std::make_unique<platform::Clock>(std::make_unique<platform::VirtualTimeSource>(start));
  h.ega.SetMode(platform::DisplayMode::kEga);
  // The speaker of a headless run: a million lines sound hundreds of
  // thousands of new-beacon tones, and its memory must stay flat too.
  h.speaker = std::make_unique<platform::RecordingSpeaker>();
  h.driver = std::make_unique<VirtualDriver>();
  auto port = std::make_unique<platform::MemorySerialPort>();
  auto& tnc = *port;
  h.tnc_port = std::move(port);
  station = {};
  station.stamp_recv = "141020 ";
  station.stamp_posit = "@141020/";
  station.posit_list[0].Assign("N0CALL    141020 @141020/3900.00N/07600.00W-NewUser");
  station.latest_list[0].Assign("N0CALL    141020 @141020/ZOLT 6.5 on line.");
  station.screen_name = screen;
  station.beacons_only = base::kTrue;
  station.log_on = base::kFalse;  // no station directory: no track histories to write
  station.view_lat = 39;
  station.view_long = 76;
  station.view_range = 64;
  base::Randomize(1);
  return tnc;
}

// A monitor line as the KISS frame that carries it; false for the lines that
// no frame can carry (no header, a prompt glued in front is dropped first).
bool KissFrame(std::string line, std::string& frame) {
  if (line.rfind("cmd:", 0) == 0) line.erase(0, 4);
  const std::size_t gt = line.find('>');
  const std::size_t colon = line.find(':');
  if (gt == std::string::npos || colon == std::string::npos || gt > colon) return false;
  std::string path = line.substr(gt + 1, colon - gt - 1);
  path.erase(std::remove(path.begin(), path.end(), '*'), path.end());
  const std::size_t comma = path.find(',');
  const std::string destination = path.substr(0, comma);
  const std::string digipeaters = comma == std::string::npos ? "" : path.substr(comma + 1);
  std::string ax25;
  if (!link::kiss::UiFrame(line.substr(0, gt), destination, digipeaters, line.substr(colon + 1), ax25)) return false;
  frame = link::kiss::Frame(link::kiss::kData, ax25);
  return true;
}

// The TNC port as a KISS TNC whose byte stream is a memory port.
platform::MemorySerialPort& SetUpKissTnc() {
  static platform::MemorySerialPort* wire = nullptr;
  platform::host().open_socket = [](const std::string&, int, int&) {
    auto port = std::make_unique<platform::MemorySerialPort>();
    wire = port.get();
    return std::unique_ptr<platform::SerialPort>(std::move(port));
  };
  int error = 0;
  platform::host().tnc_port = link::OpenLink("kiss-tcp:localhost:8001", 9600, error);
  platform::host().tnc_port->Available();
  return *wire;
}

// What the TNC port receives: every line from a text TNC, the lines a KISS
// TNC can carry as a text TNC prints them, or those lines as KISS frames.
enum class Feed { kTextLines, kTextLinesDtrUp, kKissLinesAsText, kKissFrames };

// The whole path: lines arrive on the TNC port in bursts and ReceiveLines
// reads, classifies, decodes and applies them; KISS frames are turned into
// the lines by the KISS TNC first.
void ReceiveTraffic(benchmark::State& state, const char* screen, Feed feed = Feed::kTextLines,
                    const std::vector<std::string>& traffic = Traffic()) {
  std::vector<std::string> bursts;
  std::size_t lines = 0;
  for (std::size_t i = 0; i < traffic.size(); i += kBurst) {
    std::string burst, frame, line;
    for (std::size_t j = i; j < i + kBurst && j < traffic.size(); ++j) {
      if (feed == Feed::kTextLines || feed == Feed::kTextLinesDtrUp) {
        burst += traffic[j] + "\r";
      } else if (!KissFrame(traffic[j], frame)) {
        continue;
      } else if (feed == Feed::kKissFrames) {
        burst += frame;
      } else {
        link::kiss::MonitorLine(frame.substr(2, frame.size() - 3), line);
        burst += line + "\r";
      }
      ++lines;
    }
    bursts.push_back(std::move(burst));
  }
  // Memory is taken once the tables have filled (after the first bursts of
  // the first run) and again at the end: the difference is the growth.
  long rss_filled_kb = -1;
  for (auto _ : state) {
    state.PauseTiming();
    platform::MemorySerialPort* tnc = &SetUpStation(screen);
    // A serial line opened raises DTR, as a KISS TNC's port reports, and the
    // station then shows each line on the status row: alike in both.
    if (feed == Feed::kKissLinesAsText || feed == Feed::kTextLinesDtrUp)
      tnc->SetModemControl(platform::kMcrDtr | platform::kMcrRts);
    if (feed == Feed::kKissFrames) tnc = &SetUpKissTnc();
    state.ResumeTiming();
    for (std::size_t b = 0; b < bursts.size(); ++b) {
      tnc->Feed(bursts[b]);
      decode::ReceiveLines();
      if (b == kFillBursts && rss_filled_kb < 0) rss_filled_kb = ResidentKb();
    }
    benchmark::DoNotOptimize(station.packet_count);
  }
  state.counters["lines_per_s"] =
      benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["rss_growth_kB"] = static_cast<double>(ResidentKb() - rss_filled_kb);
  state.counters["stations"] = station.posit_count;
}

// Every line through a pseudo-terminal opened as the TNC's serial device,
// its far end written by a thread in bursts as fast as the line takes them;
// the station reads as its main loop does, waiting on the port when it is
// empty.
void BM_ReceiveThroughPseudoTerminalWithMapShown(benchmark::State& state) {
  const auto& traffic = Traffic();
  std::string text;
  for (const std::string& line : traffic) text += line + "\r";
  for (auto _ : state) {
    state.PauseTiming();
    SetUpStation("MAP");
    int master = -1, slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
      state.SkipWithError("no pseudo-terminal");
      return;
    }
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    int error = 0;
    auto& h = platform::host();
    h.tnc_port = platform::OpenSerialDevice(name, 9600, error);
    h.driver = std::make_unique<platform::HeadlessDriver>();
    state.ResumeTiming();
    std::atomic<bool> written = false;
    std::thread writer([&] {
      for (std::size_t at = 0; at < text.size();) {
        const ssize_t put = ::write(master, text.data() + at, std::min<std::size_t>(text.size() - at, 4096));
        if (put > 0) at += static_cast<std::size_t>(put);
      }
      written = true;
    });
    while (!(written && station.rx_pending.empty() && h.tnc_port->Available() <= 0)) {
      decode::ReceiveLines();
      if (station.rx_pending.empty()) platform::WaitForHostPorts(0.01);
    }
    writer.join();
    state.PauseTiming();
    h.tnc_port.reset();
    ::close(slave);
    ::close(master);
    state.ResumeTiming();
  }
  state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(traffic.size()) *
                                                         static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

void BM_ReceiveWithMapShown(benchmark::State& state) { ReceiveTraffic(state, "MAP"); }
void BM_ReceiveWithMapShownDtrUp(benchmark::State& state) {
  ReceiveTraffic(state, "MAP", Feed::kTextLinesDtrUp);
}
void BM_ReceiveWithListShown(benchmark::State& state) { ReceiveTraffic(state, "LSL"); }
void BM_ReceiveKissLinesWithMapShown(benchmark::State& state) { ReceiveTraffic(state, "MAP", Feed::kKissLinesAsText); }
void BM_ReceiveKissFramesWithMapShown(benchmark::State& state) { ReceiveTraffic(state, "MAP", Feed::kKissFrames); }
void BM_ReceiveTodayWithMapShown(benchmark::State& state) {
  ReceiveTraffic(state, "MAP", Feed::kTextLines, TodayTraffic());
}
void BM_ReceiveTodayWithListShown(benchmark::State& state) {
  ReceiveTraffic(state, "LSL", Feed::kTextLines, TodayTraffic());
}

BENCHMARK(BM_ReceiveWithMapShown)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReceiveWithMapShownDtrUp)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReceiveThroughPseudoTerminalWithMapShown)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReceiveWithListShown)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReceiveKissLinesWithMapShown)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReceiveKissFramesWithMapShown)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReceiveTodayWithMapShown)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReceiveTodayWithListShown)->Unit(benchmark::kMillisecond)->Iterations(2);

int WriteTraffic(const char* path) {
  std::FILE* out = std::fopen(path, "w");
  if (!out) {
    std::perror(path);
    return 1;
  }
  for (const auto& line : Traffic()) {
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-traffic") == 0) return WriteTraffic(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
