#include "os/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// What a skin folder can hold in place of a plain file.
enum class Kind { Regular, Fifo, Device, LinkToDevice, LinkToFile, DanglingLink, Folder, Missing };

struct ReadCase {
  const char* name;
  Kind kind;
  bool readable;
  const char* errorPart;
};

// Puts a subject of the given kind in the folder and returns its path. Device is the exception: it
// returns the real /dev/zero, since making a device node needs privileges. Missing creates
// nothing.
std::string Make(const test::TempFolder& dir, Kind kind) {
  const std::string path = dir.File("subject");
  switch (kind) {
    case Kind::Regular: test::WriteText(path, "abc"); break;
    case Kind::Fifo: EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
    case Kind::Device: return "/dev/zero";
    case Kind::LinkToDevice: fs::create_symlink("/dev/zero", path); break;
    case Kind::LinkToFile:
      test::WriteText(dir.File("real"), "abc");
      // A relative target is resolved from the folder that holds the link, so this reaches the
      // file written just above.
      fs::create_symlink("real", path);
      break;
    case Kind::DanglingLink: fs::create_symlink("nowhere", path); break;
    case Kind::Folder: fs::create_directory(path); break;
    case Kind::Missing: break;
  }
  return path;
}

const ReadCase kReadCases[] = {
    {"regular", Kind::Regular, true, ""},
    {"fifo", Kind::Fifo, false, "not a regular file"},
    {"device", Kind::Device, false, "not a regular file"},
    {"link to device", Kind::LinkToDevice, false, "not a regular file"},
    {"link to file", Kind::LinkToFile, true, ""},
    {"dangling link", Kind::DanglingLink, false, "cannot be read"},
    {"folder", Kind::Folder, false, "not a regular file"},
    {"missing", Kind::Missing, false, "cannot be read"},
};

// Neither a FIFO (whose open would wait for a writer) nor /dev/zero (which
// never ends) may be read; the test would hang or run out of memory if they were.
TEST(ReadWholeFile, OnlyRegularFilesAreReadOrExist) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    test::TempFolder dir;
    const std::string path = Make(dir, c.kind);
    // Starts non-empty so that a refused read must be seen to clear the buffer.
    std::vector<std::uint8_t> bytes{1};
    std::string error;
    EXPECT_EQ(os::ReadWholeFile(path, bytes, os::kMaxImageFileBytes, &error), c.readable);
    EXPECT_EQ(os::FileExists(path), c.readable);
    if (c.readable) {
      EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    } else {
      EXPECT_TRUE(bytes.empty());
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
  }
}

TEST(ReadWholeFile, CapsTheSize) {
  test::TempFolder dir;
  test::WriteText(dir.File("ten"), "0123456789");
  std::vector<std::uint8_t> bytes;
  // The cap is inclusive: ten bytes pass a cap of 10 and fail a cap of 9.
  EXPECT_TRUE(os::ReadWholeFile(dir.File("ten"), bytes, 10));
  EXPECT_EQ(bytes.size(), 10u);
  std::string error;
  EXPECT_FALSE(os::ReadWholeFile(dir.File("ten"), bytes, 9, &error));
  EXPECT_TRUE(bytes.empty());
  // The real caps, on sparse files that take no disk space.
  struct {
    std::size_t cap;
    const char* text;
  } caps[] = {{os::kMaxSkinXmlBytes, "16 MiB"}, {os::kMaxImageFileBytes, "64 MiB"}};
  for (const auto& c : caps) {
    // One byte over the cap is enough to be refused. The message must name the cap in MiB.
    fs::resize_file(dir.File("ten"), c.cap + 1);
    EXPECT_FALSE(os::ReadWholeFile(dir.File("ten"), bytes, c.cap, &error));
    EXPECT_NE(error.find(c.text), std::string::npos) << error;
  }
}

mode_t ModeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  // Keeps the permission bits with setuid, setgid and sticky, and drops the file type that st_mode
  // also holds.
  return info.st_mode & 07777;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // directory_iterator gives no fixed order, so the names are sorted to compare with a written-out
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// The umask belongs to the whole process, so the fixture sets a known one for each test and puts
// the old one back. With 022 a new file asked for as 0666 comes out as 0644.
class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override { oldMask_ = ::umask(022); }
  void TearDown() override { ::umask(oldMask_); }
  bool Write(const std::string& path, std::string* error = nullptr) {
    return os::WriteFileAtomic(path, std::string_view("new"), error);
  }
  test::TempFolder dir;
  mode_t oldMask_ = 0;
};

