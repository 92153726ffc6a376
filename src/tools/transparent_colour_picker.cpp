// Window 2071: picks a bitmap's transparent colour by clicking the bitmap or
// typing it; the preview shows each candidate at once, "Save" stores it in
// the Skin, the close box brings the stored colour back.
#include <algorithm>

#include "image/image.h"
#include "os/file_io.h"
#include "platform/ui.h"
#include "skin/colour_text.h"
#include "tools/colour_picker.h"
#include "tools/xml_editor.h"

namespace tools {

namespace {

using namespace editor_ids;

// The bitmap shown in the picker, kept to read the clicked pixel from.
image::Image pickerImage;

void FillSwatch(skin::Colour colour) {
  const std::vector<std::uint32_t> swatch(100 * 20, ToPixel(colour) & 0xFFFFFFu);
  ui::SetGadgetImage(kPickerSwatch, swatch.data(), 100, 20);
}

std::atomic<skin::Colour> skin::Skin::*TargetColour(int target) {
  switch (target) {
    case 1: return &skin::Skin::menuIconTransparent;
    case 2: return &skin::Skin::cheatIconTransparent;
    default: return &skin::Skin::scrollbarTransparent;
  }
}

void Tentative(skin::Colour colour) {
  const int target = ThePickerState().target;
  if (target >= 1 && target <= 3)
    ApplyEditorChange(kChangeMenuIconTransparent + target - 1, colour);
}

}  // namespace

TransparentPickerState& ThePickerState() {
  static TransparentPickerState state;
  return state;
}

void OpenTransparentColourPicker(const std::string& fileName, skin::Colour colour) {
  const std::string path = EditorPath(fileName);
  image::Image image;
  std::string why;
  if (fileName.empty() || !image::LoadImageFile(path, image, &why)) {
    // No name chosen yet needs no reason; a named file that does not load
    // is named, with why.
    ui::MessageBox("Error",
                   "Select an existing image first!" +
                       (fileName.empty() || why.empty() ? "" : "\r\n\r\n" + why),
                   ui::Icon::Error, ui::Buttons::Ok);
    return;
  }
  pickerImage = std::move(image);
  const int w = pickerImage.width, h = pickerImage.height;
  const int height = std::max(h + 20, 120);
  if (!ui::OpenWindow(kPicker, {0, 0, w + 130, height}, "Transparent Color Picker",
                      ui::kWindowTitleBar | ui::kWindowSystemMenu | ui::kWindowCentredOnParent,
                      kWindow))
    return;
  // The bitmap without a border, so a click at (10 + x, 10 + y) is pixel (x, y).
  ui::AddPicture(kPicker, kPickerImage, {10, 10, w, h});
  ui::SetGadgetImage(kPickerImage, pickerImage.pixels.data(), w, h);
  ui::AddTextField(kPicker, kPickerField, {w + 20, 10, 100, 20}, skin::ColourToHex(colour));
  ui::AddImageView(kPicker, kPickerSwatch, {w + 20, 40, 100, 20});
  FillSwatch(colour);
  ui::AddButton(kPicker, kPickerSave, {w + 20, height - 50, 100, 40}, "Save");
  ui::SetWindowEnabled(kWindow, false);
}

bool HandlePickerGadget(int gadget, int window) {
  if (window != kPicker || !ui::IsWindow(kPicker)) return false;
  if (gadget == kPickerImage) {
    const ui::WindowPointer p = ui::PointerIn(kPickerImage);
    if (!p.known || p.x < 0 || p.y < 0 || p.x >= pickerImage.width || p.y >= pickerImage.height)
      return true;
    const skin::Colour colour = FromPixel(pickerImage.At(p.x, p.y));
    ui::SetGadgetText(kPickerField, skin::ColourToHex(colour));
    FillSwatch(colour);
    Tentative(colour);
    return true;
  }
  if (gadget == kPickerField) {
    std::string text = ui::GadgetText(kPickerField);
    if (text.size() > 6) {
      text.resize(6);
      ui::SetGadgetText(kPickerField, text);
    }
    if (text.size() == 6) {
      const skin::Colour colour = skin::ColourFromHex(text);
      FillSwatch(colour);
      Tentative(colour);
    }
    return true;
  }
  if (gadget == kPickerSave) {
    const skin::Colour colour = skin::ColourFromHex(ui::GadgetText(kPickerField));
    (skin::TheSkin().*TargetColour(ThePickerState().target))
        .store(colour, std::memory_order_relaxed);
    Tentative(colour);
    ui::CloseWindow(kPicker);
    ui::SetWindowEnabled(kWindow, true);
    return true;
  }
  return false;
}

}  // namespace tools
