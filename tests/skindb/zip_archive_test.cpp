// Skin archives: the round trip, the Tools-menu command, and hostile
// archives that must not write outside their folder.
#include "skindb/zip_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <functional>

#include "platform/headless/headless_ui.h"
#include "skin_fixture.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// One archive member for MakeZip. A name that ends in '/' becomes a folder entry and its data is
// dropped; the name must not be empty, because MakeZip looks at its last character.
struct Entry {
  std::string name, data;
  std::uint32_t unixMode = 0;  // 0: no Unix attributes
};

// Writes an archive with libzip.
void MakeZip(const std::string& path, const std::vector<Entry>& entries) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const auto& e : entries) {
    // The source borrows the bytes (last argument 0) and libzip reads them as late as zip_close,
    // so the entries have to live until this function ends.
    zip_source_t* s = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    const zip_int64_t i = e.name.back() == '/' ? zip_dir_add(z, e.name.c_str(), 0)
                                               : zip_file_add(z, e.name.c_str(), s, 0);
    // zip_file_add takes over the source when it succeeds, but zip_dir_add is not given it, so a
    // folder entry's unused source is released here.
    if (e.name.back() == '/') zip_source_free(s);
    ASSERT_GE(i, 0) << e.name;
    // The Unix mode belongs in the upper 16 bits of the external attributes: S_IFLNK | 0777 is
    // 0xA1FF and is stored as 0xA1FF0000.
    if (e.unixMode)
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                       e.unixMode << 16);
  }
  ASSERT_EQ(zip_close(z), 0);
}

// Byte surgery on a written archive.
void Patch(const std::string& path, const std::function<void(std::vector<std::uint8_t>&)>& edit) {
  auto bytes = test::ReadBytes(path);
  edit(bytes);
  test::WriteBytes(path, bytes);
}
// Overwrites matches in place, so no offset in the archive moves; `to` must be as long as `from`.
// The scan covers raw bytes, so a file's name changes in its local and its central header alike.
void ReplaceAll(std::vector<std::uint8_t>& b, const std::string& from, const std::string& to) {
  for (std::size_t i = 0; i + from.size() <= b.size(); ++i)
    if (std::equal(from.begin(), from.end(), b.begin() + static_cast<long>(i)))
      std::copy(to.begin(), to.end(), b.begin() + static_cast<long>(i));
}
// Every local (PK\3\4) and central (PK\1\2) header.
void ForEachHeader(std::vector<std::uint8_t>& b, const std::function<void(std::size_t, bool)>& f) {
  // Headers are found by their signature, not by walking the directory. The callback gets the
  // offset of the signature, to which the cases below add their field offsets.
  for (std::size_t i = 0; i + 4 <= b.size(); ++i) {
    if (b[i] == 'P' && b[i + 1] == 'K' && b[i + 2] == 3 && b[i + 3] == 4) f(i, true);
    if (b[i] == 'P' && b[i + 1] == 'K' && b[i + 2] == 1 && b[i + 3] == 2) f(i, false);
  }
}

