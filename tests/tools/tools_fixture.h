#pragma once
// A headless main window over a skin folder written from the new-skin
// template, with the XML editor wired into the event loop as the program
// does it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/skin_loading.h"
#include "app/tools_menu.h"
#include "image/image.h"
#include "platform/headless/headless_ui.h"
#include "skin/builtin_skins.h"
#include "skin/skin_images.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"
#include "state/object_ids.h"
#include "support/bmp_file.h"
#include "support/test_support.h"
#include "tools/xml_editor.h"

class SkinFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::ResetRunState();
    app::ConnectShellServices();
    app::TheToolCommands() = {};
    app::TheToolWindowHandlers() = {};
    app::TheToolCommands().openXmlEditor = tools::OpenSkinEditor;
    app::TheToolWindowHandlers().skinEditor = tools::HandleSkinEditorEvent;
    app::TheToolWindowHandlers().mayCloseSkinEditor = tools::MayCloseSkinEditor;
    app::BuildMainWindow();
    using skin::BuiltInImage;
    skin::WriteBuiltInText(dir.File("skin.xml"), skin::NewSkinTemplate);
    const std::pair<const char*, BuiltInImage> files[] = {
        {"bg_top.bmp", BuiltInImage::TemplateTop},
        {"bg_bottom.bmp", BuiltInImage::TemplateBottom},
        {"icons_menu.bmp", BuiltInImage::TemplateMenuIcons},
        {"scrollbar.bmp", BuiltInImage::TemplateScrollbar},
        {"icons_cheat.bmp", BuiltInImage::TemplateCheatIcons}};
    for (const auto& [name, image] : files) skin::WriteBuiltInBitmap(dir.File(name), image);
    state::App().SkinXmlPath = dir.File("skin.xml");
    ASSERT_TRUE(app::ReadSkinXml(state::App().SkinXmlPath));
    app::LoadSkinBitmaps(dir.Folder());
  }
  void TearDown() override {
    app::TheToolCommands() = {};
    app::TheToolWindowHandlers() = {};
    app::ResetRunState();
  }

  // Events through the main loop, as the window layer delivers them.
  void Gadget(int gadget, int window = tools::editor_ids::kWindow,
              ui::GadgetEvent kind = ui::GadgetEvent::Click) {
    app::HandleEvent({ui::kGadget, gadget, window, kind});
  }
  // The text is set before the event, because the handler reads it from the field. SetGadgetText
  // alone runs no handler, and some tests use that on purpose.
  void Type(int field, const std::string& text, int window = tools::editor_ids::kWindow) {
    ui_->SetGadgetText(field, text);
    Gadget(field, window, ui::GadgetEvent::Change);
  }
  void CloseBox(int window) { app::HandleEvent({ui::kClose, 0, window}); }
  void OpenEditor() { app::HandleEvent({ui::kMenu, ids::kMenuXmlEditor, ids::kMainWindow}); }

  // Pixels are given as 0xAARRGGBB.
  static image::Image Solid(int w, int h, std::uint32_t argb) {
    image::Image im;
    im.width = w, im.height = h, im.bitsPerPixel = 24;
    im.pixels.assign(static_cast<std::size_t>(w) * h, argb);
    return im;
  }
  static void WriteBmp(const std::string& path, const image::Image& im) {
    test::WriteBytes(path, image::EncodeBmp24(im));
  }
  // A 32-bit BMP (BI_RGB, top-down): a picture the handheld does not take.
  static void WriteBmp32(const std::string& path, const image::Image& im) {
    test::WriteBytes(path, test::BmpFile(im.width, im.height, 32, im.pixels, /*topDown=*/true));
  }

  // As a member the backend exists before SetUp builds windows on it and outlasts TearDown.
  ui::ScopedHeadlessBackend ui_;
  test::TempFolder dir;
};
