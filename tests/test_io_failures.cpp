// Failures of the files and streams: writes that fail, reads that fail,
// lines without end, byte-order marks and control characters in fixed
// columns. None may end as a normal run.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <streambuf>

#include "fortio/fortio.h"
#include "run_helper.h"

using kwtest::runFile;
using kwtest::runProgram;

namespace {

namespace fs = std::filesystem;

std::string smallDb() { return kwtest::readFile(kwtest::sourcePath("tests/data/small.dat")); }

// A stream buffer that takes `room` characters and then refuses every write
// as a full disk does.
class FullDisk : public std::streambuf {
 public:
  // The room is the total capacity, not what is left; what is left is room_ less the length of
  // taken.
  explicit FullDisk(std::size_t room) : room_(room) {}
  std::string taken;

 protected:
  // No put area is set, so a character written singly arrives here and is passed to xsputn, which
  // keeps the accounting in one place. A call with eof carries no character and must report
  // success, or a mere flush would look like a full disk.
  int_type overflow(int_type ch) override {
    if (ch == traits_type::eof()) return traits_type::not_eof(ch);
    const char c = static_cast<char>(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    // The subtraction cannot wrap, since taken never grows past room_. A write that does not fit
    // is taken in part: with 3 characters left, a record of 7 leaves its first 3 in taken and
    // returns 3.
    const std::size_t take = std::min(room_ - taken.size(), static_cast<std::size_t>(n));
    taken.append(s, take);
    // The short count makes the stream fail, and errno supplies the "No space left on device" that
    // the tests expect in the message.
    if (take < static_cast<std::size_t>(n)) errno = ENOSPC;
    return static_cast<std::streamsize>(take);
  }

 private:
  std::size_t room_;
};

// A stream buffer whose reads fail as a directory's do.
class BrokenRead : public std::streambuf {
 protected:
  // An istream turns an exception from its buffer into badbit. Returning eof instead would look
  // like an ordinary end of input, the very confusion the test must rule out.
  int_type underflow() override {
    errno = EISDIR;
    throw std::ios_base::failure("read failed");
  }
};

// The in-memory file system, with the report or outplt on a full disk.
class FullDiskFileSystem : public kw::MemoryFileSystem {
 public:
  FullDiskFileSystem(std::string name, std::size_t room) : name_(std::move(name)), buf_(room) {}
  // The stream returned only borrows buf_, so this object must outlive it. Creating the named file
  // again would go on with the same buffer and whatever room is left.
  std::unique_ptr<std::ostream> createNew(const std::string& name) override {
    if (name != name_) return kw::MemoryFileSystem::createNew(name);
    return std::make_unique<std::ostream>(&buf_);
  }

