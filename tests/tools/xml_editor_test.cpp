#include "tools/xml_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/skin_loading.h"
#include "skin/colour_text.h"
#include "skindb/zip_archive.h"
#include "tools/colour_picker.h"
#include "tools/image_file_requester.h"
#include "tools/tools_fixture.h"

namespace {

using namespace tools::editor_ids;

// Each test starts with the editor already open on the fresh template skin.
class SkinEditor : public SkinFolderTest {
 protected:
  void SetUp() override {
    SkinFolderTest::SetUp();
    OpenEditor();
    ASSERT_TRUE(ui_->IsWindow(kWindow));
  }
  // First pixel of the loaded top picture. Loaded pixels carry no alpha here: a file made from
  // 0xFFFF0000 reads back as 0xFF0000.
  std::uint32_t TopPixel() { return skin::TheSkinImages().TopBackground.pixels->data[0]; }
};

TEST_F(SkinEditor, FormShowsTheSkinAndTheTransparencyList) {
  EXPECT_EQ(ui_->Window(kWindow)->title, "Vantiro XML Skin Editor");
  EXPECT_EQ(ui_->Window(kWindow)->client.w, 600);
  // The preview it edits stays in the foreground while the editor is active;
  // it is no main window and takes no drops.
  EXPECT_EQ(ui_->Window(kWindow)->flags &
                (ui::kWindowMain | ui::kWindowAcceptsDrops | ui::kWindowKeepsPreviewForeground),
            ui::kWindowKeepsPreviewForeground);
  EXPECT_EQ(ui_->GadgetText(kName), "New Skin");
  EXPECT_EQ(ui_->GadgetText(kVersion), "1.0");
  EXPECT_EQ(ui_->GadgetText(kAuthor), "Author");
  EXPECT_EQ(ui_->GadgetText(kTopField), "bg_top.bmp");
  EXPECT_EQ(ui_->GadgetText(kScrollbarField), "scrollbar.bmp");
  EXPECT_EQ(ui_->GadgetText(2058), "ADADAD");
  EXPECT_EQ(ui_->GadgetText(kSelectionField), "646464");
  ASSERT_EQ(ui_->ListItemCount(kTransparency), 15);
  EXPECT_EQ(ui_->ListItemText(kTransparency, 0), "1 High Transparency");
  EXPECT_EQ(ui_->ListItemText(kTransparency, 1), "2");
  EXPECT_EQ(ui_->ListItemText(kTransparency, 14), "15 Low Transparency");
  // The list counts from 0 and the transparency from 1, so entry 4 stands for 5, and entry 14
  // below gives 15.
  EXPECT_EQ(ui_->GadgetState(kTransparency), 4);  // transparency 5
  ui_->SetGadgetState(kTransparency, 14);
  Gadget(kTransparency, kWindow, ui::GadgetEvent::Change);
  EXPECT_EQ(skin::TheSkin().selectionTransparency.load(), 15);
  // A second "XML-Editor" keeps the one window.
  ui_->SetGadgetText(kName, "kept");
  // The name was set without a change event, so a form filled again from the Skin would show "New
  // Skin".
  OpenEditor();
  EXPECT_EQ(ui_->GadgetText(kName), "kept");
}

// The cases build on each other: the last one is too short to be taken, so its expected colour is
// the one left by the case before. Text of six or more characters is cut to six and put in upper
// case; shorter text stays as typed, so the user can go on typing.
TEST_F(SkinEditor, ColourFieldsTakeSixCharactersAndShowThemUpperCase) {
  struct Case {
    const char* typed;
    const char* shown;
    skin::Colour colour;
  } cases[] = {
      {"a0b1c2", "A0B1C2", skin::ColourFromHex("A0B1C2")},
      {"A0B1C2FF", "A0B1C2", skin::ColourFromHex("A0B1C2")},
      {"00ff0", "00ff0", skin::ColourFromHex("A0B1C2")},  // too short: nothing changes
  };
  for (const Case& c : cases) {
    Type(2058, c.typed);
    EXPECT_EQ(ui_->GadgetText(2058), c.shown) << c.typed;
    EXPECT_EQ(skin::TheSkin().windowFill.load(), c.colour) << c.typed;
  }
  // The selection colour goes into the selection bars, not into the Skin.
  const skin::Colour stored = skin::TheSkin().selectionColour.load();
  Type(kSelectionField, "102030");
  EXPECT_EQ(skin::TheSkinImages().SelectionBar40.pixels->data[0], 0x102030u);
  EXPECT_EQ(skin::TheSkin().selectionColour.load(), stored);
}

// Name, version and author reach the Skin and the status bar on each change, without a save. The
// "&" must come through as it is.
TEST_F(SkinEditor, IdentityFieldsShowInTheStatusBar) {
  Type(kName, "Night");
  Type(kVersion, "2.1");
  Type(kAuthor, "Ana & Bo");
  EXPECT_EQ(skin::TheSkin().name, "Night");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "Night 2.1");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), "Ana & Bo");
}

