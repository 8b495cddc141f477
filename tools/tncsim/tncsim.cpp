// zolt-tncsim: a TAPR-2 TNC played on a pseudo-terminal, for the station to
// talk to without a radio. It prints the terminal's device path as its
// first line of output, then answers the station's commands, logs the
// packets the station transmits, echoes them as a digipeater would, plays
// monitor lines from a traffic file, and shares a simulated channel with
// other simulators so that two stations can hear each other.
//
// In KISS mode it is a KISS TNC instead, on the pseudo-terminal or on a TCP
// port of this machine; as a feed server it plays the traffic file to each
// client that has sent its login line. The TCP modes print "127.0.0.1:PORT"
// as their first line.
//
// It ends on SIGTERM, SIGINT or SIGHUP, and when the station has closed the
// terminal and not opened it again within the hang-up grace time.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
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

#include "kiss_model.h"
#include "traffic_mix.h"
#include "platform/tnc_model.h"

namespace {

using zolt::tncsim::KissModel;
using zolt::platform::TncModel;

// Runs everything on one thread, around one Simulator built from the parsed options. Station bytes
// go through Input to the text or KISS model, whose hooks collect replies in output_ and hand
// packets to Transmitted, which logs them, writes them to the shared channel and queues an echo.
// In the other direction, channel lines, due traffic and due echoes go through Heard to the model
// in use or, in a feed server, straight to the clients' buffers. Loop serves the pseudo-terminal
// and ServerLoop the TCP modes; a run enters one of them at most, after the terminal or listener
// is open and its address is printed.
constexpr const char* kUsage =
    "usage: zolt-tncsim [options]\n"
    "\n"
    "Plays a TAPR-2 TNC on a pseudo-terminal; prints the terminal's path first.\n"
    "\n"
    "  --traffic FILE      monitor lines to play: \"+SECONDS TEXT\" per line (wait, then\n"
    "                      print TEXT); {time} and {utc} in TEXT become the local and\n"
    "                      UTC DDHHMM; lines starting # are comments\n"
    "  --loop              play the traffic file again and again\n"
    "  --mix today|classic generated traffic after the file's: today's mix (a third\n"
    "                      encoded in the destination, a quarter compressed, the rest\n"
    "                      plain positions, objects, items, third-party, status and\n"
    "                      messages of today's form) or the same reports in the\n"
    "                      classic forms\n"
    "  --mix-every S       seconds between generated packets (default 3)\n"
    "  --print-traffic     print the traffic to be played, mix included, as\n"
    "                      \"+SECONDS TEXT\" lines, and end\n"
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
    "  --kiss              a KISS TNC on the pseudo-terminal instead of a text TNC\n"
    "  --kiss-tcp PORT     a KISS TNC on TCP port PORT of 127.0.0.1 (0: any free port)\n"
    "  --feed-server PORT  a feed server on TCP port PORT of 127.0.0.1 (0: any free\n"
    "                      port): each client gets the traffic after its login line\n"
    "  --close-after N     as a feed server, close each client after N traffic lines\n"
    "  --help              this text\n";

// The handler does nothing but set this flag, which both loops test once per pass. A signal that
// lands just before poll is still noticed soon, since NextWait keeps each wait to about kLook_s.
volatile std::sig_atomic_t stop_requested = 0;
void RequestStop(int) { stop_requested = 1; }

// The defaults here are also stated in kUsage, so the two must change together.
struct Options {
  std::string traffic;
  bool loop = false;
  std::string mix;
  double mix_every_s = 3;
  bool print_traffic = false;
  std::string log;
  bool digi = false;
  double digi_delay_s = 1;
  std::string channel;
  std::string link;
  double open_timeout_s = 0;
  double hangup_grace_s = 3;
  bool kiss = false;
  // For both ports -1 means that the mode is off, while 0 asks the kernel for a free port; tests
  // must therefore be ">= 0", not "> 0".
  int kiss_tcp_port = -1;
  int feed_port = -1;
  int close_after = 0;
};

// Being noreturn, it can stand in a function that must return a value, as in ParseOptions' lambda.
// Status 2 marks a wrong command line; failures while starting up give 1.
[[noreturn]] void BadUsage(const std::string& why) {
  std::fprintf(stderr, "zolt-tncsim: %s\n%s", why.c_str(), kUsage);
  std::exit(2);
}

// The whole text must be a number: "2.5" passes, while "", "3s" and "-1" end the program. Callers
// that need an integer cut the fraction off, so "2.9" becomes 2.
double Number(const std::string& text, const char* option) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || value < 0) BadUsage(std::string(option) + " needs a number");
  return value;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  // Takes the loop's index by reference and moves it on, so that the loop does not read the value
  // as an option. The next argument is taken whatever it looks like: "--log --digi" logs to a file
  // named "--digi".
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
    } else if (a == "--mix") {
      o.mix = value(i);
      if (o.mix != "today" && o.mix != "classic") BadUsage("--mix takes today or classic");
    } else if (a == "--print-traffic") {
      o.print_traffic = true;
    } else if (a == "--mix-every") {
      o.mix_every_s = Number(value(i), "--mix-every");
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
    } else if (a == "--kiss") {
      o.kiss = true;
    } else if (a == "--kiss-tcp") {
      // The port alone must switch KISS on, because Input and Heard choose the model by this flag
      // and not by the port.
      o.kiss = true;
      o.kiss_tcp_port = static_cast<int>(Number(value(i), "--kiss-tcp"));
    } else if (a == "--feed-server") {
      o.feed_port = static_cast<int>(Number(value(i), "--feed-server"));
    } else if (a == "--close-after") {
      o.close_after = static_cast<int>(Number(value(i), "--close-after"));
    } else if (a == "--hangup-grace") {
      o.hangup_grace_s = Number(value(i), "--hangup-grace");
    } else {
      BadUsage("unknown option " + a);
    }
  }
  return o;
}

