// The station directory: DOS names resolved without regard to case, the
// error numbers of each failure, text line endings, and the rule that
// nothing outside the directory is ever written.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zolt::platform {
namespace {
namespace fs = std::filesystem;
using namespace std::string_literals;

// Runs StationDir and TextFile against a real directory tree, so results are judged by what lies
// on the disk. The fixture builds a fresh temporary base with two folders: "station", which is the
// root, and "outside", where a write that escaped would land. Tests seed files with Put and check
// bytes with Contents, both of which go around StationDir, while the calls under test go through
// dir_. Tests that need faults, counts or invented input build a second StationDir over the same
// root with some of its FileSystemCalls replaced. The last test leaves the station alone and works
// on a state folder beside it.
class StationDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array, and base_ may
    // only be taken from it after the call.
    char base[] = "/tmp/zolt-files-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    base_ = base;
    fs::create_directory(base_ / "station");
    fs::create_directory(base_ / "outside");
    dir_ = std::make_unique<StationDir>(base_ / "station");
    // Expected paths are built from the root as StationDir itself spells it, so they compare equal
    // to what Resolve returns.
    root_ = dir_->root();
  }
  // remove_all deletes symbolic links themselves and does not follow them, so links made by a test
  // need no separate cleanup.
  void TearDown() override { fs::remove_all(base_); }

  // Creates the parent folders as needed. The stream is a temporary that closes at the end of its
  // statement, so the content is in the file when Put returns.
  void Put(const fs::path& relative, const std::string& content) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << content;
  }
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Asks Eof before each read, as a caller would, so an empty file gives no lines at all. The read
  // after the loop checks that going on past the end is an error and not an empty line.
  std::vector<std::string> ReadAll(std::string_view name) {
    TextFile file;
    EXPECT_EQ(file.Open(*dir_, name, FileMode::kInput), 0);
    std::vector<std::string> lines;
    std::string line;
    while (!file.Eof()) {
      EXPECT_EQ(file.ReadLine(line), 0);
      lines.push_back(line);
    }
    EXPECT_EQ(file.ReadLine(line), file_error::kPastEnd);
    return lines;
  }
  fs::path Resolved(std::string_view name) {
    fs::path out;
    // Starting at -1 makes the check for 0 prove that Resolve sets the error on success too.
    int error = -1;
    EXPECT_TRUE(dir_->Resolve(name, out, error)) << name;
    EXPECT_EQ(error, 0) << name;
    return out;
  }
  int ResolveError(std::string_view name) {
    fs::path out;
    // Starting at 0 means a Resolve that fails without setting an error returns 0 here, which
    // matches none of the expected error numbers.
    int error = 0;
    EXPECT_FALSE(dir_->Resolve(name, out, error)) << name;
    return error;
  }

  fs::path base_;
  fs::path root_;
  std::unique_ptr<StationDir> dir_;
};

// A drive prefix and leading separators count for nothing, and both kinds of slash separate. For
// example "MAPS\\.\US.MAP" splits into MAPS, an empty part, "." and US.MAP; the middle two drop
// out and the rest matches maps/us.map.
TEST_F(StationDirTest, DosNamesResolveBelowTheRootWithoutRegardToCase) {
  Put("dxcalls.dat", "");
  Put("maps/us.map", "");
  // Only the folder exists here, so "baks/x.bk" shows both rules at once: the folder part takes
  // its case from the disk, the new last part stays as typed.
  fs::create_directory(root_ / "BAKS");
  const struct {
    const char* dos_name;
    const char* expected;
  } cases[] = {
      {"dxcalls.dat", "dxcalls.dat"},     {"DXcalls.dat", "dxcalls.dat"},
      {"\\DXCALLS.DAT", "dxcalls.dat"},   {"C:DXCALLS.DAT", "dxcalls.dat"},
      {"c:\\DxCalls.Dat", "dxcalls.dat"}, {"MAPS\\US.MAP", "maps/us.map"},
      {"maps/US.map", "maps/us.map"},     {"MAPS\\\\.\\US.MAP", "maps/us.map"},
      {"baks/x.bk", "BAKS/x.bk"},                                     // a new name keeps its case
      {"\\CFIG63A.ZOL", "CFIG63A.ZOL"},   {"\\CFIG63A.", "CFIG63A"},  // DOS drops a trailing dot
      {"BACKUP.BK  ", "BACKUP.BK"},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolved(c.dos_name), root_ / c.expected) << c.dos_name;
}

