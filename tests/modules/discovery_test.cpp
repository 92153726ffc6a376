/*
 * Checks how module libraries are picked out of a folder, described and opened, from the file name
 * rule down to the raw library loader. Most tests fill a temporary folder with example libraries,
 * links and special files, run FindModules on it once and compare the returned entries with what
 * was placed there. The texts in an entry come from loading the library, so an empty name next to
 * a file name shows that the library gave none or was not loaded. No module is activated here.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "modules/module_fixture.h"
#include "modules/module_library.h"
#include "modules/module_list.h"
#include "os/dynamic_library.h"

namespace {

using moduletest::Example;
using moduletest::Place;
using moduletest::TestModule;

// The prefix must match in case but the suffix need not: "pi_x.SO" counts and "PI_pointer.so" does
// not. The suffix has to end the name, which rules out "pi_x.so.1", while nothing is required
// between the two, so "pi_.so" counts.
TEST(ModuleNames, PrefixAndSuffix) {
  struct Case {
    const char* name;
    bool module, automatic;
  } cases[] = {
      {"pi_pointer.so", true, false},  {"pia_captions.so", true, true},
      {"PI_pointer.so", false, false}, {"Pia_x.so", false, false},
      {"pi_x.SO", true, false},        {"pi_x.so.1", false, false},
      {"pi_x.dll", false, false},      {"pix.so", false, false},
      {"p_x.so", false, false},        {"pi_.so", true, false},
      {"pia.so", false, false},        {"xpi_x.so", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(modules::IsModuleFileName(c.name), c.module) << c.name;
    // The automatic column matters only for names that are modules; the false in the other rows is
    // filler and is not checked.
    if (c.module) {
      EXPECT_EQ(modules::IsAutoActivatedName(c.name), c.automatic) << c.name;
    }
  }
}

TEST(Discovery, OrderTextsAndWhatIsNotAModule) {
  test::TempFolder folder;
  Place(folder, Example("pi_pointer.so"), "pi_b_pointer.so");
  Place(folder, Example("pia_captions.so"), "pia_a_captions.so");
  Place(folder, Example("pi_pointer.so"), "PI_upper.so");
  Place(folder, Example("pi_pointer.so"), "pi_pointer.txt");
  Place(folder, Example("pi_wrong_version.so"), "pi_c_wrong.so");
  Place(folder, Example("pi_minimal.so"), "pi_d_minimal.so");
  test::WriteText(folder.File("pi_e_garbage.so"), "not a library");
  std::filesystem::create_directory(folder.File("pi_f_folder.so"));
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so a scan that
  // opened it would hang.
  ASSERT_EQ(mkfifo(folder.File("pi_g_fifo.so").c_str(), 0600), 0);
  // A link to a library inside the folder counts as the library.
  std::filesystem::create_directory(folder.File("lib"));
  // The target lacks the pi_ prefix, so it is the link's own name that gets it listed.
  Place(folder, Example("pi_top_only.so"), "lib/top_only.so");
  std::filesystem::create_symlink(folder.File("lib/top_only.so"), folder.File("pi_h_link.so"));

  const auto list = modules::FindModules(folder.Folder());
  std::vector<std::string> files;
  for (const auto& e : list) files.push_back(e.fileName);
  // In byte order '_' (0x5F) comes before 'a' (0x61), so the pi_ names precede pia_a_captions.so.
  // The garbage file stays because its name fits and it is a regular file; the folder and the FIFO
  // have fitting names but are left out.
  EXPECT_EQ(files,
            (std::vector<std::string>{"pi_b_pointer.so", "pi_c_wrong.so", "pi_d_minimal.so",
                                      "pi_e_garbage.so", "pi_h_link.so", "pia_a_captions.so"}));
  // Numbers start at 1 in list order. For a link the path is that of the link, not of its target.
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(list[i].path, folder.File(list[i].fileName));
  }
  EXPECT_EQ(list[0].name, "Pointer Demo");
  EXPECT_EQ(list[0].version, "1.0");
  EXPECT_EQ(list[0].author, "Tavrel SDK");
  // The wrong interface version and a file that is no library: empty texts.
  for (int i : {1, 3}) EXPECT_EQ(list[i].name + list[i].version + list[i].author, "") << files[i];
  EXPECT_EQ(list[2].name, "Minimal");
  EXPECT_EQ(list[2].version, "");
  EXPECT_EQ(list[4].name, "Top Only");
  EXPECT_EQ(list[5].name, "Captions Demo");
}

TEST(Discovery, EmptyOrMissingFolder) {
  test::TempFolder folder;
  EXPECT_TRUE(modules::FindModules(folder.Folder()).empty());
  EXPECT_TRUE(modules::FindModules(folder.File("missing/")).empty());
  // An unknown program folder is not the working folder.
  const std::filesystem::path before = std::filesystem::current_path();
  Place(folder, Example("pia_captions.so"), "pia_here.so");
  std::filesystem::current_path(folder.Path());
  // The working folder now holds a pia_ library, so treating "" as a relative path would return
  // one entry. This is an EXPECT so that the working folder, shared by the whole process, is
  // restored even after a failure.
  EXPECT_TRUE(modules::FindModules("").empty());
  std::filesystem::current_path(before);
}

// Libraries that are listed but never loaded (their texts stay empty), each
// with its reason; links that stay inside the folder are fine.
TEST(Discovery, UnsafeLibrariesAreRefusedWithAReason) {
  namespace fs = std::filesystem;
  test::TempFolder folder, outside;
  fs::create_directory(folder.File("sub"));
  Place(folder, Example("pi_pointer.so"), "sub/pointer.so");
  Place(outside, Example("pi_pointer.so"), "pointer.so");
  // The names run from pi_a to pi_f so that the sorted list lines up with this array; a new case
  // must keep that order.
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* refused;  // "" when it loads
  } cases[] = {
      {"pi_a_writable.so",
       [](const std::string& p) {
         fs::copy_file(Example("pi_pointer.so"), p);
         EXPECT_EQ(::chmod(p.c_str(), 0666), 0);
       },
       "is writable by every user"},
      {"pi_b_link_out.so",
       [&](const std::string& p) { fs::create_symlink(outside.File("pointer.so"), p); },
       "its link leads out of the program's folder"},
      {"pi_c_relative_out.so",
       [&](const std::string& p) {
         // A relative link is resolved from the folder that holds it, hence folder.Path() as the
         // base.
         fs::create_symlink(fs::relative(outside.File("pointer.so"), folder.Path()), p);
       },
       "its link leads out of the program's folder"},
      {"pi_d_to_writable.so",
       [&](const std::string& p) {
         Place(folder, Example("pi_pointer.so"), "sub/writable.so");
         // Mode 0646 adds write permission for others but not for the group. The link stays inside
         // the folder, so only the mode of its target can cause the refusal.
         EXPECT_EQ(::chmod(folder.File("sub/writable.so").c_str(), 0646), 0);
         fs::create_symlink(folder.File("sub/writable.so"), p);
       },
       "is writable by every user"},
      {"pi_e_link_in.so", [&](const std::string& p) { fs::create_symlink("sub/pointer.so", p); },
       ""},
      {"pi_f_plain.so", [](const std::string& p) { fs::copy_file(Example("pi_pointer.so"), p); },
       ""},
  };
  for (const Case& c : cases) c.make(folder.File(c.name));
  const auto list = modules::FindModules(folder.Folder());
  ASSERT_EQ(list.size(), std::size(cases));
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(list[i].fileName, cases[i].name);
    if (*cases[i].refused) {
      EXPECT_NE(list[i].refused.find(cases[i].refused), std::string::npos) << list[i].refused;
      EXPECT_EQ(list[i].name, "") << "a refused library was loaded";
    } else {
      EXPECT_EQ(list[i].refused, "");
      EXPECT_EQ(list[i].name, "Pointer Demo");
    }
  }
  // Opening one directly refuses the same files, and never blocks on a FIFO.
  ASSERT_EQ(mkfifo(folder.File("pi_fifo.so").c_str(), 0600), 0);
  for (const char* name : {"pi_fifo.so", "pi_a_writable.so"}) {
    // Declared inside the loop so that a reason left by the first file cannot pass for the second.
    std::string why;
    EXPECT_EQ(modules::ModuleLibrary::Open(folder.File(name), &why), nullptr) << name;
    EXPECT_NE(why, "") << name;
  }
}

TEST(Discovery, TheDiscoveryTableCarriesTheHostVersion) {
  test::TempFolder folder;
  Place(folder, TestModule("pi_test_recorder.so"), "pi_recorder.so");
  const auto list = modules::FindModules(folder.Folder());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Recorder");
  EXPECT_EQ(list[0].version, "1.7");  // the module reported the table's hostVersion
}

TEST(Discovery, OddTextsAreBoundedAndReadable) {
  test::TempFolder folder;
  Place(folder, TestModule("pi_test_odd.so"), "pi_odd.so");
  const auto list = modules::FindModules(folder.Folder());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, std::string(modules::kMaxModuleText, 'N'));
  EXPECT_EQ(list[0].version, "");
  // The bytes EF BF BD are U+FFFD, the replacement character, in UTF-8. The control character 0x01
  // comes through unchanged, so a text may still hold unprintable characters.
  EXPECT_EQ(list[0].author, "\xEF\xBF\xBDx\xEF\xBF\xBD\x01");
}

TEST(DynamicLibrary, OnlyAbsolutePaths) {
  std::string error;
  // The system loader looks up a bare name in its own search path, so it could find a different
  // file of that name.
  EXPECT_EQ(os::DynamicLibrary::Open("pi_pointer.so", &error), nullptr);
  EXPECT_NE(error.find("absolute"), std::string::npos);
  EXPECT_EQ(os::DynamicLibrary::Open("", &error), nullptr);
  auto library = os::DynamicLibrary::Open(Example("pi_pointer.so"), &error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_NE(library->Symbol("DrawTopScreen"), nullptr);
  EXPECT_EQ(library->Symbol("drawtopscreen"), nullptr);  // exact names only
  EXPECT_EQ(library->Symbol("Fill"), nullptr);           // not exported
}

}  // namespace
