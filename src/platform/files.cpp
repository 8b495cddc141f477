// The station directory and its text files. DOS names are split at "\" or
// "/", each part matched without regard to case against what exists, and the
// result always lies below the root; whatever is created, changed or removed
// is checked once more with symbolic links followed, so that nothing outside
// the root is ever written. Failures come out as the DOS error numbers.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace zolt::platform {
namespace fs = std::filesystem;
namespace {

constexpr char kCtrlZ = 0x1A;  // end of a DOS text file
constexpr size_t kReadChunk = 4096;
constexpr int kMaxSymlinkHops = 40;

int ErrorNumberFor(int system_error) {
  switch (system_error) {
    case 0:
      return file_error::kNone;
    case ENOENT:
      return file_error::kNotFound;
    case ENOTDIR:
      return file_error::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return file_error::kPermission;
    case ENOSPC:
    case EDQUOT:
      return file_error::kDiskFull;
    case EISDIR:
    case ENOTEMPTY:
      return file_error::kPathAccess;
    case EEXIST:
      return file_error::kFileExists;
    case ENAMETOOLONG:
      return file_error::kBadName;
    default:
      return file_error::kDeviceIo;
  }
}

int ErrorNumberFor(const std::error_code& ec) { return ec ? ErrorNumberFor(ec.value()) : file_error::kNone; }

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

std::string UpperCopy(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = Upper(c);
  return upper;
}

// Splits a DOS name into the names of its folders and file; an empty result
// is the root. Returns 0 or 64.
int SplitDosName(std::string_view name, std::vector<std::string>& parts) {
  parts.clear();
  if (name.empty()) return file_error::kBadName;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '*' || c == '?') return file_error::kBadName;
  }
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') {
    name.remove_prefix(2);  // the drive is always the station directory
  } else if (name.front() == '/') {
    return file_error::kBadName;  // an absolute Linux path
  }
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    std::string part(name.substr(start, end - start));
    start = end + 1;
    if (part.empty()) continue;
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (part.empty() || part.find(':') != std::string::npos) return file_error::kBadName;
    if (part.find_first_not_of('.') == std::string::npos) {
      if (part == ".") continue;
      return file_error::kBadName;  // ".." and the like would leave the folder
    }
    while (part.back() == '.') part.pop_back();  // "CFIG63A." is CFIG63A
    parts.push_back(std::move(part));
  }
  return file_error::kNone;
}

// The entry of `folder` called `name`: the exact name when it exists,
// otherwise the first (in sorted order) that differs only in case, otherwise
// `name` itself for a new entry.
std::string MatchEntry(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(folder / name, ec))) return name;
  std::string best;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string candidate = entry.path().filename().string();
    if (SameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
  }
  return best.empty() ? name : best;
}

// DOS wildcard match: "*" any run of characters, "?" any one, case ignored.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// DOS sees a name without an extension as ending in ".", so "*.*" and "NAME.*"
// match it too.
bool DosPatternMatch(std::string_view pattern, const std::string& name) {
  if (WildcardMatch(pattern, name)) return true;
  return name.find('.') == std::string::npos && WildcardMatch(pattern, name + ".");
}