// The due times of traffic and echoes and the timeouts are all on this clock, so setting the
// system's time does not disturb them. Stamp uses the wall clock instead.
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
  // The longest format in use, the one in Log, makes 20 characters and a terminator. When strftime
  // runs out of room it leaves the contents undefined, so a longer format needs a larger buffer.
  char text[32];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

// Called when a line is played, not when it is loaded, so a looped line carries the current time
// on each round. On the 9th at 14:05 local time "{time}" becomes "091405". The search restarts
// from the front each time, which ends because the inserted digits contain no placeholder.
std::string Expand(std::string text) {
  for (const auto& [name, utc] : {std::pair{"{time}", false}, std::pair{"{utc}", true}}) {
    const std::string now = Stamp("%d%H%M", utc);
    for (size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, std::strlen(name), now);
  }
  return text;
}

// The delay counts from the line before; for the first line it counts from the start of playback.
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
    // Done before the test for an empty line, so that a blank line of a file with CR LF endings is
    // skipped too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    TrafficLine entry;
    if (line[0] == '+') {
      const size_t blank = line.find(' ');
      // For "+2.5 A>B:hi" the blank is at 4, substr(1, 4) is "2.5 " and atof ignores the trailing
      // blank. Text that is no number counts as 0, and a negative delay is raised to 0 so that due
      // times do not run backwards.
      entry.delay_s = std::max(0.0, std::atof(line.substr(1, blank).c_str()));
      // A line such as "+5" has no blank and becomes an entry with empty text after five seconds.
      entry.text = blank == std::string::npos ? "" : line.substr(blank + 1);
    } else {
      // Without a "+" the delay stays 0, so the line is played together with the one before it.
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
    // O_NOCTTY, here and at the slave's opening, keeps the terminal from becoming this process's
    // controlling terminal. grantpt and unlockpt must come before the slave is opened.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) < 0 || unlockpt(master_) < 0) return false;
    const char* name = ptsname(master_);
    if (!name) return false;
    // Copied at once, because ptsname returns a static buffer that a later call may overwrite.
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
    // ReadInput and Flush repeat until the call has nothing more to give or take; on a blocking
    // descriptor they would stop the whole loop there.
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
    // With O_APPEND each write goes to the current end of the file, so simulators that write at
    // the same time do not overwrite each other's entries.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) return false;
    // Reading starts at the present end, so packets left in the file by earlier runs are not heard
    // again.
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
    // The entry goes out in a single write, so that another simulator's entry does not fall
    // between its parts.
    const std::string entry = id_ + "\t" + line + "\n";
    if (write(fd_, entry.data(), entry.size()) < 0) std::perror("zolt-tncsim: channel");
  }
  // The lines the other simulators sent since the last look.
  std::vector<std::string> Receive() {
    std::vector<std::string> lines;
    if (fd_ < 0) return lines;
    char buffer[4096];
    for (;;) {
      // pread works from offset_ and leaves the descriptor's own position alone. The end of the
      // file gives 0, which ends the loop until the next look.
      const ssize_t got = pread(fd_, buffer, sizeof buffer, offset_);
      if (got <= 0) break;
      offset_ += got;
      partial_.append(buffer, static_cast<size_t>(got));
    }
    // Only entries that have their newline are taken; a half-read one waits in partial_ for the
    // next call.
    for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
      const std::string entry = partial_.substr(0, end);
      partial_.erase(0, end + 1);
      const size_t tab = entry.find('\t');
      // The station must not hear its own packet straight from the channel, so entries with this
      // process's ID are dropped: with ID 4711, "4711<tab>A>B:hi" is skipped and "4712<tab>A>B:hi"
      // yields "A>B:hi". Entries without a tab are dropped too.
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

// A listening TCP socket on 127.0.0.1 and the clients it has accepted.
class Listener {
 public:
  bool Open(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    const int on = 1;
    // Lets a new run bind the same port while connections of the last run are still in TIME_WAIT.
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 || listen(fd_, 8) < 0) return false;
    socklen_t size = sizeof address;
    // When port 0 was asked for, this is the only way to learn which port the kernel chose, and
    // Address needs it.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    return true;
  }
  ~Listener() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Linux does not pass the listener's non-blocking flag on to accepted sockets, so it is asked
  // for again; ReadClient and FlushClient depend on it.
  int Accept() const { return accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class Simulator {
 public:
  // The hooks hold this object's address, so a Simulator must not be moved or copied once built.
  // The two models are declared last among the members, so whatever their hooks use exists before
  // them and outlives them.
  explicit Simulator(Options options) : options_(std::move(options)), tnc_(TncHooks()), kiss_(KissHooks()) {}

  int Run() {
    if (!options_.traffic.empty()) traffic_ = LoadTraffic(options_.traffic);
    // Comes after the file is loaded, because AddMix merges with what traffic_ already holds.
    if (!options_.mix.empty()) AddMix();
    // Leaves before the channel, log and terminal are opened, so listing the traffic creates none
    // of them.
    if (options_.print_traffic) return PrintTraffic();
    if (!options_.channel.empty() && !channel_.Open(options_.channel)) {
      std::perror(("zolt-tncsim: " + options_.channel).c_str());
      return 1;
    }
    if (!options_.log.empty()) log_.open(options_.log, std::ios::app);
    // The feed server wins when both ports are given; Heard tests the two modes in the same order.
    const int tcp_port = options_.feed_port >= 0 ? options_.feed_port : options_.kiss_tcp_port;
    if (tcp_port >= 0) {
      if (!listener_.Open(tcp_port)) {
        std::perror("zolt-tncsim: listen");
        return 1;
      }
      std::printf("%s\n", listener_.Address().c_str());
      // Output to a pipe is held back in a buffer; without the flush, a script waiting for the
      // address would not get it.
      std::fflush(stdout);
      ServerLoop();
      return 0;
    }
    if (!terminal_.Open()) {
      std::perror("zolt-tncsim: pseudo-terminal");
      return 1;
    }
    // Made before the path is printed, so whoever reads that first line can already use the link.
    MakeLink();
    std::printf("%s\n", terminal_.slave_path().c_str());
    std::fflush(stdout);
    Loop();
    RemoveLink();
    return 0;
  }

 private:
  // Bounds the bytes waiting for a station that does not read: 1 MiB.
  static constexpr size_t kOutputLimit = 1 << 20;
  // The channel file cannot wake poll, so both loops look at it at least about this often, in
  // seconds.
  static constexpr double kLook_s = 0.1;

  // Only stores the bytes; Flush or ServerLoop sends them later. A chunk that would pass the limit
  // is dropped whole, so no piece of it is sent.
  void Print(std::string_view bytes) {
    if (output_.size() + bytes.size() <= kOutputLimit) output_.append(bytes);
  }

  void Transmitted(const std::string& line, const std::string& echo) {
    Log(line);
    channel_.Send(line);
    // The delay is the same for every echo, so the queue stays sorted by due time and
    // PlayDueEchoes need only look at its front.
    if (options_.digi && !echo.empty()) echoes_.push_back({MonotonicSeconds() + options_.digi_delay_s, echo});
  }

  TncModel::Hooks TncHooks() {
    TncModel::Hooks hooks;
    hooks.print = [this](std::string_view bytes) { Print(bytes); };
    hooks.transmit = [this](const std::string& line) {
      const std::size_t colon = line.find(':');
      // Cuts after the first colon, so "A>B:x:y" gives "x:y". Without a colon, npos + 1 wraps
      // round to 0 and the whole line is passed.
      Transmitted(line, tnc_.DigipeatedLine(line.substr(colon + 1)));
    };
    hooks.connected_send = [this](const std::string& text) { Log("to " + tnc_.connected_to() + ": " + text); };
    hooks.log = [this](const std::string& note) { Log("# " + note); };
    return hooks;
  }

  KissModel::Hooks KissHooks() {
    KissModel::Hooks hooks;
    hooks.print = [this](std::string_view bytes) { Print(bytes); };
    hooks.transmit = [this](const std::string& line) { Transmitted(line, zolt::tncsim::DigipeatedCopy(line)); };
    hooks.log = [this](const std::string& note) { Log("# " + note); };
    return hooks;
  }

  void Input(std::string_view bytes) {
    if (options_.kiss) {
      kiss_.Input(bytes);
    } else {
      tnc_.Input(bytes);
    }
  }

  // A line heard on the channel, by the TNC or by every feed client.
  void Heard(const std::string& line) {
    // Tested before the KISS flag, which may be set as well. Clients that have not logged in are
    // passed over.
    if (options_.feed_port >= 0) {
      for (Client& client : clients_)
        if (client.logged_in) client.output += line + "\r\n";
    } else if (options_.kiss) {
      kiss_.Heard(line);
    } else {
      tnc_.Heard(line);
    }
  }

  // The generated mix, two hundred and forty packets (twenty reports of
  // each station) one every --mix-every seconds, woven into the file's
  // traffic by the time each line is due.
  void AddMix() {
    constexpr int kMixPackets = 240;
    const auto mix = options_.mix == "today" ? zolt::tncsim::Mix::kToday : zolt::tncsim::Mix::kClassic;
    // Delays are turned into times from the start, sorted, and turned back into delays. File
    // delays of 2 and 5 are due at 2 and 7; with a packet every 3 seconds the order is 2, 3, 6, 7,
    // 9, and the delays become 2, 1, 3, 1, 2.
    std::vector<std::pair<double, std::string>> due;
    double at = 0;
    for (const TrafficLine& line : traffic_) due.emplace_back(at += line.delay_s, line.text);
    at = 0;
    for (const auto& packet : zolt::tncsim::GenerateMix(mix, kMixPackets))
      due.emplace_back(at += options_.mix_every_s, packet.line);
    // Stable, so that at equal times the file's line, which was added first, comes before the
    // generated one.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    traffic_.clear();
    double before = 0;
    for (const auto& [when, text] : due) {
      traffic_.push_back({when - before, text});
      before = when;
    }
  }

  // The traffic in the form of a traffic file, for a scripted run to play.
  int PrintTraffic() const {
    // The text is printed unexpanded, so {time} and {utc} still get their values when the output
    // is played later.
    for (const TrafficLine& line : traffic_) std::printf("+%g %s\n", line.delay_s, line.text.c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  void Log(const std::string& text) {
    if (!log_.is_open()) return;
    log_ << Stamp("%Y-%m-%d %H:%M:%S ", false) << text << '\n';
    // Flushed after each entry, so that a test can follow the log while the simulator runs.
    log_.flush();
  }

  void MakeLink() {
    if (options_.link.empty()) return;
    struct stat existing {};
    // lstat looks at the link itself, so one left over with its terminal gone is found and
    // replaced. Anything else at that path is kept; symlink then fails, which is reported, and the
    // run goes on.
    if (lstat(options_.link.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) unlink(options_.link.c_str());
    if (symlink(terminal_.slave_path().c_str(), options_.link.c_str()) < 0)
      std::perror(("zolt-tncsim: " + options_.link).c_str());
  }

  void RemoveLink() {
    if (!options_.link.empty()) unlink(options_.link.c_str());
  }

  // The next due time is counted from the last due time, not from now, so late passes do not add
  // up: with delays 2 and 3 from time 100, a first line played at 102.08 still leaves the second
  // due at 105.
  void PlayDueTraffic(double now) {
    while (next_traffic_ < traffic_.size() && now >= traffic_due_) {
      Heard(Expand(traffic_[next_traffic_].text));
      ++next_traffic_;
      if (next_traffic_ == traffic_.size() && options_.loop) next_traffic_ = 0;
      if (next_traffic_ < traffic_.size()) traffic_due_ += traffic_[next_traffic_].delay_s;
      // A file of nothing but zero delays must not hold the loop.
      if (next_traffic_ == 0 && traffic_due_ <= now) traffic_due_ = now + kLook_s;
    }
  }

  void PlayDueEchoes(double now) {
    while (!echoes_.empty() && echoes_.front().due_s <= now) {
      // The line is passed by reference into the queue, so the entry may be removed only
      // afterwards.
      Heard(echoes_.front().line);
      echoes_.pop_front();
    }
  }

  double NextWait(double now) const {
    double wait = kLook_s;
    if (next_traffic_ < traffic_.size()) wait = std::min(wait, traffic_due_ - now);
    if (!echoes_.empty()) wait = std::min(wait, echoes_.front().due_s - now);
    // An overdue time would make the wait negative, which poll takes as waiting without limit.
    return std::max(wait, 0.0);
  }

  void Flush() {
    while (!output_.empty()) {
      const ssize_t put = write(terminal_.fd(), output_.data(), output_.size());
      // The terminal takes no more for now. The rest stays in output_, and Loop then asks poll for
      // POLLOUT as well.
      if (put <= 0) return;
      output_.erase(0, static_cast<size_t>(put));
    }
  }

  void ReadInput() {
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(terminal_.fd(), buffer, sizeof buffer);
      if (got <= 0) return;
      Input(std::string_view(buffer, static_cast<size_t>(got)));
    }
  }

  void Loop() {
    const double start = MonotonicSeconds();
    // -1 means that the terminal is not hung up at present.
    double hung_since = -1;
    bool opened = false;
    while (!stop_requested) {
      // POLLOUT is asked for only while output is waiting; otherwise a writable terminal would
      // make poll return at once on every pass.
      pollfd watch{terminal_.fd(), static_cast<short>(POLLIN | (output_.empty() ? 0 : POLLOUT)), 0};
      const double now = MonotonicSeconds();
      // The cast cuts off part of a millisecond, so one is added to keep poll from waking just
      // before the due time: 0.0425 s gives 43 ms.
      const int ready = poll(&watch, 1, static_cast<int>(NextWait(now) * 1000) + 1);
      if (ready < 0 && errno != EINTR) break;
      const double after = MonotonicSeconds();
      if (ready > 0 && (watch.revents & POLLHUP)) {
        // No one holds the terminal open: wait for the station (again).
        output_.clear();
        // Before the first opening only the open timeout counts, and 0 turns it off; after it only
        // the hang-up grace counts.
        if (!opened && options_.open_timeout_s > 0 && after - start > options_.open_timeout_s) break;
        if (opened && hung_since < 0) hung_since = after;
        if (opened && after - hung_since > options_.hangup_grace_s) break;
        // poll returns at once while the hang-up lasts, so this pause keeps the loop from
        // spinning.
        poll(nullptr, 0, static_cast<int>(kLook_s * 1000));
        // Skips the rest of the pass: the channel is not read meanwhile, so its lines stay in the
        // file and are heard once the terminal is open again.
        continue;
      }
      hung_since = -1;
      if (!opened) {
        opened = true;
        // Playback is timed from the first opening, so no line is played before then. Opening the
        // terminal again does not restart it.
        if (!traffic_.empty()) traffic_due_ = after + traffic_[0].delay_s;
      }
      if (ready > 0 && (watch.revents & POLLIN)) ReadInput();
      for (const std::string& line : channel_.Receive()) Heard(line);
      PlayDueTraffic(after);
      PlayDueEchoes(after);
      // Last in the pass, so that replies, heard lines and echoes made above leave without waiting
      // for another poll.
      Flush();
    }
  }

  // ---- The TCP modes ----

  struct Client {
    int fd = -1;
    std::string input;
    std::string output;
    bool logged_in = false;
    std::string call;
    // Each feed client has its own place in the traffic, so one that joins late still gets it from
    // the first line. KISS clients share next_traffic_ instead.
    size_t next_traffic = 0;
    double traffic_due = 0;
    int lines_played = 0;
    bool closing = false;
  };

  void Accept(double now) {
    for (int fd; (fd = listener_.Accept()) >= 0;) {
      Client client;
      client.fd = fd;
      client.traffic_due = now;
      if (options_.feed_port >= 0) client.output = "# zolt-tncsim feed server\r\n";
      clients_.push_back(std::move(client));
      // Stays true after the client leaves, so the open timeout applies only until the first
      // connection.
      ever_connected_ = true;
      Log("# client connected");
    }
  }

  // A feed client's line: the login first, then its own packets.
  void FeedLine(Client& client, std::string line, double now) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!client.logged_in) {
      // rfind with position 0 tests the start of the line only. Before the login any other line is
      // ignored.
      if (line.rfind("user ", 0) != 0) return;
      Log("login " + line);
      // 5 is the length of "user ". In "user AB1CD vers x" the next blank is at 10, so the call is
      // the 5 characters "AB1CD"; without a blank the rest of the line is taken.
      const size_t end = line.find(' ', 5);
      client.call = line.substr(5, end == std::string::npos ? std::string::npos : end - 5);
      client.logged_in = true;
      // The first delay counts from the login, not from the connection.
      client.traffic_due = now + (traffic_.empty() ? 0 : traffic_[0].delay_s);
      client.output += "# logresp " + client.call + " unverified, server ZOLTSIM\r\n";
      return;
    }
    if (line.empty()) return;
    // A client's command ("#filter ...") is noted, never sent on.
    Log(line);
    if (line[0] != '#') channel_.Send(line);
  }

  // Follows the timing rules of PlayDueTraffic, with the position and due time kept in the client.
  void PlayFeed(Client& client, double now) {
    while (client.logged_in && !client.closing && client.next_traffic < traffic_.size() && now >= client.traffic_due) {
      client.output += Expand(traffic_[client.next_traffic].text) + "\r\n";
      ++client.lines_played;
      // Setting the flag also ends this loop, so exactly N lines are queued even when more are
      // due. The connection stays until FlushClient has sent them.
      if (options_.close_after > 0 && client.lines_played >= options_.close_after) client.closing = true;
      if (++client.next_traffic == traffic_.size() && options_.loop) client.next_traffic = 0;
      if (client.next_traffic < traffic_.size()) client.traffic_due += traffic_[client.next_traffic].delay_s;
      if (client.next_traffic == 0 && client.traffic_due <= now) client.traffic_due = now + kLook_s;
    }
  }

  // Reads what a client sent; false once it has gone.
  bool ReadClient(Client& client, double now) {
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(client.fd, buffer, sizeof buffer);
      if (got == 0) return false;
      // Having nothing to read for now is no loss of the client; other errors are treated like a
      // closed connection.
      if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
      if (options_.feed_port < 0) {
        Input(std::string_view(buffer, static_cast<size_t>(got)));
        continue;
      }
      // TCP keeps no line boundaries, so bytes are collected until a newline arrives, and one read
      // may also bring several lines.
      client.input.append(buffer, static_cast<size_t>(got));
      for (size_t end; (end = client.input.find('\n')) != std::string::npos;) {
        const std::string line = client.input.substr(0, end);
        client.input.erase(0, end + 1);
        FeedLine(client, line, now);
      }
    }
  }

  // Returns false when the client is to be closed: after a send error, or when it is marked
  // closing and its output is empty. A full socket keeps the client and the unsent rest.
  bool FlushClient(Client& client) {
    while (!client.output.empty()) {
      const ssize_t put = send(client.fd, client.output.data(), client.output.size(), MSG_NOSIGNAL);
      if (put < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
      client.output.erase(0, static_cast<size_t>(put));
    }
    return !client.closing;
  }

  void ServerLoop() {
    const double start = MonotonicSeconds();
    while (!stop_requested) {
      // Built anew on each pass, because clients come and go. It only wakes the loop; every client
      // is then read and flushed whichever descriptor was ready.
      std::vector<pollfd> watch{{listener_.fd(), POLLIN, 0}};
      for (const Client& c : clients_)
        watch.push_back({c.fd, static_cast<short>(POLLIN | (c.output.empty() ? 0 : POLLOUT)), 0});
      const int ready = poll(watch.data(), watch.size(), static_cast<int>(NextWait(MonotonicSeconds()) * 1000) + 1);
      if (ready < 0 && errno != EINTR) break;
      const double now = MonotonicSeconds();
      if (!ever_connected_ && options_.open_timeout_s > 0 && now - start > options_.open_timeout_s) break;
      Accept(now);
      // KISS output goes to every client, as a software TNC serves them all.
      for (Client& c : clients_) c.output += output_;
      // This held the replies to what ReadClient took in at the end of the last pass; cleared here
      // so that the second copy below does not send them twice.
      output_.clear();
      for (const std::string& line : channel_.Receive()) Heard(line);
      if (options_.feed_port >= 0) {
        for (Client& c : clients_) PlayFeed(c, now);
      } else if (!clients_.empty()) {
        // A due time of 0 marks playback that has not begun, so the first client starts the clock
        // and later ones join it.
        if (next_traffic_ == 0 && traffic_due_ == 0 && !traffic_.empty()) traffic_due_ = now + traffic_[0].delay_s;
        PlayDueTraffic(now);
      }
      PlayDueEchoes(now);
      for (Client& c : clients_) c.output += output_;
      output_.clear();
      for (auto it = clients_.begin(); it != clients_.end();) {
        // The order matters: a client whose read shows that it has gone is not written to. Input
        // read here is answered on the next pass.
        if (ReadClient(*it, now) && FlushClient(*it)) {
          ++it;
          continue;
        }
        Log("# client closed");
        close(it->fd);
        // erase gives the iterator to the next client, so the loop must not advance it as well.
        it = clients_.erase(it);
      }
    }
    for (const Client& c : clients_) close(c.fd);
  }

  struct Echo {
    double due_s;
    std::string line;
  };

  Options options_;
  Terminal terminal_;
  Listener listener_;
  std::vector<Client> clients_;
  bool ever_connected_ = false;
  Channel channel_;
  std::ofstream log_;
  std::vector<TrafficLine> traffic_;
  size_t next_traffic_ = 0;
  double traffic_due_ = 0;
  std::deque<Echo> echoes_;
  std::string output_;
  TncModel tnc_;
  KissModel kiss_;
};

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  // Installed before the address is printed, so a stop signal sent by someone who has read it ends
  // the loop normally and Run still removes the link.
  for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
  // A write to a pipe or socket whose reader has gone then fails with an error instead of ending
  // the process.
  std::signal(SIGPIPE, SIG_IGN);
  Simulator simulator(std::move(options));
  return simulator.Run();
}
