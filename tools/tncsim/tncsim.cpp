// zolt-tncsim: a TAPR-2 TNC played on a pseudo-terminal, for the station to
// talk to without a radio. It prints the terminal's device path as its
// first line of output, then answers the station's commands, logs the
// packets the station transmits, echoes them as a digipeater would, plays
// monitor lines from a traffic file, and shares a simulated channel with
// other simulators so that two stations can hear each other.
//
// It ends on SIGTERM, SIGINT or SIGHUP, and when the station has closed the
// terminal and not opened it again within the hang-up grace time.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "tnc_model.h"

namespace {

using zolt::tncsim::TncModel;

constexpr const char* kUsage =
    "usage: zolt-tncsim [options]\n"
    "\n"
    "Plays a TAPR-2 TNC on a pseudo-terminal; prints the terminal's path first.\n"
    "\n"
    "  --traffic FILE      monitor lines to play: \"+SECONDS TEXT\" per line (wait, then\n"
    "                      print TEXT); {time} and {utc} in TEXT become the local and\n"
    "                      UTC DDHHMM; lines starting # are comments\n"
    "  --loop              play the traffic file again and again\n"
    "  --log FILE          append every transmitted packet, time-stamped\n"
    "  --digi              echo each own packet as the first digipeater repeats it\n"
    "  --digi-delay S      seconds before that echo (default 1)\n"
    "  --channel FILE      shared channel: simulators naming the same file hear\n"
    "                      each other's packets\n"
    "  --link PATH         also make PATH a symbolic link to the terminal\n"
    "  --open-timeout S    end when no one opened the terminal within S seconds\n"
    "                      (default 0: wait for ever)\n"
    "  --hangup-grace S    end S seconds after the station closed the terminal\n"
    "                      unless it opens it again (default 3)\n"
    "  --help              this text\n";

volatile std::sig_atomic_t stop_requested = 0;
void RequestStop(int) { stop_requested = 1; }

struct Options {
  std::string traffic;
  bool loop = false;
  std::string log;
  bool digi = false;
  double digi_delay_s = 1;
  std::string channel;
  std::string link;
  double open_timeout_s = 0;
  double hangup_grace_s = 3;
};

[[noreturn]] void BadUsage(const std::string& why) {
  std::fprintf(stderr, "zolt-tncsim: %s\n%s", why.c_str(), kUsage);
  std::exit(2);
}

double Number(const std::string& text, const char* option) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || value < 0) BadUsage(std::string(option) + " needs a number");
  return value;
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
    } else if (a == "--traffic") {
      o.traffic = value(i);
    } else if (a == "--loop") {
      o.loop = true;
    } else if (a == "--log") {
      o.log = value(i);
    } else if (a == "--digi") {
      o.digi = true;
    } else if (a == "--digi-delay") {
      o.digi_delay_s = Number(value(i), "--digi-delay");
    } else if (a == "--channel") {
      o.channel = value(i);
    } else if (a == "--link") {
      o.link = value(i);
    } else if (a == "--open-timeout") {
      o.open_timeout_s = Number(value(i), "--open-timeout");
    } else if (a == "--hangup-grace") {
      o.hangup_grace_s = Number(value(i), "--hangup-grace");
    } else {
      BadUsage("unknown option " + a);
    }
  }
  return o;
}

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Stamp(const char* format, bool utc) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (utc) {
    gmtime_r(&now, &parts);
  } else {
    localtime_r(&now, &parts);
  }
  char text[32];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

std::string Expand(std::string text) {
  for (const auto& [name, utc] : {std::pair{"{time}", false}, std::pair{"{utc}", true}}) {
    const std::string now = Stamp("%d%H%M", utc);
    for (size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, std::strlen(name), now);
  }
  return text;
}

struct TrafficLine {
  double delay_s = 0;
  std::string text;
};

std::vector<TrafficLine> LoadTraffic(const std::string& path) {
  std::vector<TrafficLine> lines;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "zolt-tncsim: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    TrafficLine entry;
    if (line[0] == '+') {
      const size_t blank = line.find(' ');
      entry.delay_s = std::max(0.0, std::atof(line.substr(1, blank).c_str()));
      entry.text = blank == std::string::npos ? "" : line.substr(blank + 1);
    } else {
      entry.text = line;
    }
    lines.push_back(entry);
  }
  return lines;
}