// Needs a file system that tells case apart, since both names must exist side by side.
TEST_F(StationDirTest, AnExactNameWinsOverOnesThatDifferInCase) {
  Put("A.TXT", "upper");
  Put("a.txt", "lower");
  EXPECT_EQ(Resolved("a.txt"), root_ / "a.txt");
  EXPECT_EQ(Resolved("A.TXT"), root_ / "A.TXT");
  // Neither file matches "a.TXT" exactly, so order decides: 'A' (65) sorts before 'a' (97), which
  // gives A.TXT.
  EXPECT_EQ(Resolved("a.TXT"), root_ / "A.TXT");  // otherwise the first in order
}

TEST_F(StationDirTest, NamesThatLeaveTheRootOrHoldControlCharactersAreBadNames) {
  // MAPS must exist, so that the names going through it are refused for their form and not for a
  // missing folder.
  fs::create_directory(root_ / "MAPS");
  // The s suffix keeps the full length: as a plain C string "a\0b" would end at the zero byte and
  // become the valid name "a". "baks/../x" would stay below the root but is refused as well, so
  // ".." is not allowed even where it does no harm. The last four names have nothing left once the
  // drive, separators and blanks are taken away.
  for (const std::string& name :
       {"..\\outside\\x"s, "MAPS\\..\\..\\x"s, "baks/../x"s, "..."s, "/etc/passwd"s, "a\0b"s, "a\x01"s,
        "a\tb"s, "a\x7f"s, "*.BK"s, "FILE?.TXT"s, "COM1:"s, "MAPS\\A:B"s, ""s, "\\"s, "C:"s, "   "s}) {
    EXPECT_EQ(ResolveError(name), file_error::kBadName) << name;
  }
}

// The two errors differ by which part is missing: kPathNotFound for a folder on the way, kNotFound
// for the last name in a folder that exists.
TEST_F(StationDirTest, MissingFilesAndFoldersGiveTheirErrorNumbers) {
  fs::create_directory(root_ / "BAKS");
  EXPECT_EQ(ResolveError("NOPE\\BACKUP.BK"), file_error::kPathNotFound);
  Put("plain", "");
  EXPECT_EQ(ResolveError("PLAIN\\X"), file_error::kPathNotFound);  // a file is no folder

  TextFile file;
  EXPECT_EQ(file.Open(*dir_, "BAKS\\FREQ4579.BK", FileMode::kInput), file_error::kNotFound);
  EXPECT_EQ(file.Open(*dir_, "HSTS\\TK011200.HST", FileMode::kInput), file_error::kPathNotFound);
  // Output creates a missing file but not a missing folder; the check at the end confirms that
  // HSTS was not made on the way.
  EXPECT_EQ(file.Open(*dir_, "HSTS\\TK011200.HST", FileMode::kOutput), file_error::kPathNotFound);
  EXPECT_EQ(file.Open(*dir_, "..\\x", FileMode::kOutput), file_error::kBadName);
  // The name resolves, but to a folder, which cannot be opened as text.
  EXPECT_EQ(file.Open(*dir_, "BAKS", FileMode::kInput), file_error::kPathAccess);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(fs::exists(root_ / "HSTS"));
}