TEST_F(AtomicWrite, KeepsTheModeAndGivesNewFilesTheUmask) {
  const struct {
    const char* name;
    mode_t mode;  // 0: the file does not exist before
    mode_t after;
  } cases[] = {
      {"private", 0600, 0600}, {"shared", 0664, 0664}, {"script", 0755, 0755}, {"new", 0, 0644}};
  // The shared case tells a kept mode from a default one: 0664 put through the umask 022 would end
  // as 0644.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    if (c.mode != 0) {
      test::WriteText(path, "old");
      ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    }
    ASSERT_TRUE(Write(path));
    EXPECT_EQ(test::ReadText(path), "new");
    EXPECT_EQ(ModeOf(path), c.after);
  }
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"new", "private", "script", "shared"}))
      << "no temporary file is left";
}

TEST_F(AtomicWrite, KeepsTheOwnerWherePermitted) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to someone else";
  const std::string path = dir.File("theirs");
  test::WriteText(path, "old");
  // Two different ids that are not root's show a lost owner as well as a swapped owner and group.
  ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  ASSERT_TRUE(Write(path));
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
}

TEST_F(AtomicWrite, WritesThroughLinksAndKeepsHardLinks) {
  fs::create_directory(dir.Path() / "elsewhere");
  const std::string real = dir.File("elsewhere/real.xml");
  test::WriteText(real, "old");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  const struct {
    const char* link;
    std::string to;
  } links[] = {{"absolute", real}, {"relative", "elsewhere/real.xml"}, {"chain", "absolute"}};
  // The rows depend on their order: chain points to the link named absolute, which the first round
  // made. Resetting the target to the old text each round proves that this round's write reached
  // it.
  for (const auto& l : links) {
    SCOPED_TRACE(l.link);
    test::WriteText(real, "old");
    fs::create_symlink(l.to, dir.Path() / l.link);
    ASSERT_TRUE(Write(dir.File(l.link)));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / l.link)) << "the link stays a link";
    EXPECT_EQ(test::ReadText(real), "new");
    EXPECT_EQ(ModeOf(real), 0640u);
  }
  EXPECT_EQ(Names(dir.Path() / "elsewhere"), std::vector<std::string>{"real.xml"});

  // A dangling link makes its target.
  fs::create_symlink("elsewhere/made.png", dir.Path() / "dangling");
  ASSERT_TRUE(Write(dir.File("dangling")));
  EXPECT_EQ(test::ReadText(dir.File("elsewhere/made.png")), "new");

  // Hard links: every name sees the new bytes, the inode stays.
  const std::string first = dir.File("first"), second = dir.File("elsewhere/second");
  // Longer than the new text, so that writing into the same inode without cutting the file would
  // leave the old tail.
  test::WriteText(first, "a much longer old text");
  fs::create_hard_link(first, second);
  const auto inodeOf = [](const std::string& path) {
    struct stat info;
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_ino;
  };
  // Renaming a new file over one name would give that name a new inode and leave the other name
  // with the old bytes.
  const auto inode = inodeOf(first);
  ASSERT_TRUE(Write(second));
  EXPECT_EQ(test::ReadText(first), "new");
  EXPECT_EQ(fs::hard_link_count(first), 2u);
  EXPECT_EQ(inodeOf(second), inode);
}

TEST_F(AtomicWrite, PreparedWritesChangeNothingUntilCommitted) {
  // Three kinds of target: an existing file, one with two hard links and, further down, one that
  // does not exist yet.
  const std::string kept = dir.File("kept"), linked = dir.File("linked"), other = dir.File("other");
  test::WriteText(kept, "old");
  ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
  test::WriteText(linked, "old linked");
  fs::create_hard_link(linked, other);
  const std::string fresh = dir.File("fresh");
  const std::vector<std::uint8_t> data = {'n', 'e', 'w'};
  {
    // Prepared, then given up: the targets are as they were and no
    // temporary file is left.
    auto a = os::PreparedWrite::Prepare(kept, data);
    auto b = os::PreparedWrite::Prepare(fresh, data);
    auto c = os::PreparedWrite::Prepare(linked, data);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(test::ReadText(kept), "old");
    EXPECT_EQ(test::ReadText(linked), "old linked");
  }
  // The block's end has destroyed the three uncommitted writes. The name fresh must be absent, so
  // preparing may not leave an empty target behind.
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"kept", "linked", "other"}));

  // Committed: replaced, the mode kept, the hard link kept.
  auto a = os::PreparedWrite::Prepare(kept, data);
  auto b = os::PreparedWrite::Prepare(fresh, data);
  auto c = os::PreparedWrite::Prepare(linked, data);
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(a->Commit() && b->Commit() && c->Commit());
  EXPECT_EQ(test::ReadText(kept), "new");
  EXPECT_EQ(ModeOf(kept), 0640u);
  EXPECT_EQ(test::ReadText(fresh), "new");
  EXPECT_EQ(test::ReadText(other), "new");
  a.reset(), b.reset(), c.reset();  // a committed write leaves its target alone
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"fresh", "kept", "linked", "other"}));

  // Refused at once, as WriteFileAtomic refuses.
  ASSERT_EQ(::chmod(kept.c_str(), 0444), 0);
  std::string error;
  // Refusal comes from Prepare, before anything could be committed. It is expected for root too,
  // whom the kernel lets write a 0444 file, so asking the kernel for permission would not be
  // enough.
  EXPECT_FALSE(os::PreparedWrite::Prepare(kept, data, &error));
  EXPECT_EQ(error, "\"" + kept + "\" is read-only.");
}