std::vector<std::string> FilesUnder(const fs::path& root) {
  std::vector<std::string> names;
  for (auto& e : fs::recursive_directory_iterator(root))
    names.push_back(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
  // Directory iteration has no fixed order; HostileCase::files is written in sorted order to
  // match.
  std::sort(names.begin(), names.end());
  return names;
}

// One row: the entries are written, `patch` edits the finished file if it is set, and the result
// is unpacked into a folder of its own.
struct HostileCase {
  const char* name;
  std::vector<Entry> entries;
  std::function<void(std::vector<std::uint8_t>&)> patch;
  bool read;                       // UnpackArchive's answer
  std::vector<std::string> files;  // what the destination holds afterwards
};

// Empty files f0, f1 and so on. For 10001 the names run to f10000 and all differ, so repeated
// names cannot be what gets the archive refused.
std::vector<Entry> ManyEntries(int count) {
  std::vector<Entry> entries;
  for (int i = 0; i < count; ++i) entries.push_back({"f" + std::to_string(i), ""});
  return entries;
}

TEST(UnpackArchive, HostileArchivesStayInsideTheirFolder) {
  // The file type sits in the mode's upper bits. A link entry's data is its target, hence
  // "/etc/passwd" as the content of "link" below.
  const std::uint32_t link = S_IFLNK | 0777, fifo = S_IFIFO | 0644;
  // `read` true with fewer files than entries means that the offending entries are skipped and the
  // rest is kept; false means that the archive is refused as a whole. In the link case "link" is
  // skipped, so link/x.txt lands in a real folder of that name.
  const HostileCase cases[] = {
      {"zip-slip", {{"../evil.txt", "x"}, {"ok.txt", "ok"}}, nullptr, true, {"ok.txt"}},
      {"deep zip-slip",
       {{"a/../../evil.txt", "x"}, {"a/b.txt", "b"}},
       nullptr,
       true,
       {"a/", "a/b.txt"}},
      {"backslash slip", {{"..\\evil.txt", "x"}}, nullptr, true, {}},
      {"absolute", {{"/tmp/tavrel-evil.txt", "x"}, {"ok.txt", "ok"}}, nullptr, true, {"ok.txt"}},
      {"symbolic link",
       {{"link", "/etc/passwd", link}, {"link/x.txt", "x"}},
       nullptr,
       true,
       {"link/", "link/x.txt"}},
      {"fifo", {{"pipe", "", fifo}}, nullptr, true, {}},
      // libzip refuses an archive that names one file twice: nothing is extracted.
      {"duplicate names",
       {{"a.txt", "first"}, {"b.txt", "other"}},
       [](auto& b) { ReplaceAll(b, "b.txt", "a.txt"); },
       false,
       {}},
      {"file named like a folder",
       {{"skin.xml", "file"}, {"skin.xml/inner.txt", "x"}},
       nullptr,
       true,
       {"skin.xml"}},
      {"folder entry and file of one name", {{"d/", ""}, {"d", "file"}}, nullptr, true, {"d/"}},
      // Declared sizes far beyond the bound: rejected before anything is written.
      {"declared bomb",
       {{"bomb.bin", std::string(1000, '\0')}, {"ok.txt", "ok"}},
       [](auto& b) {
         ForEachHeader(b, [&](std::size_t at, bool local) {
           // The uncompressed size, little-endian. 1000 is stored as E8 03 00 00; setting the
           // upper two bytes to 00 F0 declares 0xF00003E8, or 4026532840 bytes. ok.txt has a size
           // of 2 and does not match.
           const std::size_t field = at + (local ? 22 : 24);
           if (b[field] == 0xE8 && b[field + 1] == 0x03) b[field + 2] = 0x00, b[field + 3] = 0xF0;
         });
       },
       false,
       {}},
      {"encrypted",
       {{"a.txt", "secret"}, {"b.txt", "more"}},
       [](auto& b) {
         // Bit 0 of the general purpose flags marks an entry as encrypted; the flags sit at offset
         // 6 in a local header and 8 in a central one. The data itself stays plain.
         ForEachHeader(b, [&](std::size_t at, bool local) { b[at + (local ? 6 : 8)] |= 1; });
       },
       false,
       {}},
      {"corrupt second entry",
       {{"a.txt", std::string(5000, 'a')}, {"b.txt", std::string(5000, 'b')}},
       [](auto& b) {
         std::size_t second = 0;
         int seen = 0;
         ForEachHeader(b, [&](std::size_t at, bool local) {
           if (local && ++seen == 2) second = at;
         });
         // The 30 fixed header bytes and the five of "b.txt" end at offset 35, so the flipped
         // bytes 40 to 49 lie beyond the name. The first entry is intact, yet it must not be left
         // behind either.
         for (std::size_t i = second + 40; i < second + 50; ++i) b[i] ^= 0x5A;
       },
       false,
       {}},
      {"not a zip", {}, [](auto& b) { b.assign(100, 'z'); }, false, {}},
      {"too many entries", ManyEntries(10001), nullptr, false, {}},
  };
  test::TempFolder temp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own folder around the destination, so "../evil.txt" seen from `out` would
    // land in `box` and show up in the listing below.
    const fs::path box = temp.Path() / c.name;
    fs::create_directories(box);
    const std::string zip = (box / "in.zip").string();
    MakeZip(zip, c.entries);
    if (c.patch) Patch(zip, c.patch);
    const fs::path dest = box / "out";
    std::string error;
    EXPECT_EQ(skindb::UnpackArchive(zip, dest.string(), &error), c.read) << error;
    if (!c.read) {
      EXPECT_FALSE(error.empty());
    }
    // Nothing beside the archive and its folder, nothing in the folder but the safe files.
    std::vector<std::string> outside;
    for (auto& e : fs::directory_iterator(box)) outside.push_back(e.path().filename().string());
    std::sort(outside.begin(), outside.end());
    if (c.read)
      EXPECT_EQ(outside, (std::vector<std::string>{"in.zip", "out"}));
    else
      EXPECT_EQ(outside, (std::vector<std::string>{"in.zip"}));
    // A refused archive leaves no destination, and the iterator in FilesUnder throws on a missing
    // folder.
    if (fs::exists(dest)) {
      EXPECT_EQ(FilesUnder(dest), c.files);
    }
  }
  // Both places lie outside `box`, where the listings above cannot see them.
  EXPECT_FALSE(fs::exists("/tmp/tavrel-evil.txt"));
  EXPECT_FALSE(fs::exists(temp.Path() / "evil.txt"));
}