TEST_F(SkinEditor, SaveWritesTheFormAndReloads) {
  Type(kName, "Saved");
  Type(2056, "112233");
  // Neither this field nor the list below sends a change event, so the save has to read the
  // gadgets themselves.
  ui_->SetGadgetText(2060, "12");  // short text is written as it stands
  ui_->SetGadgetState(kTransparency, 9);
  // Set straight in the Skin, since the save takes the transparent colours from there and not from
  // a text field.
  skin::TheSkin().menuIconTransparent = skin::ColourFromHex("00FF00");
  Gadget(kSave);
  const std::string text = test::ReadText(dir.File("skin.xml"));
  // The values go by position, with the author before the version. Entry 9 of the list is written
  // as "10".
  skin::SkinXmlValues v{"Saved",
                        "Author",
                        "1.0",
                        "bg_top.bmp",
                        "bg_bottom.bmp",
                        "icons_menu.bmp",
                        "scrollbar.bmp",
                        "icons_cheat.bmp",
                        "00FF00",
                        "FF00FF",
                        "FF00FF",
                        "ADADAD",
                        "112233",
                        "12",
                        "000000",
                        "FFFFFF",
                        "000000",
                        "646464",
                        "10"};
  // The expected text comes from the same formatter, so this checks which values are saved, not
  // the layout of the XML.
  EXPECT_EQ(text, skin::FormatSkinXml(v));
  // Reloaded: the Skin is what the file says, and the editor stays open.
  EXPECT_EQ(skin::TheSkin().windowBorder.load(), skin::ColourFromHex("12"));
  EXPECT_EQ(skin::TheSkin().selectionTransparency.load(), 10);
  EXPECT_TRUE(ui_->IsWindow(kWindow));
  EXPECT_EQ(ui_->GadgetText(2060), "12");
  EXPECT_TRUE(ui_->Shown().empty());
}

TEST_F(SkinEditor, SaveThatCannotWriteSaysSoAndKeepsTheFile) {
  const std::string before = test::ReadText(dir.File("skin.xml"));
  // The folder "gone" does not exist, so the file cannot be created there.
  state::App().SkinXmlPath = dir.File("gone/skin.xml");
  Type(kName, "Unsaved");
  Gadget(kSave);
  // Just the error: a path without a file behind it raises no overwrite question.
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(ui_->Shown()[0].title, "Error");
  // The message, then the reason the system gave.
  EXPECT_EQ(ui_->Shown()[0].text.rfind("The skin.xml cannot be saved.\r\n\r\n", 0), 0u);
  EXPECT_EQ(skin::TheSkin().name, "Unsaved");  // nothing reloaded
  EXPECT_EQ(test::ReadText(dir.File("skin.xml")), before);
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "skin.xml not saved:");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), dir.File("gone/skin.xml"));
}

TEST_F(SkinEditor, SaveOverAFileChangedOnDiskAsksFirst) {
  // Another program rewrote the file after the editor read it.
  std::string external = test::ReadText(dir.File("skin.xml"));
  // The 8 characters of "New Skin" are replaced, which leaves valid XML with another name.
  external.replace(external.find("New Skin"), 8, "Outside");
  test::WriteText(dir.File("skin.xml"), external);
  Type(kAuthor, "Form");
  // No answer is scripted, and the test relies on that counting as a refusal.
  Gadget(kSave);  // "No": their version stays, the form too
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(ui_->Shown()[0].title, "Question");
  EXPECT_EQ(ui_->Shown()[0].text,
            "The skin.xml was changed on disk since the editor read it.\r\n"
            "Overwrite it with the editor's values?\r\n\r\n" +
                dir.File("skin.xml"));
  EXPECT_EQ(test::ReadText(dir.File("skin.xml")), external);
  EXPECT_EQ(ui_->GadgetText(kAuthor), "Form");
  ui_->ClearShown();
  ui_->ScriptAnswers({ui::AnswerYes});
  Gadget(kSave);  // "Yes": the form replaces it whole
  const std::string saved = test::ReadText(dir.File("skin.xml"));
  EXPECT_EQ(saved.find("Outside"), std::string::npos);
  EXPECT_NE(saved.find("<skin-author>Form</skin-author>"), std::string::npos);
  // Counting the line ends catches a save that appends to the old text instead of replacing it.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 6);
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 0), "skin.xml saved:");
  EXPECT_EQ(ui_->StatusText(ids::kStatusBar, 1), dir.File("skin.xml"));
  // Our own save is no change on disk: the next save asks nothing.
  ui_->ClearShown();
  Type(kAuthor, "Again");
  Gadget(kSave);
  EXPECT_TRUE(ui_->Shown().empty());
  EXPECT_NE(test::ReadText(dir.File("skin.xml")).find("Again"), std::string::npos);
  // Closing takes the file's version, whoever wrote it.
  test::WriteText(dir.File("skin.xml"), external);
  CloseBox(kWindow);
  EXPECT_EQ(skin::TheSkin().name, "Outside");
}