// The file a chain of symbolic links ends at (the path itself when it is
// no link), as a write through it reaches it.
fs::path LinkTarget(fs::path path) {
  std::error_code ec;
  for (int hops = 0; hops < kMaxSymlinkHops && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
    const fs::path link = fs::read_symlink(path, ec);
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return path;
}

// Creates the file, or takes one that exists, readable and writable by the
// owner alone before anything is written into it; the mask is no matter.
int CreateOwnerOnly(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return ErrorNumberFor(errno);
  const int result = ::fchmod(fd, 0600);
  const int saved = errno;
  ::close(fd);
  return result == 0 ? file_error::kNone : ErrorNumberFor(saved);
}

bool IsBelow(const fs::path& path, const fs::path& root) {
  return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

}  // namespace

FileSystemCalls SystemFileCalls() {
  FileSystemCalls calls;
  calls.open = [](const char* path, const char* mode) { return std::fopen(path, mode); };
  calls.read = [](std::FILE* file, char* buffer, size_t size) -> long {
    const size_t got = std::fread(buffer, 1, size, file);
    if (got == 0 && std::ferror(file)) return -1;
    return static_cast<long>(got);
  };
  calls.write = [](std::FILE* file, const char* data, size_t size) {
    return std::fwrite(data, 1, size, file);
  };
  calls.flush = [](std::FILE* file) { return std::fflush(file); };
  calls.sync = [](std::FILE* file) { return ::fsync(fileno(file)); };
  calls.close = [](std::FILE* file) { return std::fclose(file); };
  calls.sync_folder = [](const char* folder) {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int result = ::fsync(fd);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return result;
  };
  return calls;
}

StationDir::StationDir(fs::path root, FileSystemCalls calls) : calls_(std::move(calls)) {
  std::error_code ec;
  root_ = fs::weakly_canonical(fs::absolute(root, ec), ec);
  if (root_.empty()) root_ = fs::absolute(root, ec).lexically_normal();
}

bool StationDir::ResolveParts(const std::vector<std::string>& parts, fs::path& out, int& error_number) const {
  fs::path at = root_;
  for (size_t i = 0; i < parts.size(); ++i) {
    at /= MatchEntry(at, parts[i]);
    std::error_code ec;
    if (i + 1 < parts.size() && !fs::is_directory(at, ec)) {
      error_number = file_error::kPathNotFound;
      return false;
    }
  }
  out = at;
  error_number = file_error::kNone;
  return true;
}

bool StationDir::ResolveName(std::string_view dos_name, fs::path& out, int& error_number) const {
  std::vector<std::string> parts;
  error_number = SplitDosName(dos_name, parts);
  // The root itself is no file.
  if (error_number == file_error::kNone && parts.empty()) error_number = file_error::kBadName;
  if (error_number != file_error::kNone) return false;
  return ResolveParts(parts, out, error_number);
}

bool StationDir::Resolve(std::string_view dos_name, fs::path& out, int& error_number) const {
  if (!ResolveName(dos_name, out, error_number)) return false;
  if (StaysInsideRoot(out)) return true;
  error_number = StaysInsideRoot(out.parent_path()) ? file_error::kNotFound : file_error::kPathNotFound;
  return false;
}

bool StationDir::ResolveForWriting(std::string_view dos_name, fs::path& out, int& error_number) const {
  if (!ResolveName(dos_name, out, error_number)) return false;
  if (!StaysInsideRoot(out)) {
    error_number = file_error::kBadName;
    return false;
  }
  return true;
}

// Follows the path the way the system will when it opens or changes it: the
// last part's own symbolic links (which weakly_canonical does not follow when
// they lead nowhere yet), then every folder on the way.
bool StationDir::StaysInsideRoot(const fs::path& path) const {
  std::error_code ec;
  fs::path at = path;
  for (int hops = 0; fs::is_symlink(fs::symlink_status(at, ec)); ++hops) {
    if (hops == kMaxSymlinkHops) return false;
    const fs::path target = fs::read_symlink(at, ec);
    if (ec) return false;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  const fs::path real = fs::weakly_canonical(at, ec);
  return !ec && IsBelow(real, root_);
}

bool StationDir::Writable() const { return ::access(root_.c_str(), W_OK | X_OK) == 0; }

bool StationDir::Exists(std::string_view dos_name) const {
  fs::path path;
  int error = 0;
  std::error_code ec;
  return Resolve(dos_name, path, error) && fs::exists(path, ec);
}

int StationDir::Remove(std::string_view dos_name) {
  fs::path path;
  int error = 0;
  if (!ResolveForWriting(dos_name, path, error)) return error;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (!fs::exists(status)) return file_error::kNotFound;
  if (fs::is_directory(status)) return file_error::kPathAccess;
  fs::remove(path, ec);
  return ErrorNumberFor(ec);
}

int StationDir::Rename(std::string_view from, std::string_view to) {
  fs::path source, target;
  int error = 0;
  if (!ResolveForWriting(from, source, error)) return error;
  if (!ResolveForWriting(to, target, error)) return error;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(source, ec))) return file_error::kNotFound;
  if (fs::exists(fs::symlink_status(target, ec))) {
    // The same file under another case ("a.txt" to "A.TXT") takes the new case.
    if (!fs::equivalent(source, target, ec)) return file_error::kFileExists;
    std::vector<std::string> parts;
    SplitDosName(to, parts);
    target = source.parent_path() / parts.back();
  }
  fs::rename(source, target, ec);
  return ErrorNumberFor(ec);
}