// A hand-made ZIP64 archive of one deflated entry that declares 10 GB.
std::vector<std::uint8_t> Zip64Bomb() {
  // The local header, name, extra field and data take 30 + 8 + 20 + 2 = 60 bytes, the central
  // entry 46 + 8 + 20 = 74 and the end record 22, so the whole archive is 156 bytes long.
  std::vector<std::uint8_t> b;
  auto u16 = [&](std::uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  auto u64 = [&](std::uint64_t v) { u32(static_cast<std::uint32_t>(v)), u32(v >> 32); };
  const std::string name = "bomb.bin";
  const std::uint8_t deflated[] = {0x03, 0x00};  // an empty final deflate block
  const std::uint64_t declared = 10ull << 30;
  u32(0x04034b50), u16(45), u16(0), u16(8), u16(0), u16(0x21), u32(0);
  // 0xFFFFFFFF in both size fields sends the reader to the ZIP64 extra field, 20 bytes long: an id
  // and a length of two bytes each, then the uncompressed and the compressed size at eight bytes
  // each.
  u32(0xFFFFFFFF), u32(0xFFFFFFFF), u16(name.size()), u16(20);
  b.insert(b.end(), name.begin(), name.end());
  u16(1), u16(16), u64(declared), u64(sizeof deflated);
  b.insert(b.end(), std::begin(deflated), std::end(deflated));
  const std::size_t central = b.size();
  u32(0x02014b50), u16(45), u16(45), u16(0), u16(8), u16(0), u16(0x21), u32(0);
  u32(0xFFFFFFFF), u32(0xFFFFFFFF), u16(name.size()), u16(20), u16(0), u16(0), u16(0), u32(0),
      u32(0);
  b.insert(b.end(), name.begin(), name.end());
  u16(1), u16(16), u64(declared), u64(sizeof deflated);
  const std::size_t centralSize = b.size() - central;
  // The entry count, size and offset are small, so the plain end record is enough without its
  // ZIP64 form.
  u32(0x06054b50), u16(0), u16(0), u16(1), u16(1), u32(static_cast<std::uint32_t>(centralSize));
  u32(static_cast<std::uint32_t>(central)), u16(0);
  return b;
}

// The entry really inflates to nothing, so counting the bytes as they come out would not reach the
// bound; the declared size alone has to.
TEST(UnpackArchive, TenGigabytesDeclaredAreRefusedBeforeAnythingIsWritten) {
  test::TempFolder temp;
  test::WriteBytes(temp.File("bomb.zip"), Zip64Bomb());
  std::string error;
  EXPECT_FALSE(skindb::UnpackArchive(temp.File("bomb.zip"), temp.File("out"), &error));
  EXPECT_NE(error.find("256 MiB"), std::string::npos)
      << error;  // the size bound, not a parse error
  EXPECT_FALSE(fs::exists(temp.File("out")));
}

TEST(UnpackArchive, LinksAlreadyInTheFolderAreNotFollowed) {
  test::TempFolder temp;
  const std::string zip = temp.File("links.zip");
  MakeZip(zip, {{"a.txt", "first"}, {"c.txt", "through the link"}, {"sub/d.txt", "d"}});
  const fs::path dest = temp.Path() / "out";
  fs::create_directories(dest);
  // A link planted in the destination must not be written through.
  test::WriteText(temp.File("target.txt"), "untouched");
  // Following this link would overwrite target.txt; following `sub` would put d.txt into
  // `elsewhere`.
  fs::create_symlink(temp.Path() / "target.txt", dest / "c.txt");
  fs::create_directories(temp.Path() / "elsewhere");
  fs::create_directory_symlink(temp.Path() / "elsewhere", dest / "sub");
  EXPECT_TRUE(skindb::UnpackArchive(zip, dest.string()));
  EXPECT_EQ(test::ReadText((dest / "a.txt").string()), "first");
  EXPECT_EQ(test::ReadText(temp.File("target.txt")), "untouched");
  EXPECT_TRUE(fs::is_empty(temp.Path() / "elsewhere"));

  // A destination that is itself a link is refused as a whole: to a folder,
  // to a file, dangling.
  fs::create_directories(temp.Path() / "target_folder");
  struct {
    const char* name;
    fs::path to;
  } links[] = {{"to_folder", temp.Path() / "target_folder"},
               {"to_file", temp.Path() / "target.txt"},
               {"dangling", temp.Path() / "nowhere"}};
  for (const auto& link : links) {
    SCOPED_TRACE(link.name);
    fs::create_symlink(link.to, temp.Path() / link.name);
    std::string why;
    EXPECT_FALSE(skindb::UnpackArchive(zip, temp.File(link.name), &why));
    EXPECT_NE(why.find(": is a link"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_symlink(temp.Path() / link.name));
  }
  EXPECT_TRUE(fs::is_empty(temp.Path() / "target_folder"));
  // Writing through the dangling link would create its target, so `nowhere` must still be missing.
  EXPECT_FALSE(fs::exists(temp.Path() / "nowhere"));
  EXPECT_EQ(test::ReadText(temp.File("target.txt")), "untouched");
}

TEST(SkinArchive, RoundTripsByteForByteAtTheTopLevel) {
  test::TempFolder temp;
  const fs::path skinFolder = temp.Path() / "my skin";  // a blank in the path
  test::WriteSampleSkin(skinFolder, "Round & Trip");
  const std::string zip = temp.File("out.zip");
  std::string error;
  ASSERT_TRUE(skindb::WriteSkinArchive((skinFolder / "skin.xml").string(), zip, &error)) << error;

  int err = 0;
  zip_t* z = zip_open(zip.c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(z, nullptr);
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
    names.push_back(zip_get_name(z, i, 0));
  // zip_get_name returns memory that the archive owns, so the names were copied into strings
  // before this call. zip_discard closes the archive without writing it.
  zip_discard(z);
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected(std::begin(test::kSkinFiles), std::end(test::kSkinFiles));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);

  const fs::path dest = temp.Path() / "unpacked";
  ASSERT_TRUE(skindb::UnpackArchive(zip, dest.string(), &error)) << error;
  for (const char* f : test::kSkinFiles)
    EXPECT_EQ(test::ReadBytes((dest / f).string()), test::ReadBytes((skinFolder / f).string()))
        << f;

  // A missing bitmap: no archive.
  fs::remove(skinFolder / "scrollbar.bmp");
  EXPECT_FALSE(
      skindb::WriteSkinArchive((skinFolder / "skin.xml").string(), temp.File("b.zip"), &error));
  EXPECT_FALSE(fs::exists(temp.File("b.zip")));
}

TEST(SkinArchive, CreateSkinArchiveNamesTheTargetAndLeavesNothingBehind) {
  test::TempFolder temp;
  test::WriteSampleSkin(temp.Path() / "skin", "Menu Skin");
  const fs::path work = temp.Path() / "work";
  fs::create_directories(work);
  // The working folder belongs to the whole process. It is moved to an empty folder to reveal
  // stray files, and put back before the first ASSERT, which could leave the test early.
  const fs::path before = fs::current_path();
  fs::current_path(work);
  ui::ScopedHeadlessBackend backend;
  state::SetAppStateDefaults();
  state::App().SkinXmlPath = (temp.Path() / "skin" / "skin.xml").string();
  test::WriteText(temp.File("old.zip"), "an older file");
  // One answer for each call below: "plain" gets ".zip" added, "UPPER.ZIP" already has the
  // extension in another case, old.zip exists, and the empty answer stands for a cancelled
  // requester.
  backend->ScriptRequesters({temp.File("plain"), temp.File("UPPER.ZIP"), temp.File("old.zip"), ""});
  for (int i = 0; i < 4; ++i) skindb::CreateSkinArchive();
  fs::current_path(before);

  const auto requesters = backend->Requesters();
  ASSERT_EQ(requesters.size(), 4u);
  EXPECT_EQ(requesters[0].title, "Create Zip-Archive from current Skin");
  EXPECT_TRUE(fs::is_regular_file(temp.File("plain.zip")));
  EXPECT_TRUE(fs::is_regular_file(temp.File("UPPER.ZIP")));
  EXPECT_FALSE(fs::exists(temp.File("UPPER.ZIP.zip")));
  EXPECT_NE(test::ReadText(temp.File("old.zip")), "an older file");  // replaced
  EXPECT_TRUE(fs::is_empty(work));  // nothing in the working folder
  EXPECT_TRUE(skindb::UnpackArchive(temp.File("old.zip"), temp.File("check")));
  EXPECT_TRUE(fs::is_regular_file(temp.File("check/skin.xml")));
}

TEST(SkinArchive, CreateSkinArchiveSaysWhyNothingWasWrittenAndWhereItWrote) {
  test::TempFolder temp;
  const fs::path folder = temp.Path() / "skin";
  const std::string xmlPath = (folder / "skin.xml").string();
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* reason;  // found in the message's second part
  } cases[] = {
      {"a bitmap outside the folder",
       [&] {
         // The bitmap is moved and skin.xml follows it, so the file does exist and its place is
         // the reason for the refusal. The 10 is the length of "top_bg.bmp".
         fs::rename(folder / "top_bg.bmp", temp.Path() / "top.png");
         std::string xml = test::ReadText(xmlPath);
         xml.replace(xml.find("top_bg.bmp"), 10, "../top.png");
         test::WriteText(xmlPath, xml);
       },
       "\"../top.png\" lies outside the skin folder"},
      {"a missing bitmap", [&] { fs::remove(folder / "scrollbar.bmp"); }, "scrollbar.bmp"},
      {"a bitmap that is a folder",
       [&] {
         // The path still exists afterwards, so a bare existence check would accept it.
         fs::remove(folder / "icons_menu.bmp");
         fs::create_directory(folder / "icons_menu.bmp");
       },
       "icons_menu.bmp"},
      {"a target folder that does not exist", [] {}, "missing"},
  };
  ui::ScopedHeadlessBackend backend;
  state::SetAppStateDefaults();
  state::App().SkinXmlPath = xmlPath;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case may damage the skin, so it is rebuilt first. On the first pass the folder is not
    // there yet and remove_all does nothing.
    fs::remove_all(folder);
    test::WriteSampleSkin(folder, "Menu Skin");
    c.spoil();
    // "missing" does double duty: it selects a target in a folder that is not there, and it is the
    // text looked for in the message.
    const std::string target =
        std::string(c.reason) == "missing" ? temp.File("missing/out.zip") : temp.File("out.zip");
    backend->ClearShown();
    backend->ScriptRequesters({target});
    skindb::CreateSkinArchive();
    EXPECT_FALSE(fs::exists(target));
    const auto shown = backend->Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_EQ(shown[0].text.rfind("The Zip-Archive could not be created.\r\n\r\n", 0), 0u);
    EXPECT_NE(shown[0].text.find(c.reason), std::string::npos) << shown[0].text;
  }
  // A written archive says where it is.
  fs::remove_all(folder);
  test::WriteSampleSkin(folder, "Menu Skin");
  backend->ClearShown();
  backend->ScriptRequesters({temp.File("good")});
  skindb::CreateSkinArchive();
  // Success shows no message; the status bar's two parts carry a label and the final path, with
  // ".zip" added to "good".
  EXPECT_TRUE(backend->Shown().empty());
  EXPECT_TRUE(fs::is_regular_file(temp.File("good.zip")));
  EXPECT_EQ(backend->StatusText(ids::kStatusBar, 0), "Zip-Archive saved:");
  EXPECT_EQ(backend->StatusText(ids::kStatusBar, 1), temp.File("good.zip"));
}

}  // namespace