TEST_F(StationDirTest, ReadsLfCrLfAndCrEndingsAndALastLineWithoutOne) {
  // Holds each kind of ending in turn: CR LF, LF alone, CR alone, CR LF, then a second CR LF that
  // makes an empty line, and last a line with no ending. That gives six lines.
  Put("mixed.txt", "one\r\ntwo\nthree\rfour\r\n\r\nlast");
  EXPECT_EQ(ReadAll("MIXED.TXT"), (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));
  Put("empty.txt", "");
  EXPECT_EQ(ReadAll("empty.txt"), std::vector<std::string>{});
  // A Ctrl-Z ends a text file brought over from DOS.
  Put("dos.txt", "a\r\nb\r\n\x1a");
  EXPECT_EQ(ReadAll("dos.txt"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StationDirTest, ACrLfSplitAcrossReadsIsOneLineEnd) {
  // The reader takes the file in blocks of 4096: put the CR last in the first.
  const std::string first(4095, 'x');
  // Counting from 0, the CR is byte 4095 and the LF is byte 4096, the first of the next block. A
  // reader that forgot the CR between blocks would return an extra empty line before "second".
  Put("long.txt", first + "\r\nsecond\r\n");
  // The 4095 characters are also cut to the longest line allowed. What is cut off is dropped and
  // does not come back as a line of its own.
  EXPECT_EQ(ReadAll("long.txt"), (std::vector<std::string>{first.substr(0, kLongestTextLine), "second"}));
}

// A file of one endless line (a 100 MB configuration file) is cut as it is
// read: the line never holds more than its bound, and the next line follows.
TEST_F(StationDirTest, AnOverlongLineIsCutWhileItIsRead) {
  // 100 shifted left by 20 is 104,857,600 bytes. They are made up as they are asked for, so the
  // test needs no file of that size.
  constexpr size_t kLineBytes = 100u << 20;
  const std::string tail = "\r\nSECOND\r\n";
  size_t served = 0;
  FileSystemCalls calls = SystemFileCalls();
  // Stands in for the file's content and ignores the stream. The count in served carries over
  // between calls, which is how a block knows where the A's stop and the tail begins.
  calls.read = [&](std::FILE*, char* buffer, size_t size) -> long {
    const size_t total = kLineBytes + tail.size();
    // Once everything is served this is 0, which the reader takes as the end of the file.
    const size_t n = std::min(size, total - served);
    for (size_t i = 0; i < n; ++i, ++served) buffer[i] = served < kLineBytes ? 'A' : tail[served - kLineBytes];
    return static_cast<long>(n);
  };
  StationDir dir(root_, calls);
  // The file is empty and exists only so that Open finds it; its text comes from the replaced read
  // call.
  Put("CFIG63A.ZOL", "");
  TextFile file;
  ASSERT_EQ(file.Open(dir, "\\CFIG63A.ZOL", FileMode::kInput), 0);
  std::string line;
  ASSERT_EQ(file.ReadLine(line), 0);
  EXPECT_EQ(line, std::string(kLongestTextLine, 'A'));
  // Capacity is checked and not size, because a line gathered whole and trimmed afterwards would
  // have the right size but keep its large buffer.
  EXPECT_LT(line.capacity(), 4096u) << "the whole line was held";
  ASSERT_EQ(file.ReadLine(line), 0);
  EXPECT_EQ(line, "SECOND");
}

// Each step has its own scope, so the file is closed and its buffer written out before Contents
// looks at it.
TEST_F(StationDirTest, WritesLinesWithCrLfAndAppendsOrReplaces) {
  {
    TextFile file;
    ASSERT_EQ(file.Open(*dir_, "\\CFIG63A.ZOL", FileMode::kOutput), 0);
    EXPECT_EQ(file.WriteLine("W3ABC"), 0);
    // Write adds no line ending, so this text and the next WriteLine make one line.
    EXPECT_EQ(file.Write(" 750 "), 0);
    EXPECT_EQ(file.WriteLine(", Maximum time period between packets"), 0);
    EXPECT_EQ(file.Flush(), 0);
    EXPECT_EQ(file.Close(), 0);
  }
  EXPECT_EQ(Contents(root_ / "CFIG63A.ZOL"), "W3ABC\r\n 750 , Maximum time period between packets\r\n");
  {
    TextFile file;
    // The lower-case name must find the existing upper-case file; otherwise a second file would
    // appear and the first would stay as it was.
    ASSERT_EQ(file.Open(*dir_, "cfig63a.zol", FileMode::kAppend), 0);
    EXPECT_EQ(file.WriteLine("more"), 0);
  }  // closed when it goes out of scope
  EXPECT_EQ(Contents(root_ / "CFIG63A.ZOL"),
            "W3ABC\r\n 750 , Maximum time period between packets\r\nmore\r\n");
  {
    TextFile file;
    // Output on an existing file empties it first, so neither of the earlier lines remains.
    ASSERT_EQ(file.Open(*dir_, "CFIG63A.ZOL", FileMode::kOutput), 0);
    EXPECT_EQ(file.WriteLine("new"), 0);
  }
  EXPECT_EQ(Contents(root_ / "CFIG63A.ZOL"), "new\r\n");
}

// A file that is not open gives kBadFileNumber, and an open one used in the wrong direction gives
// kBadFileMode.
TEST_F(StationDirTest, WrongDirectionAndClosedFilesAreRefused) {
  Put("in.txt", "a\r\n");
  TextFile file;
  std::string line;
  EXPECT_EQ(file.ReadLine(line), file_error::kBadFileNumber);
  EXPECT_EQ(file.WriteLine("x"), file_error::kBadFileNumber);
  // A closed file counts as being at its end, so a loop that reads until Eof stops at once.
  EXPECT_TRUE(file.Eof());
  ASSERT_EQ(file.Open(*dir_, "in.txt", FileMode::kInput), 0);
  EXPECT_EQ(file.WriteLine("x"), file_error::kBadFileMode);
  ASSERT_EQ(file.Open(*dir_, "out.txt", FileMode::kOutput), 0);  // closes the input first
  EXPECT_EQ(file.ReadLine(line), file_error::kBadFileMode);
  EXPECT_EQ(file.Close(), 0);
  // The refused write must not have touched the file that was open for input.
  EXPECT_EQ(Contents(root_ / "in.txt"), "a\r\n");
}

TEST_F(StationDirTest, SymlinksOutOfTheRootAreRefused) {
  std::ofstream(base_ / "outside" / "secret.txt") << "keep";
  fs::create_directory_symlink(base_ / "outside", root_ / "MAPS");
  fs::create_symlink(base_ / "outside" / "secret.txt", root_ / "secret.txt");
  // A link's target is taken from the folder the link is in, so this points at a file in "outside"
  // that does not exist. Opening it for output by plain system calls would create that file.
  fs::create_symlink("../outside/created.txt", root_ / "dangling.txt");
  // The target looks as if it were inside the root and only leaves it through the MAPS link, so
  // checking one step of the chain is not enough.
  fs::create_symlink("MAPS/chained.txt", root_ / "chain.txt");

  TextFile file;
  for (const char* name : {"MAPS\\NEW.TXT", "SECRET.TXT", "dangling.txt", "chain.txt"}) {
    // Writing reports kBadName for these links, while the reads further down report them as
    // missing.
    EXPECT_EQ(file.Open(*dir_, name, FileMode::kOutput), file_error::kBadName) << name;
    EXPECT_EQ(file.Open(*dir_, name, FileMode::kAppend), file_error::kBadName) << name;
  }
  Put("local.txt", "x");
  EXPECT_EQ(dir_->Copy("local.txt", "secret.txt"), file_error::kBadName);
  EXPECT_EQ(dir_->Copy("local.txt", "maps\\copy.txt"), file_error::kBadName);
  EXPECT_EQ(dir_->Remove("MAPS\\SECRET.TXT"), file_error::kBadName);
  // Both ends of a rename are checked: here the source lies beyond the link, on the next line the
  // destination does.
  EXPECT_EQ(dir_->Rename("MAPS\\secret.txt", "here.txt"), file_error::kBadName);
  EXPECT_EQ(dir_->Rename("local.txt", "MAPS\\local.txt"), file_error::kBadName);
  EXPECT_EQ(dir_->MakeDir("MAPS\\SUB"), file_error::kBadName);

  EXPECT_EQ(Contents(base_ / "outside" / "secret.txt"), "keep");
  // The full listing shows that no attempt left a new entry behind, such as created.txt, NEW.TXT
  // or SUB. Checking the old file's content alone would miss those.
  std::vector<std::string> outside;
  for (const auto& e : fs::directory_iterator(base_ / "outside")) outside.push_back(e.path().filename());
  EXPECT_EQ(outside, std::vector<std::string>{"secret.txt"});

  // Nor is anything read through them: a file a link leads out to is not
  // found, a folder on the way that leads out is a missing path.
  struct Read {
    const char* name;
    int error;
  };
  for (const Read& r : {Read{"SECRET.TXT", file_error::kNotFound}, Read{"maps\\secret.txt", file_error::kPathNotFound},
                        Read{"chain.txt", file_error::kNotFound}}) {
    EXPECT_EQ(file.Open(*dir_, r.name, FileMode::kInput), r.error) << r.name;
    EXPECT_FALSE(dir_->Exists(r.name)) << r.name;
  }
  EXPECT_EQ(dir_->Copy("secret.txt", "mine.txt"), file_error::kNotFound);
  EXPECT_FALSE(fs::exists(root_ / "mine.txt"));
  int error = 0;
  EXPECT_TRUE(dir_->List("MAPS", "*.*", error).empty());
  EXPECT_EQ(error, file_error::kPathNotFound);
  // Three links in the root also match *.TXT, but they lead out and so are left off the list.
  EXPECT_EQ(dir_->List("", "*.TXT", error), std::vector<std::string>{"local.txt"});
}

// The first run's copy of the default maps keeps to the root as every other
// write does: a MAPS that links out gets nothing, the rest is copied, and
// what exists is kept.
TEST_F(StationDirTest, ImportTreeCopiesTheDefaultMapsOnlyIntoTheRoot) {
  const fs::path data = base_ / "data";
  fs::create_directories(data / "MAPS");
  std::ofstream(data / "MAPLIST.ZOL") << "list";
  std::ofstream(data / "MAPS" / "US.MAP") << "map";
  std::ofstream(data / "README.TXT") << "new";
  Put("README.TXT", "mine");

  // The object is made before its folder exists, so constructing a StationDir must not depend on
  // the folder being there; only the import needs it.
  StationDir fresh(base_ / "fresh");
  fs::create_directory(base_ / "fresh");
  EXPECT_EQ(fresh.ImportTree(data), 0);
  EXPECT_EQ(Contents(base_ / "fresh" / "MAPS" / "US.MAP"), "map");

  fs::create_directory_symlink(base_ / "outside", root_ / "MAPS");
  // The error from MAPS is returned but does not stop the rest: MAPLIST.ZOL is still copied.
  EXPECT_EQ(dir_->ImportTree(data), file_error::kBadName);
  EXPECT_TRUE(fs::is_empty(base_ / "outside"));
  EXPECT_EQ(Contents(root_ / "MAPLIST.ZOL"), "list");
  EXPECT_EQ(Contents(root_ / "README.TXT"), "mine");
}

// The counterpart of the refused links: what counts is where a link ends, not that it is one. The
// new text must arrive in the target file.
TEST_F(StationDirTest, LinksThatStayInsideTheRootMayBeWritten) {
  Put("real/target.txt", "old");
  fs::create_symlink("real/target.txt", root_ / "alias.txt");
  TextFile file;
  ASSERT_EQ(file.Open(*dir_, "ALIAS.TXT", FileMode::kOutput), 0);
  EXPECT_EQ(file.WriteLine("new"), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(Contents(root_ / "real" / "target.txt"), "new\r\n");
}

// Names sort without regard to case, so BK011200.BK comes before bk021300.bk. TK0112.HST comes
// before TK011200.HST because '.' (46) is less than '0' (48).
TEST_F(StationDirTest, ListMatchesDosPatternsWithoutRegardToCaseInOrder) {
  for (const char* name :
       {"bk021300.bk", "BK011200.BK", "TK011200.HST", "TK0112.HST", "README", "x.bk.old"}) {
    Put(fs::path("BAKS") / name, "");
  }
  // A folder whose name fits *.BK must not be listed, since only files are.
  fs::create_directory(root_ / "BAKS" / "SUB.BK");
  // A name of this form, with a leading dot and ".copying" at the end, must stay out of the list
  // even for "*.*".
  Put("BAKS/.BK011200.BK.copying", "");
  // As in DOS, "*.*" and "readme.*" also match a name without a dot, and an empty pattern matches
  // like "*.*". Six question marks need six characters, so TK0112.HST does not fit. A pattern that
  // matches nothing gives an empty list with error 0.
  const struct {
    const char* pattern;
    std::vector<std::string> expected;
  } cases[] = {
      {"*.BK", {"BK011200.BK", "bk021300.bk"}},
      {"*.*", {"BK011200.BK", "bk021300.bk", "README", "TK0112.HST", "TK011200.HST", "x.bk.old"}},
      {"", {"BK011200.BK", "bk021300.bk", "README", "TK0112.HST", "TK011200.HST", "x.bk.old"}},
      {"TK??????.HST", {"TK011200.HST"}},
      {"readme.*", {"README"}},
      {"b*", {"BK011200.BK", "bk021300.bk"}},
      {"*.LOG", {}},
  };
  for (const auto& c : cases) {
    int error = -1;
    EXPECT_EQ(dir_->List("baks", c.pattern, error), c.expected) << c.pattern;
    EXPECT_EQ(error, 0);
  }
  int error = 0;
  EXPECT_TRUE(dir_->List("LOGS", "*.*", error).empty());
  EXPECT_EQ(error, file_error::kPathNotFound);
  // Only the error matters here: a pattern may not carry a path.
  dir_->List("BAKS", "..\\*.*", error);
  EXPECT_EQ(error, file_error::kBadName);
  Put("MAPLIST.ZOL", "");
  EXPECT_EQ(dir_->List("\\", "maplist.*", error), std::vector<std::string>{"MAPLIST.ZOL"});
  EXPECT_EQ(dir_->List("", "*.ZOL", error), std::vector<std::string>{"MAPLIST.ZOL"});
}

TEST_F(StationDirTest, CopyReplacesTheWholeDestination) {
  Put("temp.pos", " 38.5          -76.25        Type- W3ABC\r\n");
  // The old content is longer than the new, so a copy that wrote over it without shortening the
  // file would leave a tail.
  Put("STREETS.GPS", "an older and much longer file content\r\nwith two lines\r\n");
  EXPECT_EQ(dir_->Copy("Temp.pos", "STREETS.GPS"), 0);
  EXPECT_EQ(Contents(root_ / "STREETS.GPS"), Contents(root_ / "temp.pos"));
  EXPECT_EQ(dir_->Copy("temp.pos", "new.gps"), 0);
  EXPECT_EQ(Contents(root_ / "new.gps"), Contents(root_ / "temp.pos"));
  // The two names differ in case but mean one file. Emptying the destination before reading the
  // source would lose the content.
  EXPECT_EQ(dir_->Copy("TEMP.POS", "temp.pos"), 0);  // onto itself: unchanged
  EXPECT_EQ(Contents(root_ / "temp.pos"), " 38.5          -76.25        Type- W3ABC\r\n");

  EXPECT_EQ(dir_->Copy("missing.pos", "STREETS.GPS"), file_error::kNotFound);
  EXPECT_EQ(dir_->Copy("temp.pos", "NODIR\\STREETS.GPS"), file_error::kPathNotFound);
  // Nothing is left behind but the files themselves.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(root_)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  // The copy onto "TEMP.POS" added no second file and no scratch file is left. Upper case sorts
  // first in this plain sort.
  EXPECT_EQ(names, (std::vector<std::string>{"STREETS.GPS", "new.gps", "temp.pos"}));
}

TEST_F(StationDirTest, RemoveRenameAndMakeDirReportTheirErrors) {
  Put("a.bk", "a");
  Put("b.bk", "b");
  EXPECT_TRUE(dir_->Exists("A.BK"));
  EXPECT_FALSE(dir_->Exists("C.BK"));
  EXPECT_FALSE(dir_->Exists("..\\a.bk"));

  // B.BK finds b.bk, so the rename is refused and not allowed to overwrite. ReplaceWith is the
  // call that does replace an existing file.
  EXPECT_EQ(dir_->Rename("a.bk", "B.BK"), file_error::kFileExists);
  EXPECT_EQ(Contents(root_ / "b.bk"), "b");
  EXPECT_EQ(dir_->Rename("c.bk", "d.bk"), file_error::kNotFound);
  // The new name finds the source itself, which must not count as a file in the way.
  EXPECT_EQ(dir_->Rename("a.bk", "A.BK"), 0);  // a change of case only
  EXPECT_TRUE(fs::exists(root_ / "A.BK"));
  EXPECT_FALSE(fs::exists(root_ / "a.bk"));

  EXPECT_EQ(dir_->Remove("a.bk"), 0);
  EXPECT_FALSE(dir_->Exists("A.BK"));
  EXPECT_EQ(dir_->Remove("a.bk"), file_error::kNotFound);

  EXPECT_EQ(dir_->MakeDir("BAKS"), 0);
  EXPECT_TRUE(fs::is_directory(root_ / "BAKS"));
  // The existing BAKS blocks the name in any case, so two folders that differ only in case cannot
  // be made this way.
  EXPECT_EQ(dir_->MakeDir("baks"), file_error::kPathAccess);
  EXPECT_EQ(dir_->MakeDir("HSTS\\OLD"), file_error::kPathNotFound);
  // Remove takes files only, even when the folder is empty.
  EXPECT_EQ(dir_->Remove("BAKS"), file_error::kPathAccess);
}

// Text files over calls that fail on command.
struct FailingCalls {
  // For the errno fields 0 means the real call runs; another value makes the call fail with that
  // errno. They may be changed while a file is open.
  int fail_open_errno = 0;
  int fail_write_errno = 0;
  int fail_close_errno = 0;
  bool fail_read = false;
  int syncs = 0;

  // The lambdas hold a pointer to this object, so it must outlive the StationDir and files that
  // use them; the tests declare it first. The real calls are captured by value because the local
  // copy is gone after the return.
  FileSystemCalls Calls() {
    FileSystemCalls calls = SystemFileCalls();
    const FileSystemCalls real = SystemFileCalls();
    calls.open = [this, real](const char* path, const char* mode) -> std::FILE* {
      if (fail_open_errno) {
        errno = fail_open_errno;
        return nullptr;
      }
      return real.open(path, mode);
    };
    calls.write = [this, real](std::FILE* f, const char* data, size_t size) -> size_t {
      if (fail_write_errno) {
        errno = fail_write_errno;
        return 0;
      }
      return real.write(f, data, size);
    };
    calls.read = [this, real](std::FILE* f, char* buffer, size_t size) -> long {
      if (fail_read) {
        errno = EIO;
        return -1;
      }
      return real.read(f, buffer, size);
    };
    calls.sync = [this, real](std::FILE* f) {
      ++syncs;
      return real.sync(f);
    };
    calls.close = [this, real](std::FILE* f) {
      // The real close runs first even when a failure is ordered, so the stream is released and
      // its buffer written before the error is reported.
      const int result = real.close(f);
      if (fail_close_errno) {
        errno = fail_close_errno;
        return -1;
      }
      return result;
    };
    return calls;
  }
};

TEST_F(StationDirTest, SystemFailuresComeOutAsErrorNumbers) {
  FailingCalls failing;
  StationDir dir(root_, failing.Calls());
  Put("in.txt", "line\r\n");
  TextFile file;

  // Two different system errors, no access and a read-only file system, come out as the same
  // number.
  failing.fail_open_errno = EACCES;
  EXPECT_EQ(file.Open(dir, "in.txt", FileMode::kInput), file_error::kPermission);
  failing.fail_open_errno = EROFS;
  EXPECT_EQ(file.Open(dir, "out.txt", FileMode::kOutput), file_error::kPermission);
  failing.fail_open_errno = 0;

  ASSERT_EQ(file.Open(dir, "out.txt", FileMode::kOutput), 0);
  failing.fail_write_errno = ENOSPC;
  EXPECT_EQ(file.WriteLine("BACKUP"), file_error::kDiskFull);
  failing.fail_write_errno = 0;
  failing.fail_close_errno = ENOSPC;  // the buffered rest did not fit
  EXPECT_EQ(file.Close(), file_error::kDiskFull);
  // A close that fails still leaves the file closed, so it can be opened again below.
  EXPECT_FALSE(file.IsOpen());
  failing.fail_close_errno = 0;

  ASSERT_EQ(file.Open(dir, "in.txt", FileMode::kInput), 0);
  failing.fail_read = true;
  std::string line;
  EXPECT_EQ(file.ReadLine(line), file_error::kDeviceIo);
  failing.fail_read = false;
}

// The safe write's last step: the finished scratch file takes the file's
// place in one rename, with the folder put on the disk, and never through
// a link out of the root.
TEST_F(StationDirTest, ReplaceWithRenamesTheScratchFileIntoPlaceAndSyncsTheFolder) {
  int folder_syncs = 0;
  FileSystemCalls calls = SystemFileCalls();
  // The real call is copied before it is replaced; calling through calls.sync_folder inside the
  // lambda would call itself.
  const auto real_sync_folder = calls.sync_folder;
  calls.sync_folder = [&](const char* folder) {
    ++folder_syncs;
    return real_sync_folder(folder);
  };
  StationDir dir(root_, calls);
  Put("BAKS/BACKUP.BK", "old");
  Put("BAKS/BACKUP.$$$", "new");
  EXPECT_EQ(dir.ReplaceWith("BAKS\\BACKUP.$$$", "BAKS\\BACKUP.BK"), 0);
  EXPECT_EQ(Contents(root_ / "BAKS" / "BACKUP.BK"), "new");
  EXPECT_FALSE(fs::exists(root_ / "BAKS" / "BACKUP.$$$"));
  EXPECT_GE(folder_syncs, 1);

  // The first call used up the scratch file, so the same call again finds no source.
  EXPECT_EQ(dir.ReplaceWith("BAKS\\BACKUP.$$$", "BAKS\\BACKUP.BK"), file_error::kNotFound);
  std::ofstream(base_ / "outside" / "x.bk") << "keep";
  fs::create_symlink(base_ / "outside" / "x.bk", root_ / "BAKS" / "X.BK");
  Put("BAKS/X.$$$", "new");
  EXPECT_EQ(dir.ReplaceWith("BAKS\\X.$$$", "BAKS\\X.BK"), file_error::kBadName);
  EXPECT_EQ(Contents(base_ / "outside" / "x.bk"), "keep");
}

TEST_F(StationDirTest, FlushPutsWhatWasWrittenOnTheDisk) {
  FailingCalls counting;
  StationDir dir(root_, counting.Calls());
  TextFile file;
  ASSERT_EQ(file.Open(dir, "LOGS.TXT", FileMode::kOutput), 0);
  EXPECT_EQ(file.WriteLine("BL011200"), 0);
  EXPECT_EQ(file.Flush(), 0);
  // Exactly one sync: WriteLine does not sync by itself, and Flush does so once.
  EXPECT_EQ(counting.syncs, 1);
  EXPECT_EQ(Contents(root_ / "LOGS.TXT"), "BL011200\r\n");  // visible before the close
}

// Run folders in a state folder as runs leave them: ended runs' folders old
// and new, one an older run still holds (another process), a link to a
// folder elsewhere and another program's old folder. Only the old folders
// of ended runs go.
TEST_F(StationDirTest, StaleRunFoldersGoButNotOnesInUseLinkedOrOthers) {
  const fs::path state = base_ / "state";
  // Eight days is one day past the seven-day limit used below.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 8);
  for (const char* name : {"demo-ended1", "demo-ended2", "demo-recent", "demo-running", "other-old"}) {
    fs::create_directories(state / name / "MAPS");
    std::ofstream(state / name / "MAPS" / "US.MAP") << "map";
    // The time is set after the contents are made, because adding an entry to a folder renews its
    // modification time. The s suffix makes this compare text and not pointers.
    if (name != "demo-recent"s) fs::last_write_time(state / name, old);
  }
  fs::create_directory(base_ / "outside" / "kept");
  // The link's target is old as well, so its age cannot be what saves it.
  fs::last_write_time(base_ / "outside" / "kept", old);
  fs::create_directory_symlink(base_ / "outside" / "kept", state / "demo-link");

  // One pipe tells the parent that the folder is held, the other tells the child it may end.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t running = ::fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    // The child leaves through _exit, which runs no destructors, so the folder is given up by the
    // end of the process, as with a run that was killed.
    const FolderInUse in_use(state / "demo-running");
    char byte = in_use.held() ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);
  }
  char held = 0;
  // Blocks until the child has reported. Without this the cleanup could run before the folder is
  // held.
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');

  // Counts demo-ended1 and demo-ended2. The others stay because of their age, their holder, their
  // prefix or being a link.
  EXPECT_EQ(RemoveStaleRunFolders(state, "demo-", std::chrono::hours(24 * 7)), 2);
  (void)!::write(release[1], "x", 1);
  ::waitpid(running, nullptr, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);

  EXPECT_FALSE(fs::exists(state / "demo-ended1"));
  EXPECT_FALSE(fs::exists(state / "demo-ended2"));
  for (const char* name : {"demo-recent", "demo-running", "other-old", "demo-link"})
    EXPECT_TRUE(fs::exists(state / name)) << name;
  EXPECT_TRUE(fs::is_directory(base_ / "outside" / "kept"));

  // Once its run has ended, the old folder goes too.
  EXPECT_EQ(RemoveStaleRunFolders(state, "demo-", std::chrono::hours(24 * 7)), 1);
  // The child was waited for above, so its hold is surely gone by the second cleanup.
  EXPECT_FALSE(fs::exists(state / "demo-running"));
}

}  // namespace
}  // namespace zolt::platform
