// zolt: the station program. Sets up the machine the station runs on (a
// window, a plain headless run against real ports, or a script on a virtual
// clock), starts the station and runs its main loop until an orderly quit.
#include <cerrno>
#include <chrono>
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
#include "base/file_lines.h"
#include "link/net_links.h"
#include "files/folder_bounds.h"
#include "platform/files.h"
#include "platform/headless_driver.h"
#include "platform/host.h"
#include "platform/install_paths.h"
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
    "                    (a new station directory ~/.local/state/zolt/demo-XXXXXX unless --dir names one)\n"
    "  --headless        run without a window\n"
    "  --script FILE     run from a script on a virtual clock, ports connected to the script\n"
    "  --display ega|cga choose the display (cga: 640 x 200)\n"
    "  --no-43           no 43-row text mode\n"
    "  --no-second-page  no second graphics page\n"
    "  --scale N         open the window at N times 640 x 480 (default: as last time, or fit the desktop)\n"
    "  --scaling smooth|whole\n"
    "                    smooth: fill the window at 4:3 (default); whole: whole factors only, sharp pixels\n"
    "  --keep-history BOUND\n"
    "                    what the track histories in HSTS may hold, the oldest files removed first:\n"
    "                    a size (200M, the default; 1.5G, 800K) or an age in days (30d)\n"
    "  --keep-logs BOUND the same for the beacon logs in LOGS (default 200M)\n"
    "  --data DIR        where the default map set is found (default: data beside the program in a\n"
    "                    build tree, else ../share/zolt beside it)\n"
    "  --version         print the version\n"
    "  --help            this text\n"
    "\n"
    "First run: start zolt in an empty station directory and answer the questions in the yellow box\n"
    "(callsign, TNC port, baud rate, band, TNC type, clock, time zone, GPS port); put the cursor on your\n"
    "QTH, I, M. The answers and the position are kept at once in the station directory as CFIG63A.ZOL\n"
    "(or /XXX's extension); Alt-S, S saves the settings changed later. The backups go in its BAKS folder\n"
    "(BACKUP.BK at every quit; ~/.local/state/zolt when the directory cannot take it); the window's size\n"
    "in ~/.config/zolt/window.\n"
    "\n"
    "Examples:\n"
    "  zolt --dir ~/station --com1 /dev/serial/by-id/usb-FTDI_TNC-if00-port0\n"
    "                    a text-mode TNC on a USB serial adapter (answer 1 for its port)\n"
    "  zolt --dir ~/station --tnc kiss:/dev/ttyUSB0:9600     a KISS TNC on a serial port\n"
    "  zolt --dir ~/station --tnc kiss-tcp:localhost:8001    a software TNC offering KISS over TCP\n"
    "  zolt --dir ~/station --gps gpsd:localhost:2947        the GPS through gpsd\n"
    "  zolt --dir ~/station --feed feed:rotate.example.net:14580\n"
    "                    the internet feed, beside a radio or alone\n"
    "  zolt --dir ~/station --com2 /dev/ttyACM0              a serial GPS (answer 2 for the GPS port)\n"
    "\n"
    "Every key and menu letter, the mouse and the files of a station directory: man zolt\n";

// How long one attempt to reach a network TNC, gpsd or the feed may take:
// the name lookup and the connect together (the station runs on meanwhile).
constexpr double kConnectTimeout_s = 10;