 private:
  std::string name_;
  FullDisk buf_;
};

const char* kKyanite = "KYANITE = SILLIMANITE\n2 0 0 0 0 1 1 0\n-1 38 1 40\n1\n1000 5000 1000 300 700 100\n";

// The exit status of a pipeline is that of its last command, so the tests below see the program's
// status and not printf's. A run killed by a signal gives -1, which no test expects.
int runShell(const std::string& command) {
  const int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// An empty directory of its own for a run of the program.
fs::path scratch(const std::string& name) {
  // The process number keeps test programs running at the same time apart; remove_all clears what
  // an interrupted run with the same number left behind.
  fs::path dir = fs::temp_directory_path() / ("kwolan-io-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace

TEST(WriteFailure, WritersThrowNamingTheFileAndTheReasonThenStop) {
  FullDisk buf(10);
  std::ostream os(&buf);
  kw::fio::RecordWriter w(&os, "report.txt");
  w.record(" 1234");  // 7 characters with CR LF
  try {
    // Seven of the ten characters are used, so this record gets as far as " 56" before the write
    // fails.
    w.record(" 5678");
    FAIL() << "no error";
  } catch (const kw::OutputError& e) {
    EXPECT_STREQ(e.what(), "report.txt: No space left on device");
  }
  EXPECT_FALSE(w.attached());
  w.record(" more");  // nothing more is written after the first failure
  EXPECT_EQ(buf.taken, " 1234\r\n 56");

  FullDisk none(0);
  std::ostream con(&none);
  kw::fio::ConsoleWriter c(&con);
  EXPECT_THROW(c.record(" a line"), kw::OutputError);
}

TEST(WriteFailure, RunEndsNonZeroWithOneLineNamingTheFile) {
  // With no room the first write fails; with 3000 or 200 characters the failure comes after part
  // of the file has been written. Both must give the same status and message.
  struct Case {
    const char* file;
    std::size_t room;
  } cases[] = {{"report", 0}, {"report", 3000}, {"outplt", 0}, {"outplt", 200}};
  for (const auto& c : cases) {
    FullDiskFileSystem fs(c.file, c.room);
    fs.files["magic.dat"] = smallDb();
    fs.files["rxn.dat"] = kKyanite;
    auto r = runProgram("1\nreport\nrxn.dat\n", fs);
    EXPECT_EQ(r.status, 4) << c.file << " " << c.room;
    EXPECT_EQ(r.errors, std::string("kwolan: ") + c.file + ": No space left on device\n") << c.file << " " << c.room;
    // The closing message of a normal run must not appear on the console after a failed write.
    EXPECT_EQ(r.console.find("Stop - Program terminated."), std::string::npos) << c.file << " " << c.room;
  }
}

TEST(WriteFailure, ConsoleThatCannotBeWrittenEndsNonZero) {
  kw::MemoryFileSystem fs;
  fs.files["magic.dat"] = smallDb();
  fs.files["rxn.dat"] = kKyanite;
  std::istringstream kb("1\nreport\nrxn.dat\n");
  // The console accepts 500 characters before it fails, so the failure comes in the middle of the
  // dialogue. The message goes to err, a separate stream that still works.
  FullDisk full(500);
  std::ostream con(&full);
  std::ostringstream err;
  EXPECT_EQ(kw::runKwolan(kb, con, err, fs, kw::RunOptions{}), 4);
  EXPECT_EQ(err.str(), "kwolan: the console (standard output): No space left on device\n");
}

TEST(WriteFailure, DevFullAsTheConsole) {
  // Writes to /dev/full fail with ENOSPC. This repeats the console failure with the real program
  // and its own standard output, where the system has that device.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const fs::path dir = scratch("devfull");
  // The program runs inside the scratch directory, so the report r and its other output land
  // there. The piped lines answer its questions: 1, the report's name and the reaction file.
  const std::string cmd = "cd '" + dir.string() + "' && printf '1\\nr\\n" + kwtest::sourcePath("examples/kyanite.rxn") +
                          "\\n' | KWOLAN_LIB='" + kwtest::sourcePath("data") + "' '" + KWOLAN_BINARY +
                          "' > /dev/full 2> err";
  EXPECT_EQ(runShell(cmd), 4);
  EXPECT_EQ(kwtest::readFile((dir / "err").string()),
            "kwolan: the console (standard output): No space left on device\n");
  fs::remove_all(dir);
}

TEST(ReadFailure, ReadErrorIsNotAnEndOfInput) {
  BrokenRead buf;
  std::istream is(&buf);
  kw::fio::InputSource src(&is, "rxn.dat");
  std::string line;
  try {
    src.nextLine(line);
    FAIL() << "no error";
  } catch (const kw::InputError& e) {
    // The count is 0 because the read fails before a first line is complete.
    EXPECT_STREQ(e.what(), "rxn.dat, after line 0: the input cannot be read: Is a directory");
  }
}

TEST(ReadFailure, DirectoriesAndDevicesAreRefusedWithTheirReason) {
  const fs::path dir = scratch("dirs");
  fs::create_directory(dir / "rxn");
  fs::create_directory(dir / "lib");
  // A directory bearing the database's name makes the search pass its first place, the working
  // directory, and fail at the second for another reason. The message has to give both.
  fs::create_directory(dir / "lib" / "magic.dat");
  struct Case {
    const char* what;
    std::string input, lib, line;
  } cases[] = {
      {"reaction file a directory", "rxn", kwtest::sourcePath("data"),
       "kwolan: cannot open the reaction file \"rxn\": Is a directory\n"},
      {"reaction file a device", "/dev/zero", kwtest::sourcePath("data"),
       "kwolan: cannot open the reaction file \"/dev/zero\": not a regular file, a pipe or a terminal\n"},
      {"database a directory", kwtest::sourcePath("examples/kyanite.rxn"), "lib",
       "kwolan: cannot open the database: magic.dat: No such file or directory; lib/magic.dat: Is a directory\n"},
  };
  for (const auto& c : cases) {
    // Each case starts without output files that the one before may have left.
    fs::remove(dir / "r");
    fs::remove(dir / "outplt");
    const std::string cmd = "cd '" + dir.string() + "' && printf '1\\nr\\n" + c.input + "\\n' | KWOLAN_LIB='" +
                            c.lib + "' '" + KWOLAN_BINARY + "' > out 2> err";
    // A file that cannot be opened ends with status 1, as against 2 for bad input and 4 for a
    // failed write.
    EXPECT_EQ(runShell(cmd), 1) << c.what;
    EXPECT_EQ(kwtest::readFile((dir / "err").string()), c.line) << c.what;
  }
  fs::remove_all(dir);
}

TEST(LineLength, LongestLineIsReadAndOneMoreCharacterIsRefused) {
  // The line end does not count towards the limit: exactly kMaxLineLength characters are accepted,
  // and reading goes on correctly with the next line.
  std::istringstream ok(std::string(kw::fio::kMaxLineLength, 'a') + "\nnext\n");
  kw::fio::InputSource a(&ok, "rxn.dat");
  std::string line;
  ASSERT_TRUE(a.nextLine(line));
  EXPECT_EQ(line.size(), kw::fio::kMaxLineLength);
  ASSERT_TRUE(a.nextLine(line));
  EXPECT_EQ(line, "next");

  // The long line has no line end, so it must be refused on its length alone. The short line
  // before it shows that the message counts lines from 1.
  std::istringstream big("first\n" + std::string(kw::fio::kMaxLineLength + 1, 'a'));
  kw::fio::InputSource b(&big, "rxn.dat");
  ASSERT_TRUE(b.nextLine(line));
  try {
    b.nextLine(line);
    FAIL() << "no error";
  } catch (const kw::InputError& e) {
    EXPECT_STREQ(e.what(), "rxn.dat, line 2: the line is longer than 1048576 characters");
  }
}

TEST(LineLength, EndlessReactionFileStopsWithAnError) {
  // These are 3145728 digits without a line end, three times the limit.
  auto r = runFile(std::string(3 << 20, '1'), smallDb());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors, "kwolan: rxn.dat, line 1: the line is longer than 1048576 characters\n");
}

TEST(ByteOrderMark, SkippedAtTheStartOfAnInputOnly) {
  // The second mark starts a line but not the input, so it stays as data. The carriage return
  // before the line feed is dropped.
  std::istringstream in("\xEF\xBB\xBFSTOP\r\n\xEF\xBB\xBFX\n");
  kw::fio::InputSource src(&in, "rxn.dat");
  std::string line;
  ASSERT_TRUE(src.nextLine(line));
  EXPECT_EQ(line, "STOP");
  ASSERT_TRUE(src.nextLine(line));
  EXPECT_EQ(line, "\xEF\xBB\xBFX");
  // Going back to the start must skip the mark again, or STOP would be read differently the second
  // time.
  src.rewind();
  ASSERT_TRUE(src.nextLine(line));
  EXPECT_EQ(line, "STOP");

  // The empty report and status 0 show that STOP was recognised behind the mark.
  auto r = runFile("\xEF\xBB\xBFSTOP\n", smallDb());
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.report, "");
  // a title keeps no mark either, nor a database
  r = runFile(std::string("\xEF\xBB\xBF") + kKyanite, "\xEF\xBB\xBF" + smallDb());
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.report.find(" KYANITE = SILLIMANITE"), std::string::npos);
  EXPECT_EQ(r.report.find("\xEF\xBB\xBF"), std::string::npos);
}

TEST(ControlCharacters, RefusedInFixedColumnFieldsWithTheirColumn) {
  // The column in a message is that of the offending character, counted from 1: three blanks and
  // "956.0" fill columns 1 to 8, so the tab is in column 9. The literal with 0x01 is split because
  // a hexadecimal escape would otherwise take in the C and D after it.
  struct Case {
    const char* text;
    const char* layout;
    const char* message;
  } cases[] = {
      {"   956.0\t-616", "(F15.0)", "db, line 1, column 9, a record: a tab in a fixed-column record (write blanks)"},
      {"  1\t2", "(I5)", "db, line 1, column 4, a record: a tab in a fixed-column record (write blanks)"},
      {"AB\x01" "CD", "(A5)",
       "db, line 1, column 3, a record: the control character 0x01 in a fixed-column record (write blanks)"},
      {"12345 \x7f", "(I5,1X,A1)",
       "db, line 1, column 7, a record: the control character 0x7F in a fixed-column record (write blanks)"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    kw::fio::InputSource src(&in, "db");
    std::vector<kw::fio::Value> v;
    try {
      kw::fio::readFixed(src, kw::fio::Layout::runtime(c.layout), v, "a record");
      ADD_FAILURE() << "no error for " << c.layout;
    } catch (const kw::InputError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // columns the layout skips or does not reach count as well: a tab there
  // would shift the fields read after it
  struct Skipped {
    const char* text;
    const char* layout;
    const char* message;
  } skipped[] = {
      {"  12\t\t  7", "(I4,2X,I3)", "db, line 1, column 5, a record: a tab in a fixed-column record (write blanks)"},
      {"  12  7 \tcomment", "(I4,2X,I3)",
       "db, line 1, column 9, a record: a tab in a fixed-column record (write blanks)"},
      {"\t   1.5", "(5X,F5.0)", "db, line 1, column 1, a record: a tab in a fixed-column record (write blanks)"},
      {"1\n \x02 2", "(I1/I3)",
       "db, line 2, column 2, a record: the control character 0x02 in a fixed-column record (write blanks)"},
  };
  for (const auto& c : skipped) {
    std::istringstream in(c.text);
    kw::fio::InputSource src(&in, "db");
    std::vector<kw::fio::Value> v;
    try {
      kw::fio::readFixed(src, kw::fio::Layout::runtime(c.layout), v, "a record");
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const kw::InputError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // free-format records keep taking tabs as separators
  std::istringstream free("1\t2\n");
  kw::fio::InputSource fsrc(&free, "rxn.dat");
  int a = 0, b = 0;
  kw::fio::readFree(fsrc, {{"A", &a}, {"B", &b}}, "two values");
  EXPECT_EQ(b, 2);
}

TEST(ControlCharacters, TabInPlaceOfTheLeadingBlanksStopsTheRun) {
  // a tab for the blanks before kyanite's G would have read G as .0 and H
  // as 897.0
  std::string db = smallDb();
  const std::size_t at = db.find("           -580956.0");
  // If the data file no longer holds this text, the test stops here rather than edit the wrong
  // place.
  ASSERT_NE(at, std::string::npos);
  // One tab replaces five blanks, which moves the rest of the record four columns to the left.
  db.replace(at, 5, "\t");
  auto r = runFile(kKyanite, db);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("magic.dat, line 11, column 1, mineral record: a tab in a fixed-column record"),
            std::string::npos)
      << r.errors;
}

TEST(ControlCharacters, TabInTheDatabaseStopsTheRun) {
  std::string db = smallDb();
  const std::size_t at = db.find("-580956.0      -616897.0");
  ASSERT_NE(at, std::string::npos);
  // The number has 9 characters and follows 11 blanks, so it fills columns 12 to 20 and the tab
  // that replaces the six blanks stands in column 21.
  db.replace(at + 9, 6, "\t");  // "-580956.0<TAB>-616897.0"
  auto r = runFile(kKyanite, db);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("magic.dat, line 11, column 21, mineral record: a tab in a fixed-column record"),
            std::string::npos)
      << r.errors;
}