int StationDir::Copy(std::string_view from, std::string_view to) {
  fs::path source, target;
  int error = 0;
  if (!Resolve(from, source, error)) return error;
  if (!ResolveForWriting(to, target, error)) return error;
  return CopyOnto(source, target);
}

int StationDir::CopyOnto(const fs::path& source, fs::path target) {
  std::error_code ec;
  if (!fs::exists(source, ec)) return file_error::kNotFound;
  if (!fs::is_regular_file(source, ec) || fs::is_directory(target, ec)) return file_error::kPathAccess;
  if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) return file_error::kNone;
  // Replace what a link inside the root points at, not the link itself.
  target = LinkTarget(target);
  const fs::path scratch = target.parent_path() / ("." + target.filename().string() + ".copying");
  fs::remove(scratch, ec);  // a leftover of an interrupted copy
  fs::copy_file(source, scratch, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(scratch, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(scratch, ignored);
  }
  return ErrorNumberFor(ec);
}

int StationDir::ReplaceWith(std::string_view scratch, std::string_view target) {
  fs::path from, to;
  int error = 0;
  if (!ResolveForWriting(scratch, from, error)) return error;
  if (!ResolveForWriting(target, to, error)) return error;
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(from, ec))) return file_error::kNotFound;
  if (fs::is_directory(to, ec)) return file_error::kPathAccess;
  // A link inside the root is kept: what it points at is replaced.
  to = LinkTarget(to);
  // The scratch file's entry is on the disk before the rename, and the
  // rename is once it returns.
  if (const int sync_error = SyncFolder(from.parent_path()); sync_error != file_error::kNone) return sync_error;
  fs::rename(from, to, ec);
  if (ec) return ErrorNumberFor(ec);
  return SyncFolder(to.parent_path());
}

int StationDir::SyncFolder(const fs::path& folder) const {
  errno = 0;
  if (calls_.sync_folder(folder.c_str()) == 0) return file_error::kNone;
  return errno ? ErrorNumberFor(errno) : file_error::kDeviceIo;
}

int StationDir::MakeDir(std::string_view dos_name) {
  fs::path path;
  int error = 0;
  if (!ResolveForWriting(dos_name, path, error)) return error;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(path, ec))) return file_error::kPathAccess;
  fs::create_directory(path, ec);
  return ErrorNumberFor(ec);
}

int StationDir::ImportTree(const fs::path& source) {
  std::error_code ec;
  if (!fs::is_directory(source, ec)) return file_error::kPathNotFound;
  int first_error = file_error::kNone;
  const auto note = [&](int error) {
    if (first_error == file_error::kNone) first_error = error;
  };
  for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().lexically_relative(source).string();
    if (it->is_directory(ec)) {
      if (Exists(name)) continue;
      if (const int error = MakeDir(name); error != file_error::kNone) {
        note(error);
        it.disable_recursion_pending();  // nothing goes where the folder could not be made
      }
      continue;
    }
    fs::path target;
    int error = file_error::kNone;
    if (Exists(name)) continue;
    if (!ResolveForWriting(name, target, error) || (error = CopyOnto(it->path(), target)) != file_error::kNone)
      note(error);
  }
  if (ec) note(ErrorNumberFor(ec));
  return first_error;
}

