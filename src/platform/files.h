// The station directory stands in for the DOS drive: DOS names such as
// "\CFIG63A.ZOL" or "MAPS\US.MAP" resolve inside it without regard to case,
// and nothing outside it is ever written. File operations report the error
// numbers the station's error handler knows (see file_error).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zolt::platform {

// Error numbers of the file operations.
namespace file_error {
constexpr int kNone = 0;
constexpr int kBadFileNumber = 52;  // the file is not open
constexpr int kBadFileMode = 54;    // reading a file opened for output, or writing one opened for input
constexpr int kDeviceIo = 57;
constexpr int kFileExists = 58;
constexpr int kDiskFull = 61;
constexpr int kPastEnd = 62;
constexpr int kBadName = 64;
constexpr int kNotFound = 53;
constexpr int kPermission = 70;
constexpr int kPathAccess = 75;
constexpr int kPathNotFound = 76;
}  // namespace file_error

// kOwnerOutput writes like kOutput, the file readable and writable by its
// owner alone from the moment it exists (a file that holds a secret).
enum class FileMode { kInput, kOutput, kAppend, kOwnerOutput };

// The longest line read from a text file (a DOS program's longest string);
// the rest of a longer line is skipped as it is read, never held.
constexpr std::size_t kLongestTextLine = 255;

// The calls a text file makes, one thin wrapper each, so that a test can make
// any of them fail (a full disk, a refused open). Failures leave errno set.
struct FileSystemCalls {
  std::function<std::FILE*(const char* path, const char* mode)> open;
  // Bytes read, 0 at the end of the file, -1 on failure.
  std::function<long(std::FILE* file, char* buffer, size_t size)> read;
  // Bytes written; fewer than `size` means failure.
  std::function<size_t(std::FILE* file, const char* data, size_t size)> write;
  std::function<int(std::FILE* file)> flush;  // the C library's buffers to the system
  std::function<int(std::FILE* file)> sync;   // the system's buffers to the disk
  std::function<int(std::FILE* file)> close;
  // Puts a folder's entries (a file renamed into it) on the disk.
  std::function<int(const char* folder)> sync_folder;
};

// The real calls.
FileSystemCalls SystemFileCalls();

class StationDir {
 public:
  explicit StationDir(std::filesystem::path root, FileSystemCalls calls = SystemFileCalls());
  const std::filesystem::path& root() const { return root_; }
  const FileSystemCalls& calls() const { return calls_; }

  // Maps a DOS name ("\CFIG63A.ZOL", "C:MAPLIST.ZOL", "MAPS\US.MAP",
  // "baks/x.bk") onto a path below the root; a leading "\" or a drive
  // letter means the root itself. Existing files and folders are matched
  // without regard to case; a new name keeps the case given. Trailing blanks
  // and dots of a name are dropped, as DOS did. Errors: 64 for a name that
  // would leave the root (".." or an absolute Linux path) or holds control
  // characters or wildcards, 76 when a folder on the way does not exist.
  // Symbolic links may not lead out of the root: a file they lead out of it
  // is not found (53), a folder on the way that they lead out is a missing
  // path (76).
  bool Resolve(std::string_view dos_name, std::filesystem::path& out, int& error_number) const;
  // As Resolve, for a file about to be created, changed or removed: a path
  // that symbolic links lead out of the root is refused as a bad name (64).
  bool ResolveForWriting(std::string_view dos_name, std::filesystem::path& out, int& error_number) const;

