// zolt: the station program. Sets up the machine the station runs on (a
// window, a plain headless run against real ports, or a script on a virtual
// clock), starts the station and runs its main loop until an orderly quit.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/errors.h"
#include "base/state.h"
#include "core/demo.h"
#include "core/dump.h"
#include "core/main_loop.h"
#include "core/startup.h"
#include "platform/headless_driver.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/script.h"
#include "platform/serial.h"
#include "platform/socket.h"
#include "platform/window.h"

namespace {

using zolt::platform::host;

constexpr const char* kUsage =
    "usage: zolt [options] [/XXX]\n"
    "\n"
    "  /XXX              use the configuration file \\CFIG63A.XXX (default ZOL)\n"
    "  --dir DIR         station directory (default: the current directory)\n"
    "  --com1 DEV ... --com4 DEV\n"
    "                    device behind COM1: .. COM4: (default /dev/ttyS0 .. /dev/ttyS3);\n"
    "                    wherever a port is asked, a device path such as /dev/ttyUSB0 works too\n"
    "  --tnc LINK        the TNC, over the configuration's: COM1:, /dev/ttyUSB0 (text mode),\n"
    "                    kiss:/dev/ttyUSB0:9600 (KISS on a serial line),\n"
    "                    kiss-tcp:localhost:8001 (KISS over TCP, a software TNC)\n"
    "  --gps LINK        the GPS: COM2:, /dev/ttyACM0, or gpsd:localhost:2947\n"
    "  --feed LINK       the internet feed, e.g. feed:feedserver.example.net:14580: beside\n"
    "                    the TNC (both fill the same tables), or alone when there is none\n"
    "  --demo            the demonstration: a simulated TNC plays a region's traffic\n"
    "                    (station directory ~/.local/state/zolt/demo unless --dir names one)\n"
    "  --headless        run without a window\n"
    "  --script FILE     run from a script on a virtual clock, ports connected to the script\n"
    "  --display ega|cga choose the display (cga: 640 x 200)\n"
    "  --no-43           no 43-row text mode\n"
    "  --no-second-page  no second graphics page\n"
    "  --scale N         window scale factor (default: fit the desktop)\n"
    "  --data DIR        where the default map set is found (default: the build's data folder)\n"
    "  --version         print the version\n"
    "  --help            this text\n";

// How long one attempt to reach a network TNC, gpsd or the feed may take.
constexpr double kConnectTimeout_s = 2;

struct Options {
  zolt::core::StartOptions start;
  std::string dir = ".";
  std::string script;
  std::string data = ZOLT_DATA_DIR;
  bool headless = false;
  bool demo = false;
  bool dir_given = false;
  int scale = 0;
  std::string com[4];
};

[[noreturn]] void BadUsage(const std::string& why) {
  std::fprintf(stderr, "zolt: %s\n%s", why.c_str(), kUsage);
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  auto value = [&](int& i) -> std::string {
    if (i + 1 >= argc) BadUsage(std::string(argv[i]) + " needs a value");
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "--version") {
      std::printf("%s\n", zolt::base::kVersion);
      std::exit(0);
    } else if (a == "--dir") {
      o.dir = value(i);
      o.dir_given = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--data") {
      o.data = value(i);
    } else if (a == "--script") {
      o.script = value(i);
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--display") {
      const std::string d = value(i);
      if (d != "ega" && d != "cga") BadUsage("--display takes ega or cga");
      o.start.force_cga = d == "cga";
    } else if (a == "--no-43") {
      o.start.no_43 = true;
    } else if (a == "--no-second-page") {
      o.start.no_second_page = true;
    } else if (a == "--scale") {
      o.scale = std::atoi(value(i).c_str());
      if (o.scale < 1 || o.scale > 8) BadUsage("--scale takes 1 to 8");
    } else if (a == "--tnc") {
      o.start.tnc = value(i);
    } else if (a == "--gps") {
      o.start.gps = value(i);
    } else if (a == "--feed") {
      o.start.feed = value(i);
      if (o.start.feed.rfind("feed:", 0) != 0) o.start.feed = "feed:" + o.start.feed;
    } else if (a.size() == 6 && a.rfind("--com", 0) == 0 && a[5] >= '1' && a[5] <= '4') {
      o.com[a[5] - '1'] = value(i);
    } else if (!a.empty() && a[0] == '/') {
      o.start.command_line += a;
    } else {
      BadUsage("unknown option " + a);
    }
  }
  return o;
}

// Opens a port by its station name ("COM1:" .. "COM4:") or a device path.
std::unique_ptr<zolt::platform::SerialPort> OpenNamedPort(const std::string& name, int baud, int& error_number) {
  std::string device = name;
  if (name.size() >= 4 && (name.rfind("COM", 0) == 0 || name.rfind("com", 0) == 0) && name[3] >= '1' &&
      name[3] <= '4')
    device = host().com_devices[name[3] - '1'];
  return zolt::platform::OpenSerialDevice(device, baud, error_number);
}