std::vector<std::string> StationDir::List(std::string_view dos_folder, std::string_view pattern,
                                          int& error_number) const {
  std::vector<std::string> names;
  std::vector<std::string> parts;
  error_number = dos_folder.empty() ? file_error::kNone : SplitDosName(dos_folder, parts);
  if (error_number == file_error::kNone && pattern.find_first_of("\\/:") != std::string_view::npos) {
    error_number = file_error::kBadName;
  }
  fs::path folder;
  if (error_number != file_error::kNone || !ResolveParts(parts, folder, error_number)) return names;
  std::error_code ec;
  if (!fs::is_directory(folder, ec) || !StaysInsideRoot(folder)) {
    error_number = file_error::kPathNotFound;
    return names;
  }
  if (pattern.empty()) pattern = "*.*";
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    // Hidden names (a copy in progress) were never DOS names; a file a link
    // leads out of the root to cannot be read.
    if (name.front() == '.' || !entry.is_regular_file(ec)) continue;
    if (entry.is_symlink(ec) && !StaysInsideRoot(entry.path())) continue;
    if (DosPatternMatch(pattern, name)) names.push_back(std::move(name));
  }
  if (ec) error_number = ErrorNumberFor(ec);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = UpperCopy(a), ub = UpperCopy(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

std::vector<StationDir::AgedFile> StationDir::ListOldestFirst(std::string_view dos_folder,
                                                             std::string_view pattern, int& error_number) const {
  std::vector<AgedFile> files;
  const std::vector<std::string> names = List(dos_folder, pattern, error_number);
  const auto now = fs::file_time_type::clock::now();
  for (const std::string& name : names) {
    fs::path path;
    int error = file_error::kNone;
    if (!Resolve(std::string(dos_folder) + "\\" + name, path, error)) continue;
    std::error_code ec;
    const std::uintmax_t bytes = fs::file_size(path, ec);
    if (ec) continue;  // removed meanwhile
    const auto written = fs::last_write_time(path, ec);
    if (ec) continue;
    files.push_back({name, bytes, std::chrono::duration<double>(now - written).count()});
  }
  std::stable_sort(files.begin(), files.end(), [](const AgedFile& a, const AgedFile& b) { return a.age_s > b.age_s; });
  return files;
}

fs::path UserStateFolder() {
  fs::path state;
  const char* xdg_state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  if (xdg_state && xdg_state[0] == '/') {  // only an absolute path counts
    state = xdg_state;
  } else if (home && home[0] == '/') {
    state = fs::path(home) / ".local" / "state";
  } else {
    return {};
  }
  std::error_code ec;
  fs::create_directories(state / "zolt", ec);
  return fs::is_directory(state / "zolt", ec) ? state / "zolt" : fs::path();
}

FolderInUse::FolderInUse(const fs::path& folder) {
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FolderInUse::~FolderInUse() {
  if (fd_ >= 0) ::close(fd_);
}

int RemoveStaleRunFolders(const fs::path& parent, std::string_view prefix, std::chrono::seconds max_age) {
  std::error_code ec;
  const auto oldest_kept = fs::file_time_type::clock::now() - max_age;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& folder = it->path();
    std::error_code entry_ec;
    if (!folder.filename().string().starts_with(prefix) || !it->is_directory(entry_ec) ||
        it->is_symlink(entry_ec))
      continue;
    const auto changed = fs::last_write_time(folder, entry_ec);
    if (!entry_ec && changed < oldest_kept) stale.push_back(folder);
  }
  int removed = 0;
  for (const fs::path& folder : stale) {
    const FolderInUse mine(folder);  // held while it goes: no run can take it meanwhile
    if (!mine.held()) continue;
    std::error_code remove_ec;
    if (fs::remove_all(folder, remove_ec) > 0 && !remove_ec) ++removed;
  }
  return removed;
}

TextFile::~TextFile() { Close(); }

int TextFile::Open(const StationDir& dir, std::string_view dos_name, FileMode mode) {
  Close();
  fs::path path;
  int error = 0;
  const bool resolved = mode == FileMode::kInput ? dir.Resolve(dos_name, path, error)
                                                 : dir.ResolveForWriting(dos_name, path, error);
  if (!resolved) return error;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return file_error::kPathAccess;
  if (mode == FileMode::kInput && !fs::exists(path, ec)) return file_error::kNotFound;
  calls_ = dir.calls();
  if (mode == FileMode::kOwnerOutput) {
    const int created = CreateOwnerOnly(path);
    if (created != file_error::kNone) return created;
  }
  const char* how = mode == FileMode::kInput ? "rb" : mode == FileMode::kAppend ? "ab" : "wb";
  errno = 0;
  file_ = calls_.open(path.c_str(), how);
  if (!file_) return errno ? ErrorNumberFor(errno) : file_error::kDeviceIo;
  mode_ = mode;
  buffer_.clear();
  next_ = 0;
  at_end_ = false;
  read_failed_ = false;
  return file_error::kNone;
}

int TextFile::Peek() {
  if (at_end_) return -1;
  if (next_ == buffer_.size()) {
    buffer_.resize(kReadChunk);
    const long got = calls_.read(file_, buffer_.data(), buffer_.size());
    buffer_.resize(got > 0 ? static_cast<size_t>(got) : 0);
    next_ = 0;
    if (got <= 0) {
      read_failed_ = got < 0;
      at_end_ = true;
      return -1;
    }
  }
  if (buffer_[next_] == kCtrlZ) {
    at_end_ = true;
    return -1;
  }
  return static_cast<unsigned char>(buffer_[next_]);
}

bool TextFile::Eof() {
  if (!file_ || mode_ != FileMode::kInput) return true;
  return Peek() < 0;
}

int TextFile::ReadLine(std::string& line) {
  line.clear();
  if (!file_) return file_error::kBadFileNumber;
  if (mode_ != FileMode::kInput) return file_error::kBadFileMode;
  if (Peek() < 0) return read_failed_ ? file_error::kDeviceIo : file_error::kPastEnd;
  for (int c = Peek(); c >= 0; c = Peek()) {
    ++next_;
    if (c == '\n') break;
    if (c == '\r') {
      if (Peek() == '\n') ++next_;
      break;
    }
    if (line.size() < kLongestTextLine) {
      line.push_back(static_cast<char>(c));
    } else {
      // The rest of an overlong line: on to the next line end in the block.
      const size_t end = buffer_.find_first_of("\r\n\x1a", next_);
      next_ = end == std::string::npos ? buffer_.size() : end;
    }
  }
  return read_failed_ ? file_error::kDeviceIo : file_error::kNone;
}

int TextFile::Write(std::string_view text) {
  if (!file_) return file_error::kBadFileNumber;
  if (mode_ == FileMode::kInput) return file_error::kBadFileMode;
  if (text.empty()) return file_error::kNone;
  errno = 0;
  if (calls_.write(file_, text.data(), text.size()) < text.size()) {
    return errno ? ErrorNumberFor(errno) : file_error::kDeviceIo;
  }
  return file_error::kNone;
}

int TextFile::WriteLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  return Write(line);
}

int TextFile::Flush() {
  if (!file_) return file_error::kBadFileNumber;
  if (mode_ == FileMode::kInput) return file_error::kNone;
  errno = 0;
  if (calls_.flush(file_) != 0 || calls_.sync(file_) != 0) {
    return errno ? ErrorNumberFor(errno) : file_error::kDeviceIo;
  }
  return file_error::kNone;
}

// Closing an output file writes what is still buffered, so a full disk may
// show only here.
int TextFile::Close() {
  if (!file_) return file_error::kNone;
  int error = file_error::kNone;
  errno = 0;
  if (mode_ != FileMode::kInput && calls_.flush(file_) != 0) {
    error = errno ? ErrorNumberFor(errno) : file_error::kDeviceIo;
  }
  errno = 0;
  if (calls_.close(file_) != 0 && error == file_error::kNone) {
    error = errno ? ErrorNumberFor(errno) : file_error::kDeviceIo;
  }
  file_ = nullptr;
  buffer_.clear();
  next_ = 0;
  return error;
}

}  // namespace zolt::platform
