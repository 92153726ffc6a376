/*
 * Checks that font lookups kept on disk come back only while they still hold: the request, the
 * stamp and the font file must be as they were when the answer was stored. Most checks store an
 * answer through one FontMatchCache and ask another built on the same path, so the answer has to
 * travel through the file and not just through memory. The last two tests cover FontconfigStamp
 * and the default path, which depend on environment variables; these are changed through
 * ScopedEnvironment.
 */
#include "font/font_match_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/test_support.h"

namespace font {
namespace {

// The two keys differ in weight and in size, so a miss on one after storing the other does not
// tell which field was compared.
const FaceRequestKey kArial{"Arial", false, 12};
const FaceRequestKey kArialBold{"Arial", true, 15};

// A cache file and a stand-in font file (the cache only looks at the font
// file's stamp, never inside it).
struct CacheFixture {
  test::TempFolder folder;
  std::string file = folder.File("cache/tavrel/font-matches");
  std::string font = folder.File("Face.ttf");
  // Members are initialised in the order they are declared, so font has to stay above this line
  // and folder above both. Index 2 and true are used because a field lost on the way through the
  // file would hardly come back as these values.
  FaceLocation location{font, 2, true};
  // The font file has to exist before any Remember, which refuses a location whose file is
  // missing.
  CacheFixture() { test::WriteText(font, "not really a font"); }
};

TEST(FontMatchCache, RemembersAnswersForTheSameStampAndRequestOnly) {
  CacheFixture f;
  {
    FontMatchCache cache(f.file, "stamp-a");
    EXPECT_FALSE(cache.Find(kArial));
    ASSERT_TRUE(cache.Remember(kArial, f.location));
    EXPECT_EQ(cache.Find(kArial), f.location);  // this process sees it at once
  }
  // The folders on the way are made private to the user.
  struct stat info;
  ASSERT_EQ(::stat(std::filesystem::path(f.file).parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // The first cache is gone by now, so this hit can only come from the file.
  FontMatchCache next(f.file, "stamp-a");
  EXPECT_EQ(next.Find(kArial), f.location);
  EXPECT_FALSE(next.Find(kArialBold));
  // Same family and weight, one size up: the nearest miss. The next line changes only the family.
  EXPECT_FALSE(next.Find({"Arial", false, 13}));
  EXPECT_FALSE(next.Find({"Helvetica", false, 12}));

  // Another stamp: fonts or their configuration changed since.
  EXPECT_FALSE(FontMatchCache(f.file, "stamp-b").Find(kArial));
  // An empty stamp or file keeps nothing.
  FontMatchCache unstamped(f.file, "");
  EXPECT_FALSE(unstamped.Find(kArial));
  EXPECT_FALSE(unstamped.Remember(kArialBold, f.location));
  EXPECT_FALSE(FontMatchCache("", "stamp-a").Remember(kArial, f.location));
}

TEST(FontMatchCache, AnswersAccumulateAndAStampChangeStartsAfresh) {
  CacheFixture f;
  ASSERT_TRUE(FontMatchCache(f.file, "one").Remember(kArial, f.location));
  // This second object has to carry over the entry the first one wrote. If it saved only its own,
  // the lookup of kArial below would miss.
  ASSERT_TRUE(FontMatchCache(f.file, "one").Remember(kArialBold, {f.font, 0, false}));
  FontMatchCache both(f.file, "one");
  EXPECT_EQ(both.Find(kArial), f.location);
  EXPECT_EQ(both.Find(kArialBold), (FaceLocation{f.font, 0, false}));

  // Stores a different location from the one kept for kArialBold under "one", so the hit below
  // cannot be the old answer.
  ASSERT_TRUE(FontMatchCache(f.file, "two").Remember(kArialBold, f.location));
  FontMatchCache after(f.file, "two");
  EXPECT_FALSE(after.Find(kArial));  // made under the old stamp
  EXPECT_EQ(after.Find(kArialBold), f.location);
}

TEST(FontMatchCache, ForgetsAnAnswerWhoseFontFileChangedOrWent) {
  CacheFixture f;
  ASSERT_TRUE(FontMatchCache(f.file, "s").Remember(kArial, f.location));
  // This text is 33 bytes long and the fixture's is 17, so the file differs in size even if both
  // writes get the same modification time.
  test::WriteText(f.font, "a different font, of another size");
  EXPECT_FALSE(FontMatchCache(f.file, "s").Find(kArial));

  // The answer is stored again for the changed file; without this, the miss after the removal
  // would prove nothing new.
  ASSERT_TRUE(FontMatchCache(f.file, "s").Remember(kArial, f.location));
  std::filesystem::remove(f.font);
  EXPECT_FALSE(FontMatchCache(f.file, "s").Find(kArial));
  // A font file that is not there is not remembered.
  EXPECT_FALSE(FontMatchCache(f.file, "s").Remember(kArial, f.location));
  // A relative path would mean a different file in a process with another working directory.
  EXPECT_FALSE(FontMatchCache(f.file, "s").Remember(kArial, {"relative/Face.ttf", 0, false}));
}

TEST(FontMatchCache, DamagedFilesAreIgnoredAndReplaced) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> damage;
  };
  // Swaps the first occurrence only. The inner lambda copies both strings, since the parameters
  // are gone by the time it runs. A pattern that is not found fails the test, so a change of file
  // format cannot quietly turn a case into one with no damage.
  auto replace = [](std::string from, std::string to) {
    return [=](const std::string& text) {
      std::string out = text;
      const auto at = out.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) out.replace(at, from.size(), to);
      return out;
    };
  };
  // The patterns rely on tab-separated fields as written for kArial and the fixture's location:
  // weight 0, size 12, face index 2, flag 1 and an absolute path. Replacing "\t2\t1\t" by "\t2\t",
  // for example, drops the flag and leaves the rest in place. The last case gives its length, 10,
  // because the text ends in zero bytes that a plain C string would lose.
  const Case cases[] = {
      {"other format version", replace("matches 1\n", "matches 2\n")},
      {"no stamp line", replace("stamp s\n", "")},
      {"cut short", [](const std::string& t) { return t.substr(0, t.size() - 3); }},
      {"a field missing", replace("\t2\t1\t", "\t2\t")},
      {"a field too many", replace("\t2\t1\t", "\t2\t1\t1\t")},
      {"size not a number", replace("\t12\t", "\t12px\t")},
      {"size zero", replace("\t12\t", "\t0\t")},
      {"negative face index", replace("\t2\t1\t", "\t-2\t1\t")},
      {"bold neither 0 nor 1", replace("Arial\t0\t", "Arial\tyes\t")},
      {"relative font path", replace("\t/", "\t")},
      {"empty family", replace("Arial\t", "\t")},
      {"binary garbage",
       [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0", 10); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so no damage is left over for the next.
    CacheFixture f;
    ASSERT_TRUE(FontMatchCache(f.file, "s").Remember(kArial, f.location));
    const std::string good = test::ReadText(f.file);
    ASSERT_EQ(FontMatchCache(f.file, "s").Find(kArial), f.location);  // the undamaged file works
    test::WriteText(f.file, c.damage(good));
    FontMatchCache damaged(f.file, "s");
    EXPECT_FALSE(damaged.Find(kArial));
    EXPECT_TRUE(damaged.Remember(kArial, f.location));
    // Equal to the byte, so nothing of the damaged text may survive, and nothing that varies from
    // one write to the next may be stored.
    EXPECT_EQ(test::ReadText(f.file), good);
  }
}

TEST(FontMatchCache, SpecialFilesInItsPlaceAreNeitherReadNorReplaced) {
  CacheFixture f;
  // Makes the parent folders too, so the refusal below is not due to a missing path.
  std::filesystem::create_directories(f.file);  // a folder where the file should be
  FontMatchCache onFolder(f.file, "s");
  EXPECT_FALSE(onFolder.Find(kArial));
  EXPECT_FALSE(onFolder.Remember(kArial, f.location));
  EXPECT_TRUE(std::filesystem::is_directory(f.file));

  const std::string fifo = f.folder.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FontMatchCache onFifo(fifo, "s");  // would block forever if it were opened for reading
  EXPECT_FALSE(onFifo.Find(kArial));
  // Opening a FIFO for writing waits for a reader by default, so a plain open would hang here as
  // well.
  EXPECT_FALSE(onFifo.Remember(kArial, f.location));
}

// Sets environment variables for one test and puts them back afterwards.
using test::ScopedEnvironment;

TEST(FontconfigStamp, ChangesWithTheUsersFontConfigurationAndCaches) {
  test::TempFolder home;
  ScopedEnvironment env;
  env.Set("HOME", home.Path().string());
  env.Set("XDG_CONFIG_HOME", home.File("config"));
  env.Set("XDG_CACHE_HOME", home.File("cache"));
  env.Set("XDG_DATA_HOME", home.File("data"));
  // One of these set in the developer's own environment would leave the starting stamp empty, as
  // the end of this test shows.
  for (const char* redirect : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
    env.Unset(redirect);

  const std::string start = FontconfigStamp();
  ASSERT_FALSE(start.empty());
  EXPECT_EQ(FontconfigStamp(), start);  // nothing changed, same stamp

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::string confd = home.File("config/fontconfig/conf.d");
  // The order matters: the edit needs the rule written just before it, and lengthens it from 13 to
  // 25 bytes. The last step touches no file but points the configuration at a folder that was
  // never made.
  const Step steps[] = {
      {"user conf.d created", [&] { std::filesystem::create_directories(confd); }},
      {"a rule added", [&] { test::WriteText(confd + "/60-mine.conf", "<fontconfig/>"); }},
      {"the rule edited",
       [&] { test::WriteText(confd + "/60-mine.conf", "<fontconfig></fontconfig>"); }},
      {"user fonts.conf",
       [&] { test::WriteText(home.File("config/fontconfig/fonts.conf"), "<fontconfig/>"); }},
      {"user font cache made",
       [&] { std::filesystem::create_directories(home.File("cache/fontconfig")); }},
      {"a cache file written",
       [&] { test::WriteText(home.File("cache/fontconfig/x-le64.cache-8"), "c"); }},
      {"user font folder", [&] { std::filesystem::create_directories(home.File("data/fonts")); }},
      {"legacy ~/.fonts", [&] { std::filesystem::create_directories(home.File(".fonts")); }},
      {"another home", [&] { env.Set("XDG_CONFIG_HOME", home.File("elsewhere")); }},
  };
  std::string before = start;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::string now = FontconfigStamp();
    EXPECT_NE(now, before);
    // Each step is compared with the one before it, not with the start, so every single change has
    // to show.
    before = now;
  }

  for (const char* redirect : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
    SCOPED_TRACE(redirect);
    // Restored at the end of each round, so only one redirect is set at a time.
    ScopedEnvironment inner;
    inner.Set(redirect, "/somewhere/else");
    EXPECT_EQ(FontconfigStamp(), "");  // fontconfig redirected: nothing is remembered
  }
}

TEST(FontMatchCache, DefaultFileFollowsTheCacheFolderVariables) {
  ScopedEnvironment env;
  env.Set("HOME", "/home/someone");
  env.Set("XDG_CACHE_HOME", "/var/tmp/caches");
  EXPECT_EQ(DefaultFontMatchCacheFile(), "/var/tmp/caches/tavrel/font-matches");
  // The XDG base directory rules call for absolute paths, so this value counts as unset and the
  // path falls back to .cache under HOME.
  env.Set("XDG_CACHE_HOME", "relative/is/ignored");
  EXPECT_EQ(DefaultFontMatchCacheFile(), "/home/someone/.cache/tavrel/font-matches");
  env.Unset("XDG_CACHE_HOME");
  EXPECT_EQ(DefaultFontMatchCacheFile(), "/home/someone/.cache/tavrel/font-matches");
  env.Unset("HOME");
  EXPECT_EQ(DefaultFontMatchCacheFile(), "");
}

}  // namespace
}  // namespace font