// The terminal: the master side stays here, the slave side is the
// station's "serial port".
class Terminal {
 public:
  bool Open() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) < 0 || unlockpt(master_) < 0) return false;
    const char* name = ptsname(master_);
    if (!name) return false;
    slave_path_ = name;
    // Raw from the start, so that nothing is translated or echoed before the
    // station sets the line up itself. Closing this first opening leaves the
    // terminal "hung up" until the station opens it.
    const int slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) return false;
    termios settings{};
    tcgetattr(slave, &settings);
    cfmakeraw(&settings);
    tcsetattr(slave, TCSANOW, &settings);
    close(slave);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
  }
  ~Terminal() {
    if (master_ >= 0) close(master_);
  }
  int fd() const { return master_; }
  const std::string& slave_path() const { return slave_path_; }

 private:
  int master_ = -1;
  std::string slave_path_;
};

// The shared channel: an append-only file of "ID<tab>monitor line" entries.
class Channel {
 public:
  bool Open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) return false;
    offset_ = lseek(fd_, 0, SEEK_END);
    id_ = std::to_string(getpid());
    return true;
  }
  ~Channel() {
    if (fd_ >= 0) close(fd_);
  }
  bool open() const { return fd_ >= 0; }
  void Send(const std::string& line) {
    if (fd_ < 0) return;
    const std::string entry = id_ + "\t" + line + "\n";
    if (write(fd_, entry.data(), entry.size()) < 0) std::perror("zolt-tncsim: channel");
  }
  // The lines the other simulators sent since the last look.
  std::vector<std::string> Receive() {
    std::vector<std::string> lines;
    if (fd_ < 0) return lines;
    char buffer[4096];
    for (;;) {
      const ssize_t got = pread(fd_, buffer, sizeof buffer, offset_);
      if (got <= 0) break;
      offset_ += got;
      partial_.append(buffer, static_cast<size_t>(got));
    }
    for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
      const std::string entry = partial_.substr(0, end);
      partial_.erase(0, end + 1);
      const size_t tab = entry.find('\t');
      if (tab != std::string::npos && entry.substr(0, tab) != id_) lines.push_back(entry.substr(tab + 1));
    }
    return lines;
  }

 private:
  int fd_ = -1;
  off_t offset_ = 0;
  std::string id_;
  std::string partial_;
};

class Simulator {
 public:
  explicit Simulator(Options options) : options_(std::move(options)), tnc_(Hooks()) {}

  int Run() {
    if (!terminal_.Open()) {
      std::perror("zolt-tncsim: pseudo-terminal");
      return 1;
    }
    if (!options_.traffic.empty()) traffic_ = LoadTraffic(options_.traffic);
    if (!options_.channel.empty() && !channel_.Open(options_.channel)) {
      std::perror(("zolt-tncsim: " + options_.channel).c_str());
      return 1;
    }
    if (!options_.log.empty()) log_.open(options_.log, std::ios::app);
    MakeLink();
    std::printf("%s\n", terminal_.slave_path().c_str());
    std::fflush(stdout);
    Loop();
    RemoveLink();
    return 0;
  }

 private:
  static constexpr size_t kOutputLimit = 1 << 20;
  static constexpr double kLook_s = 0.1;

  TncModel::Hooks Hooks() {
    TncModel::Hooks hooks;
    hooks.print = [this](std::string_view bytes) {
      if (output_.size() + bytes.size() <= kOutputLimit) output_.append(bytes);
    };
    hooks.transmit = [this](const std::string& line) {
      Log(line);
      channel_.Send(line);
      const std::size_t colon = line.find(':');
      const std::string echo = tnc_.DigipeatedLine(line.substr(colon + 1));
      if (options_.digi && !echo.empty()) echoes_.push_back({MonotonicSeconds() + options_.digi_delay_s, echo});
    };
    hooks.connected_send = [this](const std::string& text) { Log("to " + tnc_.connected_to() + ": " + text); };
    hooks.log = [this](const std::string& note) { Log("# " + note); };
    return hooks;
  }