TEST_F(AtomicWrite, RefusesWhatItMustNotReplace) {
  fs::create_directory(dir.Path() / "locked");
  // Root may write anywhere it likes; a kernel file system refuses it too.
  const bool root = ::geteuid() == 0;
  const std::string lockedFolder = root ? "/sys/" : dir.Folder() + "locked/";
  if (!root) {
    ASSERT_EQ(::chmod(lockedFolder.c_str(), 0555), 0);
  }
  const std::string readOnly = dir.File("read-only.xml");
  test::WriteText(readOnly, "old");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  fs::create_symlink("read-only.xml", dir.Path() / "link-to-read-only");
  const std::string fifo = dir.File("fifo.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(dir.Path() / "folder.png");
  // Each link points to the other, so resolving them never reaches a file.
  fs::create_symlink("loop-b", dir.Path() / "loop-a");
  fs::create_symlink("loop-a", dir.Path() / "loop-b");

  const struct {
    const char* name;
    std::string path;
    const char* errorPart;
  } cases[] = {
      {"read-only file", readOnly, "is read-only"},
      {"link to a read-only file", dir.File("link-to-read-only"), "is read-only"},
      {"fifo", fifo, "not a regular file"},
      {"folder", dir.File("folder.png"), "not a regular file"},
      {"link loop", dir.File("loop-a"), "cannot be followed"},
      {"unwritable folder", lockedFolder + "shot.png", "is not writable (Permission denied)."},
      {"missing folder", dir.File("gone/shot.png"), "does not exist"},
      {"folder under a file", readOnly + "/shot.png", "does not exist"},
      // /proc is there but refuses new files with ENOENT.
      {"folder without new files", "/proc/shot.png",
       "No file can be created in the folder \"/proc/\" (No such file or directory)."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(Write(c.path, &error));
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
  }
  EXPECT_EQ(test::ReadText(readOnly), "old");
  EXPECT_EQ(ModeOf(readOnly), 0444u);
  EXPECT_TRUE(fs::is_fifo(fifo));
  if (!root) ::chmod(lockedFolder.c_str(), 0755);
}

TEST_F(AtomicWrite, LongNamesAndStaleTemporaryFiles) {
  // A name at the file system's limit still leaves room for the temporary one.
  const std::string longName = dir.File(std::string(255, 'n'));
  test::WriteText(longName, "old");
  ASSERT_TRUE(Write(longName));
  EXPECT_EQ(test::ReadText(longName), "new");

  // What a write killed before its rename leaves behind goes on the next
  // write to the folder; a fresh one, one whose lock a live write holds, and
  // names that are not ours stay.
  const struct {
    const char* name;
    bool old;
    bool locked;
    bool removed;
  } temps[] = {{".tavrel-abcd1234.tmp", true, false, true},
               {"skin.xml.tavrel-123456.tmp", true, false, true},
               {".tavrel-fresh123.tmp", false, false, false},
               {".tavrel-inuse123.tmp", true, true, false},
               {".tavrel-short.tmp", true, false, false},
               {"mine.tmp", true, false, false}};
  std::vector<int> held;
  for (const auto& t : temps) {
    test::WriteText(dir.File(t.name), "left");
    if (t.old) {
      const timeval past[2] = {{1000000000, 0}, {1000000000, 0}};
      ASSERT_EQ(::utimes(dir.File(t.name).c_str(), past), 0);
    }
    if (t.locked) {
      held.push_back(::open(dir.File(t.name).c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
    }
  }
  ASSERT_TRUE(Write(dir.File("skin.xml")));
  for (const auto& t : temps) EXPECT_EQ(fs::exists(dir.File(t.name)), !t.removed) << t.name;
  // Once its writer is gone, the locked one goes too.
  for (int fd : held) ::close(fd);
  EXPECT_EQ(os::RemoveStaleTempFiles(dir.Folder()), 1);
  EXPECT_FALSE(fs::exists(dir.File(".tavrel-inuse123.tmp")));
}

}  // namespace
