// The station directory stands in for the DOS drive: DOS names such as
// "\CFIG63A.ZOL" or "MAPS\US.MAP" resolve inside it without regard to case,
// and nothing outside it is ever written. File operations report the error
// numbers the station's error handler knows (see FileError).
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zolt::platform {

// Error numbers of the file operations.
namespace file_error {
constexpr int kNone = 0;
constexpr int kDeviceIo = 57;
constexpr int kDiskFull = 61;
constexpr int kPastEnd = 62;
constexpr int kBadName = 64;
constexpr int kNotFound = 53;
constexpr int kPermission = 70;
constexpr int kPathAccess = 75;
constexpr int kPathNotFound = 76;
}  // namespace file_error

enum class FileMode { kInput, kOutput, kAppend };

class StationDir {
 public:
  explicit StationDir(std::filesystem::path root);
  const std::filesystem::path& root() const { return root_; }

  // Maps a DOS name onto a path below the root. Existing files and folders
  // are matched without regard to case; a new name keeps the case given.
  // Returns false (error 64) for a name that would leave the root.
  bool Resolve(std::string_view dos_name, std::filesystem::path& out, int& error_number) const;

  bool Exists(std::string_view dos_name) const;
  int Remove(std::string_view dos_name);
  int Rename(std::string_view from, std::string_view to);
  int Copy(std::string_view from, std::string_view to);
  int MakeDir(std::string_view dos_name);
  // Names of the files in a folder matching a DOS pattern such as "*.BK".
  std::vector<std::string> List(std::string_view dos_folder, std::string_view pattern, int& error_number) const;

 private:
  std::filesystem::path root_;
};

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
  // Reads one line without its ending; error 62 when past the end.
  int ReadLine(std::string& line);
  // Writes text; WriteLine adds CR LF. Error 61 when the disk is full.
  int Write(std::string_view text);
  int WriteLine(std::string_view text) ;
  // Flushes what was written to the disk ("disk buffer reset").
  int Flush();
  int Close();

 private:
  std::FILE* file_ = nullptr;
  FileMode mode_ = FileMode::kInput;
};

}  // namespace zolt::platform