  void Log(const std::string& text) {
    if (!log_.is_open()) return;
    log_ << Stamp("%Y-%m-%d %H:%M:%S ", false) << text << '\n';
    log_.flush();
  }

  void MakeLink() {
    if (options_.link.empty()) return;
    struct stat existing {};
    if (lstat(options_.link.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) unlink(options_.link.c_str());
    if (symlink(terminal_.slave_path().c_str(), options_.link.c_str()) < 0)
      std::perror(("zolt-tncsim: " + options_.link).c_str());
  }

  void RemoveLink() {
    if (!options_.link.empty()) unlink(options_.link.c_str());
  }

  void PlayDueTraffic(double now) {
    while (next_traffic_ < traffic_.size() && now >= traffic_due_) {
      tnc_.Heard(Expand(traffic_[next_traffic_].text));
      ++next_traffic_;
      if (next_traffic_ == traffic_.size() && options_.loop) next_traffic_ = 0;
      if (next_traffic_ < traffic_.size()) traffic_due_ += traffic_[next_traffic_].delay_s;
      // A file of nothing but zero delays must not hold the loop.
      if (next_traffic_ == 0 && traffic_due_ <= now) traffic_due_ = now + kLook_s;
    }
  }

  void PlayDueEchoes(double now) {
    while (!echoes_.empty() && echoes_.front().due_s <= now) {
      tnc_.Heard(echoes_.front().line);
      echoes_.pop_front();
    }
  }

  double NextWait(double now) const {
    double wait = kLook_s;
    if (next_traffic_ < traffic_.size()) wait = std::min(wait, traffic_due_ - now);
    if (!echoes_.empty()) wait = std::min(wait, echoes_.front().due_s - now);
    return std::max(wait, 0.0);
  }

  void Flush() {
    while (!output_.empty()) {
      const ssize_t put = write(terminal_.fd(), output_.data(), output_.size());
      if (put <= 0) return;
      output_.erase(0, static_cast<size_t>(put));
    }
  }

  void ReadInput() {
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(terminal_.fd(), buffer, sizeof buffer);
      if (got <= 0) return;
      tnc_.Input(std::string_view(buffer, static_cast<size_t>(got)));
    }
  }

  void Loop() {
    const double start = MonotonicSeconds();
    double hung_since = -1;
    bool opened = false;
    while (!stop_requested) {
      pollfd watch{terminal_.fd(), static_cast<short>(POLLIN | (output_.empty() ? 0 : POLLOUT)), 0};
      const double now = MonotonicSeconds();
      const int ready = poll(&watch, 1, static_cast<int>(NextWait(now) * 1000) + 1);
      if (ready < 0 && errno != EINTR) break;
      const double after = MonotonicSeconds();
      if (ready > 0 && (watch.revents & POLLHUP)) {
        // No one holds the terminal open: wait for the station (again).
        output_.clear();
        if (!opened && options_.open_timeout_s > 0 && after - start > options_.open_timeout_s) break;
        if (opened && hung_since < 0) hung_since = after;
        if (opened && after - hung_since > options_.hangup_grace_s) break;
        poll(nullptr, 0, static_cast<int>(kLook_s * 1000));
        continue;
      }
      hung_since = -1;
      if (!opened) {
        opened = true;
        if (!traffic_.empty()) traffic_due_ = after + traffic_[0].delay_s;
      }
      if (ready > 0 && (watch.revents & POLLIN)) ReadInput();
      for (const std::string& line : channel_.Receive()) tnc_.Heard(line);
      PlayDueTraffic(after);
      PlayDueEchoes(after);
      Flush();
    }
  }

  struct Echo {
    double due_s;
    std::string line;
  };

  Options options_;
  Terminal terminal_;
  Channel channel_;
  std::ofstream log_;
  std::vector<TrafficLine> traffic_;
  size_t next_traffic_ = 0;
  double traffic_due_ = 0;
  std::deque<Echo> echoes_;
  std::string output_;
  TncModel tnc_;
};

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  Simulator simulator(std::move(options));
  return simulator.Run();
}