  bool Exists(std::string_view dos_name) const;
  // Whether the user may make and replace files in the root folder.
  bool Writable() const;
  // Each returns 0 or the error number.
  int Remove(std::string_view dos_name);
  // Refuses (58) to rename onto another file that exists.
  int Rename(std::string_view from, std::string_view to);
  // Copies a file, replacing the destination whole: the new content is
  // written beside it and moved into place, so a reader never sees half.
  int Copy(std::string_view from, std::string_view to);
  // Moves a finished scratch file onto `target` in one step, replacing it,
  // and puts the folder on the disk: after a crash the target is either the
  // old file or the new one. Both must be in the same folder.
  int ReplaceWith(std::string_view scratch, std::string_view target);
  int MakeDir(std::string_view dos_name);
  // Copies a folder tree from outside the root (the program's default map
  // set) into it, folders and files under the same names; what already
  // exists is kept, and nothing is written where a link leads out of the
  // root. Returns 0 or the first error number.
  int ImportTree(const std::filesystem::path& source);
  // Names of the files in a folder ("" or "\" for the root) matching a DOS
  // pattern such as "*.BK" or "TK??????.HST", without regard to case, sorted.
  std::vector<std::string> List(std::string_view dos_folder, std::string_view pattern,
                                int& error_number) const;
  // A file of a folder with its size and the seconds since it was last
  // written (by the system's clock).
  struct AgedFile {
    std::string name;
    std::uintmax_t bytes = 0;
    double age_s = 0;
  };
  // The files List finds, the longest unwritten first (names in order
  // where two were last written at the same moment).
  std::vector<AgedFile> ListOldestFirst(std::string_view dos_folder, std::string_view pattern,
                                        int& error_number) const;

 private:
  bool ResolveParts(const std::vector<std::string>& parts, std::filesystem::path& out,
                    int& error_number) const;
  // Resolve without the check of where symbolic links lead.
  bool ResolveName(std::string_view dos_name, std::filesystem::path& out, int& error_number) const;
  bool StaysInsideRoot(const std::filesystem::path& path) const;
  // Copies a file onto a resolved target below the root, replacing it whole.
  int CopyOnto(const std::filesystem::path& source, std::filesystem::path target);
  // Puts a folder's entries on the disk; 0 or the error number.
  int SyncFolder(const std::filesystem::path& folder) const;

  std::filesystem::path root_;
  FileSystemCalls calls_;
};

// The program's folder among the user's state kept between runs:
// $XDG_STATE_HOME/zolt, else ~/.local/state/zolt, made when missing; ""
// when there is none or it cannot be made.
std::filesystem::path UserStateFolder();

// A folder one run of the program works in, marked as in use for as long as
// the object lives (an advisory lock on the folder itself, which ends with
// the process however it ends), so that other runs' clean-ups leave it.
class FolderInUse {
 public:
  explicit FolderInUse(const std::filesystem::path& folder);
  ~FolderInUse();
  FolderInUse(const FolderInUse&) = delete;
  FolderInUse& operator=(const FolderInUse&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Removes the folders of `parent` whose names begin with `prefix` and that
// have not changed for `max_age`, unless a run holds them (FolderInUse).
// Links are never followed. Returns how many were removed.
int RemoveStaleRunFolders(const std::filesystem::path& parent, std::string_view prefix,
                          std::chrono::seconds max_age);

// A text file opened for input, output or append within one operation.
// Lines end with CR LF when written; reading accepts LF, CR LF or CR.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Returns 0 or the error number.
  int Open(const StationDir& dir, std::string_view dos_name, FileMode mode);
  bool IsOpen() const { return file_ != nullptr; }
  bool Eof();
  // Reads one line without its ending, cut to kLongestTextLine characters;
  // error 62 when past the end.
  int ReadLine(std::string& line);
  // Writes text; WriteLine adds CR LF. Error 61 when the disk is full.
  int Write(std::string_view text);
  int WriteLine(std::string_view text);
  // Flushes what was written to the disk ("disk buffer reset").
  int Flush();
  int Close();

 private:
  // The next character of an input file, or -1 at its end (or on a failed
  // read, which sets read_failed_). A Ctrl-Z ends a DOS text file.
  int Peek();

  std::FILE* file_ = nullptr;
  FileMode mode_ = FileMode::kInput;
  FileSystemCalls calls_;
  std::string buffer_;
  size_t next_ = 0;
  bool at_end_ = false;
  bool read_failed_ = false;
};

}  // namespace zolt::platform