struct Options {
  zolt::core::StartOptions start;
  std::string dir = ".";
  std::string script;
  std::string data;            // --data; then the folder found (empty: none found)
  std::string data_not_found;  // what was looked at, when no data was found
  bool headless = false;
  bool demo = false;
  bool dir_given = false;
  zolt::platform::WindowOptions window;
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
      o.window.factor = std::atoi(value(i).c_str());
      if (o.window.factor < 1 || o.window.factor > 8) BadUsage("--scale takes 1 to 8");
    } else if (a == "--scaling") {
      const std::string scaling = value(i);
      if (scaling != "smooth" && scaling != "whole") BadUsage("--scaling takes smooth or whole");
      o.window.scaling =
          scaling == "whole" ? zolt::platform::Scaling::kWhole : zolt::platform::Scaling::kSmooth;
    } else if (a == "--keep-history" || a == "--keep-logs") {
      auto& bound = a == "--keep-history" ? o.start.history_bound : o.start.log_bound;
      if (!zolt::files::ParseFolderBound(value(i), bound))
        BadUsage(a + " takes a size such as 200M or 1.5G, or an age such as 30d");
    } else if (a == "--tnc") {
      o.start.tnc = value(i);
    } else if (a == "--gps") {
      o.start.gps = value(i);
    } else if (a == "--feed") {
      o.start.feed = value(i);
      o.start.feed = zolt::link::FeedLinkName(o.start.feed);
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
void PrepareStationDir(zolt::platform::StationDir& dir, const Options& o) {
  for (const char* folder : {"BAKS", "HSTS", "LOGS"})
    if (!dir.Exists(folder))
      if (const int error = dir.MakeDir(folder); error != 0)
        std::fprintf(stderr, "zolt: cannot make the folder %s in %s: %s\n", folder, dir.root().c_str(),
                     zolt::base::FileFaultWords(error).c_str());
  if (dir.Exists("MAPLIST.ZOL")) return;
  if (o.data.empty()) {
    std::fprintf(stderr, "zolt: no default maps: %s\n", o.data_not_found.c_str());
    return;
  }
  const std::filesystem::path source = std::filesystem::path(o.data) / "station";
  if (const int error = dir.ImportTree(source); error != 0)
    std::fprintf(stderr, "zolt: the default maps from %s were not all copied into %s: %s\n", source.c_str(),
                 dir.root().c_str(), zolt::base::FileFaultWords(error).c_str());
}

// A demonstration's directory is kept this long after its run last changed
// it, so that its BACKUP.BK can still be loaded.
constexpr std::chrono::hours kDemoDirKeptFor{24 * 7};

// The demonstration's station directory: a new one for each run, apart
// from any real station's, so that two demonstrations at once never share
// tables or backups. It is named on standard error and marked in use for
// the run; the directories of ended runs left unchanged for a week go.
std::string DemoDir() {
  const std::filesystem::path parent = zolt::platform::UserStateFolder();
  if (parent.empty()) {
    std::fprintf(stderr,
                 "zolt: no state folder for the demonstration (HOME is not set); name one with --dir\n");
    std::exit(1);
  }
  std::string pattern = (parent / "demo-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::fprintf(stderr, "zolt: cannot make a demonstration directory in %s: %s\n", parent.c_str(),
                 std::strerror(errno));
    std::exit(1);
  }
  std::fprintf(stderr, "zolt: demonstration station directory %s\n", pattern.c_str());
  static const zolt::platform::FolderInUse in_use(pattern);  // until the process ends
  if (const int removed = zolt::platform::RemoveStaleRunFolders(parent, "demo-", kDemoDirKeptFor); removed > 0)
    std::fprintf(stderr, "zolt: removed %d demonstration directories unused for a week\n", removed);
  return pattern;
}

// Starts the TNC simulator on the demonstration traffic; returns the device
// the station opens as its TNC port, or "" when the simulator did not start.
std::string StartSimulator(zolt::platform::ChildProcess& simulator, const std::string& data) {
  const std::string program = zolt::platform::ProgramFolder() + "/zolt-tncsim";
  const std::string traffic = data + "/demo/traffic.txt";
  // The region's stations of the traffic file, and around them today's mix.
  if (!simulator.Start(program, {"--traffic", traffic, "--mix", "today", "--loop", "--digi", "--open-timeout", "30"}))
    return "";
  return simulator.ReadFirstLine(10);
}

// The shipped data: the folder --data names, else the build tree's or the
// installed copy beside the program.
void FindData(Options& o) {
  const auto search =
      zolt::platform::FindDataDir(o.data, zolt::platform::ProgramFolder(), ZOLT_INSTALL_PREFIX);
  o.data = search.found.value_or("");
  if (search.found) return;
  std::string looked;
  for (const auto& dir : search.tried) looked += (looked.empty() ? "" : ", ") + dir;
  o.data_not_found =
      "no station data (station/MAPLIST.ZOL) in " + looked + "; name its folder with --data DIR";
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
  // The station directory is made with its parents; without it nothing
  // could be saved, so a failure ends the run at once.
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::absolute(o.dir);
  if (!std::filesystem::create_directories(root, ec) && ec) {
    std::fprintf(stderr, "zolt: cannot make the station directory %s: %s\n", root.c_str(),
                 ec.message().c_str());
    std::exit(1);
  }
  h.dir = std::make_unique<zolt::platform::StationDir>(root);
  PrepareStationDir(*h.dir, o);
  h.speaker = std::make_unique<zolt::platform::RecordingSpeaker>();
  h.open_port = OpenNamedPort;
  h.open_socket = [](const std::string& peer, int port, int& error_number) {
    return zolt::platform::ConnectTcp(peer, port, kConnectTimeout_s, error_number);
  };
  if (!o.headless) {
    if (auto window = zolt::platform::OpenWindow(o.window)) {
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

// Tells, as the program ends by any way, how often each fault reported on
// standard error came again since its count was last told.
struct RepeatCountsAtEnd {
  ~RepeatCountsAtEnd() { host().stderr_reports.Flush(); }
};

}  // namespace

int main(int argc, char** argv) {
  const RepeatCountsAtEnd repeat_counts_at_end;
  InstallSignalHandlers();
  Options options = ParseOptions(argc, argv);
  FindData(options);
  zolt::platform::ChildProcess simulator;
  if (options.demo) {
    if (options.data.empty()) {
      std::fprintf(stderr, "zolt: no demonstration: %s\n", options.data_not_found.c_str());
      return 1;
    }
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