TEST_F(SkinEditor, SkinXmlDeletedReadOnlyOrAFolderMeanwhile) {
  const std::string xml = dir.File("skin.xml");
  struct Case {
    const char* what;
    void (*spoil)(const std::string& xml);
    const char* reason;  // "" when the save goes through
    bool asks;           // whether the save asks to overwrite first
  } cases[] = {
      {"deleted", [](const std::string& x) { std::filesystem::remove(x); }, "", false},
      {"read-only",
       [](const std::string& x) {
         std::filesystem::permissions(x, std::filesystem::perms::owner_read);
       },
       "is read-only", false},
      {"a folder",
       [](const std::string& x) {
         std::filesystem::remove(x);
         std::filesystem::create_directory(x);
       },
       "is not a regular file", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(xml);
    skin::WriteBuiltInText(xml, skin::NewSkinTemplate);
    ASSERT_TRUE(app::ReadSkinXml(xml));
    OpenEditor();
    Type(kName, "Mine");
    c.spoil(xml);
    ui_->ClearShown();
    if (c.asks) ui_->ScriptAnswers({ui::AnswerYes});
    Gadget(kSave);
    EXPECT_EQ(!ui_->Shown().empty() && ui_->Shown()[0].title == "Question", c.asks);
    if (*c.reason == 0) {
      EXPECT_TRUE(ui_->Shown().empty());  // nothing on disk to lose
      EXPECT_NE(test::ReadText(xml).find("<skin-name>Mine</skin-name>"), std::string::npos);
    } else {
      ASSERT_FALSE(ui_->Shown().empty());
      const ui::ShownMessage error = ui_->Shown().back();
      EXPECT_EQ(error.title, "Error");
      EXPECT_EQ(error.text.rfind("The skin.xml cannot be saved.\r\n\r\n", 0), 0u);
      EXPECT_NE(error.text.find(c.reason), std::string::npos) << error.text;
      EXPECT_EQ(ui_->GadgetText(kName), "Mine");  // the form keeps the work
      EXPECT_TRUE(ui_->IsWindow(kWindow));
    }
    // Work that could not be saved is asked about; "Discard" closes.
    ui_->ClearShown();
    if (*c.reason) ui_->ScriptAnswers({ui::AnswerNo});
    CloseBox(kWindow);
    EXPECT_EQ(ui_->Shown().size(), *c.reason ? 1u : 0u);
    EXPECT_FALSE(ui_->IsWindow(kWindow));
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    if (std::filesystem::exists(xml) && !std::filesystem::is_directory(xml))
      std::filesystem::permissions(
          xml, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
}

TEST_F(SkinEditor, ClosingWithUnsavedChangesAsksSaveDiscardOrCancel) {
  // No change, or a change typed back: closes without a question.
  Type(kName, "Draft");
  Type(kName, "New Skin");
  CloseBox(kWindow);
  EXPECT_FALSE(ui_->IsWindow(kWindow));
  EXPECT_TRUE(ui_->Shown().empty());

  struct Case {
    int answer;
    bool closed;
    const char* nameAfter;  // the Skin's name after the close box
    bool written;
  } cases[] = {
      {ui::AnswerCancel, false, "Draft", false},
      {ui::AnswerNo, true, "New Skin", false},  // Discard
      {ui::AnswerYes, true, "Draft", true},     // Save
  };
  const std::string before = test::ReadText(dir.File("skin.xml"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    test::WriteText(dir.File("skin.xml"), before);
    app::ReadSkinXml(dir.File("skin.xml"));
    OpenEditor();
    Type(kName, "Draft");
    ui_->ClearShown();
    ui_->ScriptAnswers({c.answer});
    CloseBox(kWindow);
    ASSERT_EQ(ui_->Shown().size(), 1u);
    EXPECT_EQ(ui_->Shown()[0].buttons, ui::Buttons::SaveDiscardCancel);
    EXPECT_EQ(ui_->Shown()[0].text,
              "The skin has changes that are not saved.\r\nSave them to skin.xml?\r\n\r\n" +
                  dir.File("skin.xml"));
    EXPECT_EQ(ui_->IsWindow(kWindow), !c.closed);
    EXPECT_EQ(skin::TheSkin().name, c.nameAfter);
    EXPECT_EQ(test::ReadText(dir.File("skin.xml")).find("Draft") != std::string::npos, c.written);
    if (ui_->IsWindow(kWindow)) ui_->CloseWindow(kWindow);
  }

  // The main window's close box asks too; "Cancel" keeps the program running.
  OpenEditor();
  Type(2058, "010203");
  ui_->ScriptAnswers({ui::AnswerCancel});
  EXPECT_TRUE(app::HandleEvent({ui::kClose, 0, ids::kMainWindow}));
  EXPECT_TRUE(ui_->IsWindow(kWindow));
  ui_->ScriptAnswers({ui::AnswerNo});
  EXPECT_FALSE(app::HandleEvent({ui::kClose, 0, ids::kMainWindow}));
  // A transparent colour stored by the picker is unsaved work as well.
  ui_->CloseWindow(kWindow);
  OpenEditor();
  EXPECT_FALSE(tools::SkinEditorHasUnsavedChanges());
  skin::TheSkin().cheatIconTransparent = skin::ColourFromHex("123456");
  EXPECT_TRUE(tools::SkinEditorHasUnsavedChanges());
}

// "Vantiro" loads the start-up skin in place of the editor's: unsaved work
// is asked about first, and "Cancel" keeps everything as it is.
TEST_F(SkinEditor, SwitchingToTheBuiltInSimulationAsksAboutUnsavedWork) {
  const std::string before = test::ReadText(dir.File("skin.xml"));
  struct Case {
    int answer;
    bool switched;
    bool written;
  } cases[] = {
      {ui::AnswerCancel, false, false},
      {ui::AnswerNo, true, false},  // Discard
      {ui::AnswerYes, true, true},  // Save
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    test::WriteText(dir.File("skin.xml"), before);
    app::ReadSkinXml(dir.File("skin.xml"));
    if (!ui_->IsWindow(kWindow)) OpenEditor();
    Type(kName, "Draft");
    ui_->ClearShown();
    ui_->ScriptAnswers({c.answer});
    app::HandleEvent({ui::kMenu, ids::kMenuBuiltInSimulation, ids::kMainWindow});
    ASSERT_EQ(ui_->Shown().size(), 1u);
    EXPECT_EQ(ui_->Shown()[0].buttons, ui::Buttons::SaveDiscardCancel);
    EXPECT_EQ(ui_->IsWindow(kWindow), !c.switched);
    // No skin.xml lies beside the test program: the start-up skin is the
    // built-in one.
    EXPECT_EQ(skin::TheSkin().name, c.switched ? "Halvek Skin" : "Draft");
    EXPECT_EQ(test::ReadText(dir.File("skin.xml")).find("Draft") != std::string::npos, c.written);
  }
  // Without changes nothing is asked.
  state::App().SkinXmlPath = dir.File("skin.xml");
  app::ReadSkinXml(dir.File("skin.xml"));
  OpenEditor();
  ui_->ClearShown();
  app::HandleEvent({ui::kMenu, ids::kMenuBuiltInSimulation, ids::kMainWindow});
  EXPECT_TRUE(ui_->Shown().empty());
  EXPECT_FALSE(ui_->IsWindow(kWindow));
  EXPECT_EQ(skin::TheSkin().name, "Halvek Skin");
}

TEST_F(SkinEditor, OpensCentredAndLeavesTheMainWindowWhereItIs) {
  ui_->CloseWindow(kWindow);
  ui_->MoveWindow(ids::kMainWindow, 40, 30);
  const ui::Rect main = ui_->Window(ids::kMainWindow)->client;
  OpenEditor();
  const auto editor = ui_->Window(kWindow);
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->flags & ui::kWindowCentred);
  EXPECT_EQ(editor->parent, 0);
  const ui::Rect after = ui_->Window(ids::kMainWindow)->client;
  EXPECT_EQ(std::tuple(after.x, after.y, after.w, after.h),
            std::tuple(main.x, main.y, main.w, main.h));
}

// Changes a colour, the name and a picture, then discards them. All three must come back, so
// closing has to load the bitmaps again as well as the XML.
TEST_F(SkinEditor, ClosingWithoutSavingBringsBackTheStoredSkin) {
  Type(2058, "010203");
  Type(kName, "Draft");
  ui_->ScriptRequesters({dir.File("red.bmp")});
  WriteBmp(dir.File("red.bmp"), Solid(256, 192, 0xFFFF0000u));
  Gadget(kTopButton);
  // Makes sure the red picture was really shown; without this the last check could pass with
  // nothing loaded.
  ASSERT_EQ(TopPixel(), 0xFF0000u);
  ui_->ScriptAnswers({ui::AnswerNo});  // "Discard"
  CloseBox(kWindow);
  EXPECT_FALSE(ui_->IsWindow(kWindow));
  EXPECT_EQ(skin::TheSkin().windowFill.load(), skin::ColourFromHex("ADADAD"));
  EXPECT_EQ(skin::TheSkin().name, "New Skin");
  EXPECT_NE(TopPixel(), 0xFF0000u);
}

TEST_F(SkinEditor, ChosenBitmapShowsAtOnceWithSkinRelativeName) {
  WriteBmp(dir.File("red.bmp"), Solid(256, 192, 0xFFFF0000u));
  // Two choices for two clicks; the empty one stands for a cancelled requester.
  ui_->ScriptRequesters({dir.File("red.bmp"), ""});
  Gadget(kTopButton);
  EXPECT_EQ(ui_->Requesters().back().title, "Choose Top Background-Image");
  // The requester opens on the bitmap now named in the field, given as a full path.
  EXPECT_EQ(ui_->Requesters().back().start, dir.File("bg_top.bmp"));
  EXPECT_EQ(ui_->GadgetText(kTopField), "red.bmp");
  EXPECT_EQ(TopPixel(), 0xFF0000u);
  EXPECT_EQ(skin::TheSkin().topBitmap, "bg_top.bmp");  // names wait for the save
  Gadget(kTopButton);                                  // cancelled
  EXPECT_EQ(ui_->GadgetText(kTopField), "red.bmp");
  EXPECT_TRUE(ui_->Shown().empty());
  // A sheet keeps the stored transparent colour.
  skin::TheSkin().menuIconTransparent = skin::ColourFromHex("123456");
  WriteBmp(dir.File("menu2.bmp"), Solid(128, 192, 0xFF00FF00u));
  ui_->ScriptRequesters({dir.File("menu2.bmp")});
  Gadget(kMenuIconButton);
  // The key is the one just set in the Skin, not the FF00FF of the file, so loading a new sheet
  // must take it from there.
  EXPECT_EQ(skin::TheSkinImages().MenuIconLit[1].transparent, 0x123456u);
}

TEST_F(SkinEditor, ImageChosenOutsideTheSkinFolderIsCopiedIntoItWhenTheUserAgrees) {
  test::TempFolder outside;
  WriteBmp(outside.File("red.bmp"), Solid(256, 192, 0xFFFF0000u));
  const auto red = test::ReadBytes(outside.File("red.bmp"));
  const std::string relative = tools::RelativePath(dir.Folder(), outside.File("red.bmp"));
  ASSERT_EQ(relative.rfind("../", 0), 0u);
  struct Case {
    const char* what;
    int answer;
    const char* field;  // "" = the field keeps "bg_top.bmp"
    bool copied;
  } cases[] = {
      {"yes: copied, named by its bare name", ui::AnswerYes, "red.bmp", true},
      {"no: used where it is", ui::AnswerNo, "", false},
      {"cancel: nothing changes", ui::AnswerCancel, "bg_top.bmp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir.File("red.bmp"));
    ui_->SetGadgetText(kTopField, "bg_top.bmp");
    ui_->ClearShown();
    ui_->ScriptRequesters({outside.File("red.bmp")});
    ui_->ScriptAnswers({c.answer});
    Gadget(kTopButton);
    ASSERT_GE(ui_->Shown().size(), 1u);
    EXPECT_EQ(
        ui_->Shown()[0].text.rfind(
            "The chosen image lies outside the skin folder:\r\n" + outside.File("red.bmp"), 0),
        0u);
    // "No" (the path is kept, as the editor always did) is the default.
    EXPECT_EQ(ui_->Shown()[0].buttons, ui::Buttons::YesNoCancelDefaultNo);
    EXPECT_EQ(ui_->GadgetText(kTopField), *c.field ? c.field : relative);
    EXPECT_EQ(std::filesystem::exists(dir.File("red.bmp")), c.copied);
    if (c.copied) {
      EXPECT_EQ(test::ReadBytes(dir.File("red.bmp")), red);
    }
  }

  // A different file of that name in the skin folder is replaced only when
  // the user says so; a read-only one is not replaced at all.
  test::WriteText(dir.File("red.bmp"), "the skin's own");
  ui_->SetGadgetText(kTopField, "bg_top.bmp");
  ui_->ClearShown();
  ui_->ScriptRequesters({outside.File("red.bmp")});
  ui_->ScriptAnswers({ui::AnswerYes, ui::AnswerNo});
  Gadget(kTopButton);
  ASSERT_EQ(ui_->Shown().size(), 2u);
  EXPECT_EQ(ui_->Shown()[1].text,
            "red.bmp exists already in the skin folder.\r\nReplace it with the chosen image?");
  EXPECT_EQ(test::ReadText(dir.File("red.bmp")), "the skin's own");
  EXPECT_EQ(ui_->GadgetText(kTopField), "bg_top.bmp");
  std::filesystem::permissions(dir.File("red.bmp"), std::filesystem::perms::owner_read);
  ui_->ClearShown();
  ui_->ScriptRequesters({outside.File("red.bmp")});
  ui_->ScriptAnswers({ui::AnswerYes, ui::AnswerYes});
  Gadget(kTopButton);
  ASSERT_EQ(ui_->Shown().size(), 3u);
  EXPECT_EQ(ui_->Shown()[2].title, "Error");
  EXPECT_EQ(
      ui_->Shown()[2].text.rfind("The image could not be copied into the skin folder.\r\n\r\n", 0),
      0u);
  EXPECT_NE(ui_->Shown()[2].text.find("read-only"), std::string::npos);
  EXPECT_EQ(ui_->GadgetText(kTopField), "bg_top.bmp");
  std::filesystem::remove(dir.File("red.bmp"));

  // The copied skin is whole: saved and packed, the archive holds the copy.
  ui_->ClearShown();
  ui_->ScriptRequesters({outside.File("red.bmp")});
  ui_->ScriptAnswers({ui::AnswerYes});
  Gadget(kTopButton);
  EXPECT_EQ(TopPixel(), 0xFF0000u);
  Gadget(kSave);
  ui_->ClearShown();
  ui_->ScriptRequesters({outside.File("skin.zip")});
  skindb::CreateSkinArchive();
  EXPECT_TRUE(ui_->Shown().empty());
  test::TempFolder unpacked;
  ASSERT_TRUE(skindb::UnpackArchive(outside.File("skin.zip"), unpacked.Folder()));
  EXPECT_EQ(test::ReadBytes(unpacked.File("red.bmp")), red);
}

TEST_F(SkinEditor, Non24BitBitmapAsksAndNoLeavesTheFile) {
  WriteBmp32(dir.File("deep.bmp"), Solid(256, 192, 0xFF0000FFu));
  const auto before = test::ReadBytes(dir.File("deep.bmp"));
  ui_->ScriptRequesters({dir.File("deep.bmp")});
  // No answer is scripted, which this test counts as "No".
  Gadget(kBottomButton);
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(ui_->Shown()[0].title, "Warning");
  EXPECT_EQ(ui_->Shown()[0].text,
            "Your selected Bitmap cannot be loaded on Vantiro.\r\nCheck, if it is a 24 bit "
            "Bitmap.\r\n\r\nConvert to 24 bit Bitmap?");
  EXPECT_EQ(ui_->Shown()[0].icon, ui::Icon::Question);
  EXPECT_EQ(test::ReadBytes(dir.File("deep.bmp")), before);
  // Refusing the conversion still loads the picture: blue 0xFF0000FF shows as 0x0000FF.
  EXPECT_EQ(skin::TheSkinImages().BottomBackground.pixels->data[0], 0x0000FFu);  // shown anyway
  // "Yes" converts it in place.
  ui_->ClearShown();
  ui_->ScriptAnswers({ui::AnswerYes});
  ui_->ScriptRequesters({dir.File("deep.bmp")});
  Gadget(kBottomButton);
  // The file is checked under its own name, because the conversion rewrites it instead of making a
  // second one.
  EXPECT_TRUE(skin::IsImage24Bit(dir.File("deep.bmp")));
}

TEST_F(SkinEditor, ConversionThatFailsIsReported) {
  // A 32-bit picture under a name the conversion cannot write back.
  WriteBmp32(dir.File("deep.pic"), Solid(256, 192, 0xFF0000FFu));
  const auto before = test::ReadBytes(dir.File("deep.pic"));
  // The content is a readable bitmap, but rewriting goes by the ending, and ".pic" is not among
  // those it can write. The name is put in the field and the change applied directly, without the
  // requester.
  ui_->SetGadgetText(kTopField, "deep.pic");
  ui_->ScriptAnswers({ui::AnswerYes});
  tools::ApplyEditorChange(tools::kChangeTopBitmap, 0);
  // The question about converting comes first, then the error; the file must keep its bytes.
  ASSERT_EQ(ui_->Shown().size(), 2u);
  EXPECT_EQ(ui_->Shown()[1].title, "Error");
  EXPECT_EQ(ui_->Shown()[1].text,
            "The Bitmap could not be converted.\r\n\r\n\"" + dir.File("deep.pic") +
                "\" cannot be rewritten: only .bmp, .png and .jpg files can.");
  EXPECT_EQ(test::ReadBytes(dir.File("deep.pic")), before);
}

TEST_F(SkinEditor, UndecodableBitmapKeepsThePreviewAndSaysSo) {
  // Kept to show that neither an unreadable nor a missing file replaces the picture in the
  // preview.
  const std::uint32_t before = TopPixel();
  test::WriteText(dir.File("broken.bmp"), "BM not really a bitmap");
  // The requester itself answers with a readable file; ApplyEditorChange
  // finds it does not decode.
  ui_->SetGadgetText(kTopField, "broken.bmp");
  tools::ApplyEditorChange(tools::kChangeTopBitmap, 0);
  ASSERT_EQ(ui_->Shown().size(), 1u);
  // The file and the decoder's reason on a line of their own.
  const std::string text = ui_->Shown()[0].text;
  EXPECT_TRUE(text.starts_with("The selected image cannot be read.\r\n\r\n" +
                               dir.File("broken.bmp") + ": "))
      << text;
  // ".bmp: " is 6 characters long, so a longer text means something follows the colon.
  EXPECT_GT(text.size(), text.find(".bmp: ") + 6) << "a reason follows";
  EXPECT_EQ(TopPixel(), before);
  // A missing file changes nothing and asks nothing.
  ui_->ClearShown();
  ui_->SetGadgetText(kTopField, "missing.bmp");
  tools::ApplyEditorChange(tools::kChangeTopBitmap, 0);
  EXPECT_TRUE(ui_->Shown().empty());
  EXPECT_EQ(TopPixel(), before);
}

// Adds a 32 by 48 sheet, green but for one pixel, and names it in the menu icon field. The field
// gets no change event, so the sheet is not loaded into the preview; the picker reads the name
// when its button is clicked.
class TransparentPicker : public SkinEditor {
 protected:
  void SetUp() override {
    SkinEditor::SetUp();
    image::Image sheet = Solid(32, 48, 0xFF00FF00u);
    sheet.pixels[5 * 32 + 3] = 0xFF112233u;  // pixel (3, 5)
    WriteBmp(dir.File("small.bmp"), sheet);
    ui_->SetGadgetText(kMenuIconField, "small.bmp");
  }
  // The transparent colour the preview uses now, which may differ from the one stored in the Skin
  // while the picker is open.
  std::uint32_t MenuKey() { return skin::TheSkinImages().MenuIconLit[1].transparent; }
};

// The sizes and positions belong to the 32 by 48 sheet from SetUp and must change along with it.
TEST_F(TransparentPicker, WindowLayoutFollowsTheImage) {
  Gadget(kMenuIconT);
  const auto w = ui_->Window(kPicker);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->title, "Transparent Color Picker");
  EXPECT_EQ(w->client.w, 162);
  EXPECT_EQ(w->client.h, 120);
  EXPECT_EQ(w->parent, kWindow);
  EXPECT_EQ(ui_->Gadget(kPickerSave)->rect.x, 52);
  EXPECT_EQ(ui_->Gadget(kPickerSave)->rect.y, 70);
  EXPECT_EQ(ui_->GadgetText(kPickerField), "FF00FF");
  // The editor is disabled while its picker is open, so the two cannot be edited at the same time.
  EXPECT_FALSE(ui_->WindowEnabled(kWindow));
}

TEST_F(TransparentPicker, ClickIsTentativeAndTheCloseBoxDiscardsIt) {
  Gadget(kMenuIconT);
  // The picture starts 10 pixels in from the left and top, so (13, 15) is its pixel (3, 5), the
  // one that differs.
  ui_->SetDesktopPointer(10 + 3, 10 + 5);
  Gadget(kPickerImage, kPicker);
  EXPECT_EQ(ui_->GadgetText(kPickerField), "112233");
  EXPECT_EQ(MenuKey(), 0x112233u);
  EXPECT_EQ(ui_->Gadget(kPickerSwatch)->image[0], 0x112233u);
  // The click changes the field, the swatch and the preview but not the Skin, so the close box can
  // put the preview back to FF00FF.
  EXPECT_EQ(skin::ColourToHex(skin::TheSkin().menuIconTransparent.load()), "FF00FF");
  CloseBox(kPicker);
  EXPECT_FALSE(ui_->IsWindow(kPicker));
  EXPECT_TRUE(ui_->WindowEnabled(kWindow));
  EXPECT_EQ(MenuKey(), 0xFF00FFu);
  // Saving after the discard shows that the tentative colour does not reach the file, while the
  // sheet named in the form does.
  Gadget(kSave);
  EXPECT_NE(
      test::ReadText(dir.File("skin.xml")).find("file=\"small.bmp\" transparent-colour=\"FF00FF\""),
      std::string::npos);
}

TEST_F(TransparentPicker, TypedColourAndSaveStoreIt) {
  Gadget(kCheatIconT);  // the cheat icons' own field names the template sheet
  ASSERT_TRUE(ui_->IsWindow(kPicker));
  CloseBox(kPicker);
  Gadget(kMenuIconT);
  // Cut to six characters like the editor's own colour fields, but the letters keep their case.
  Type(kPickerField, "abcdef99", kPicker);
  EXPECT_EQ(ui_->GadgetText(kPickerField), "abcdef");
  EXPECT_EQ(MenuKey(), 0xABCDEFu);
  Type(kPickerField, "abc", kPicker);  // too short: nothing
  EXPECT_EQ(MenuKey(), 0xABCDEFu);
  // The field still holds "abc" from the line above, so a full value is put back before saving.
  ui_->SetGadgetText(kPickerField, "abcdef");
  Gadget(kPickerSave, kPicker);
  EXPECT_FALSE(ui_->IsWindow(kPicker));
  EXPECT_TRUE(ui_->WindowEnabled(kWindow));
  EXPECT_EQ(skin::ColourToHex(skin::TheSkin().menuIconTransparent.load()), "ABCDEF");
  EXPECT_EQ(MenuKey(), 0xABCDEFu);
}

TEST_F(TransparentPicker, MissingImageIsReported) {
  ui_->SetGadgetText(kScrollbarField, "nowhere.bmp");
  Gadget(kScrollbarT);
  EXPECT_FALSE(ui_->IsWindow(kPicker));
  ASSERT_EQ(ui_->Shown().size(), 1u);
  EXPECT_EQ(ui_->Shown()[0].title, "Error");
  // The message ends with the system's own text for a missing file, after the full path that
  // EditorPath makes from the bare name.
  EXPECT_EQ(ui_->Shown()[0].text, "Select an existing image first!\r\n\r\n\"" +
                                      tools::EditorPath("nowhere.bmp") +
                                      "\" cannot be read: No such file or directory.");
  EXPECT_EQ(ui_->Shown()[0].icon, ui::Icon::Error);
}

TEST_F(SkinEditor, ColourButtonShowsCandidatesLiveAndCancelRestores) {
  const skin::Colour start = skin::TheSkin().buttonFill.load();
  std::vector<skin::Colour> seen;
  // The hook runs as an event is taken, before it is handled. So seen[0] is noted before the tile
  // click takes effect and seen[1], at the close event, after it.
  ui_->OnEventTaken([&](const ui::Event&) { seen.push_back(skin::TheSkin().buttonFill.load()); });
  // Palette tile 8 (255, 0, 0), then the picker's close box.
  ui_->PostEvent({ui::kGadget, 2910 + 8, 2900, ui::GadgetEvent::Click});
  ui_->PostEvent({ui::kClose, 0, 2095});
  // The dialog runs its own event loop inside this call, so both events had to be posted
  // beforehand.
  Gadget(2057);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], tools::Compose(255, 0, 0));  // live while the dialog was open
  EXPECT_EQ(skin::TheSkin().buttonFill.load(), start);
  EXPECT_EQ(ui_->GadgetText(2056), skin::ColourToHex(start));
  EXPECT_FALSE(ui_->IsWindow(2095));
  EXPECT_TRUE(ui_->WindowEnabled(kWindow));
  EXPECT_TRUE(ui_->WindowEnabled(ids::kMainWindow));
  // "OK" on a tile keeps it; the selection row rebuilds the bars.
  ui_->PostEvent({ui::kGadget, 2910 + 20, 2900, ui::GadgetEvent::Click});
  ui_->PostEvent({ui::kGadget, 2099, 2095, ui::GadgetEvent::Click});
  Gadget(kSelectionButton);
  EXPECT_EQ(ui_->GadgetText(kSelectionField), "004080");
  // A colour confirmed in the dialog is stored in the Skin as well as in the bars, unlike one
  // typed into the selection field, which changes the bars alone. Tile 20 is (0, 64, 128), or
  // 004080 in hex.
  EXPECT_EQ(skin::TheSkin().selectionColour.load(), tools::Compose(0, 64, 128));
  EXPECT_EQ(skin::TheSkinImages().SelectionBar16.pixels->data[0], 0x004080u);
}

}  // namespace