// A station directory gets the folders the station writes into, and, when
// it has no map list, the default map set, so that a first run has maps to
// show. Nothing already there is replaced.
void PrepareStationDir(zolt::platform::StationDir& dir, const std::string& data) {
  for (const char* folder : {"BAKS", "HSTS", "LOGS"})
    if (!dir.Exists(folder)) dir.MakeDir(folder);
  if (dir.Exists("MAPLIST.ZOL")) return;
  const std::filesystem::path source = std::filesystem::path(data) / "station";
  if (const int error = dir.ImportTree(source); error != 0)
    std::fprintf(stderr, "zolt: the default maps from %s were not all copied into %s (error %d)\n", source.c_str(),
                 dir.root().c_str(), error);
}

// The demonstration's station directory: kept between runs, apart from any
// real station's.
std::string DemoDir() {
  const char* home = std::getenv("HOME");
  const std::filesystem::path dir =
      std::filesystem::path(home && *home ? home : ".") / ".local" / "state" / "zolt" / "demo";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

// Starts the TNC simulator on the demonstration traffic; returns the device
// the station opens as its TNC port, or "" when the simulator did not start.
std::string StartSimulator(zolt::platform::ChildProcess& simulator, const std::string& data) {
  const std::string program = zolt::platform::ProgramFolder() + "/zolt-tncsim";
  const std::string traffic = data + "/demo/traffic.txt";
  if (!simulator.Start(program, {"--traffic", traffic, "--loop", "--digi", "--open-timeout", "30"})) return "";
  return simulator.ReadFirstLine(10);
}

void RequestQuit(int) { host().quit_requested = true; }

// Installed before anything else runs, so that a signal at any moment ends
// the station in order (and the demonstration's simulator with it). The
// host is made first: the handler must find it built. A signal blocked by
// whoever started the program and pending since is taken now.
void InstallSignalHandlers() {
  host();
  struct sigaction action {};
  action.sa_handler = RequestQuit;
  sigemptyset(&action.sa_mask);
  sigset_t quit_signals;
  sigemptyset(&quit_signals);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(s, &action, nullptr);
    sigaddset(&quit_signals, s);
  }
  sigprocmask(SIG_UNBLOCK, &quit_signals, nullptr);
}

void SetUpHost(const Options& o) {
  auto& h = host();
  for (int i = 0; i < 4; ++i)
    if (!o.com[i].empty()) h.com_devices[i] = o.com[i];
  h.dir = std::make_unique<zolt::platform::StationDir>(std::filesystem::absolute(o.dir));
  PrepareStationDir(*h.dir, o.data);
  h.speaker = std::make_unique<zolt::platform::RecordingSpeaker>();
  h.open_port = OpenNamedPort;
  h.open_socket = [](const std::string& peer, int port, int& error_number) {
    return zolt::platform::ConnectTcp(peer, port, kConnectTimeout_s, error_number);
  };
  if (!o.headless) {
    if (auto window = zolt::platform::OpenWindow(o.scale)) {
      h.driver = std::move(window);
      h.speaker = zolt::platform::OpenWindowSpeaker();
    } else if (o.script.empty()) {
      std::fprintf(stderr, "zolt: no display could be opened; running headless\n");
    }
  }
  if (!o.script.empty()) {
    zolt::platform::ScriptDriver::Install(h, zolt::platform::LoadScript(o.script), zolt::core::DumpText,
                                          std::move(h.driver));
    return;
  }
  h.clock = std::make_unique<zolt::platform::Clock>(zolt::platform::MakeSystemTimeSource());
  if (!h.driver) h.driver = std::make_unique<zolt::platform::HeadlessDriver>();
}

}  // namespace

int main(int argc, char** argv) {
  InstallSignalHandlers();
  Options options = ParseOptions(argc, argv);
  zolt::platform::ChildProcess simulator;
  if (options.demo) {
    if (!options.dir_given) options.dir = DemoDir();
    const std::string device = StartSimulator(simulator, options.data);
    if (host().quit_requested) return 0;  // asked to end before the station started
    if (device.empty()) {
      std::fprintf(stderr, "zolt: the TNC simulator %s/zolt-tncsim did not start\n",
                   zolt::platform::ProgramFolder().c_str());
      return 1;
    }
    options.com[0] = device;
    options.start.first_run = zolt::core::DemoStation;
  }
  try {
    SetUpHost(options);
    zolt::core::Startup(options.start);
    zolt::core::RunMainLoop();
  } catch (const zolt::platform::ScriptError& e) {
    std::fprintf(stderr, "zolt: %s\n", e.what());
    return 1;
  } catch (const zolt::base::ProgramEnd& end) {
    if (!end.report.empty()) std::fprintf(stderr, "%s\n", end.report.c_str());
    return end.exit_status;
  }
  return 0;
}
