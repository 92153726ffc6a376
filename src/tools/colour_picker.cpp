// The colour picker dialog and its modal event loop.
#include "tools/colour_picker.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/ui.h"
#include "skin/colour_text.h"
#include "state/hex.h"
#include "state/object_ids.h"
#include "text/utf8.h"
#include "tools/screen_pipette.h"

namespace tools {

namespace {

constexpr int kDialog = ids::kColourPickerWindow;
constexpr int kPanel = ids::kColourPickerPanel;
constexpr int kOldColour = ids::kColourPickerOldColour, kNewColour = ids::kColourPickerNewColour,
              kOk = ids::kColourPickerOk;
constexpr int kTrackBars[3] = {ids::kColourPickerFirstTrackBar, ids::kColourPickerFirstTrackBar + 1,
                               ids::kColourPickerFirstTrackBar + 2};
constexpr int kDecFields[3] = {ids::kColourPickerFirstDecField, ids::kColourPickerFirstDecField + 1,
                               ids::kColourPickerFirstDecField + 2};
constexpr int kHexFields[3] = {ids::kColourPickerFirstHexField, ids::kColourPickerFirstHexField + 1,
                               ids::kColourPickerFirstHexField + 2};
constexpr int kValueDec = ids::kColourPickerValueDec, kValueHex = ids::kColourPickerValueHex;
constexpr int kField = ids::kColourPickerField, kStrip = ids::kColourPickerStrip,
              kPipette = ids::kColourPickerPipette;
// The pages and the 48 tiles are addressed only inside the dialog.
constexpr int kPages[3] = {ids::kColourPickerFirstPage, ids::kColourPickerFirstPage + 1,
                           ids::kColourPickerFirstPage + 2};
constexpr int kFirstTile = ids::kColourPickerFirstTile;
// The container of the channel controls, as an offset in the dialog.
constexpr int kBoxX = 240, kBoxY = 15;

// Names the group of controls the user is working in, which ShowPickerColour then leaves alone.
// Rewriting a field during typing would, for instance, turn "05" into "5" under the caret.
enum class Except { None, TrackBars, Decimal, Hex };

struct Dialog {
  skin::Colour start = 0;
  skin::Colour current = 0;
  std::function<void(skin::Colour)> live;
  skin::Colour lastStrip = -1;
  image::Image strip;
};

// Drops the alpha byte that ToPixel sets and puts red on top: colour 255 (pure red) gives
// 0xFF0000.
std::uint32_t Rgb(skin::Colour c) { return ToPixel(c) & 0xFFFFFFu; }

void ShowImage(int id, const image::Image& im) {
  ui::SetGadgetImage(id, im.pixels.data(), im.width, im.height);
}

std::string TwoHex(int v) {
  char s[8];
  std::snprintf(s, sizeof s, "%02X", v & 255);
  return s;
}

// Changes the dialog and d.current but not the live colour; SetCurrent adds that step.
void ShowPickerColour(Dialog& d, skin::Colour colour, Except except) {
  d.current = colour;
  ui::SetGadgetBackground(kNewColour, Rgb(colour));
  const int channel[3] = {Red(colour), Green(colour), Blue(colour)};
  for (int i = 0; i < 3; ++i) {
    if (except != Except::TrackBars) ui::SetGadgetValue(kTrackBars[i], channel[i]);
    if (except != Except::Decimal) ui::SetGadgetText(kDecFields[i], std::to_string(channel[i]));
    if (except != Except::Hex) ui::SetGadgetText(kHexFields[i], TwoHex(channel[i]));
  }
  // The whole colour as one number, red in the lowest byte: channels 1, 2, 3 show 1 + 512 + 196608
  // = 197121.
  ui::SetGadgetText(kValueDec, std::to_string(colour));
  ui::SetGadgetText(kValueHex, skin::ColourToHex(colour));
}

void SetCurrent(Dialog& d, skin::Colour colour, Except except) {
  ShowPickerColour(d, colour, except);
  if (d.live) d.live(colour);
}

// A decimal channel: the first three characters, leading blanks skipped, up
// to the first non-digit; empty is 0. Channels above 255 (up to 999 can be
// typed) are taken as 255 rather than carried into the next channel.
int DecimalChannel(const std::string& text) {
  // Three characters bound the value at 999, so the sum below cannot overflow. "1234" gives 123,
  // "12a" gives 12 and "300" ends as 255.
  const std::string head = text.substr(0, 3);
  std::size_t i = 0;
  while (i < head.size() && head[i] == ' ') ++i;
  int v = 0;
  // The cast is needed because isdigit is undefined for negative char values, which bytes above
  // 127 can be.
  for (; i < head.size() && std::isdigit(static_cast<unsigned char>(head[i])); ++i)
    v = v * 10 + (head[i] - '0');
  return std::min(v, 255);
}

// A hexadecimal channel: HexToInt of the first two characters, at most 255
// (characters outside 0-9 and A-F can give more).
int HexChannel(const std::string& text) {
  // Decoded first so that "two characters" means code points, not bytes. The decoded string has to
  // stay a named variable, since the view below points into it.
  const std::u32string characters = text::CodePointsOf(text);
  const std::u32string_view firstTwo = std::u32string_view(characters).substr(0, 2);
  return std::clamp(static_cast<int>(state::HexToInt(firstTwo)), 0, 255);
}

// Reads all three fields of a group, not just the edited one, and joins them using the given
// parser. Both parsers stay within 0 to 255, so no channel spills into its neighbour.
skin::Colour FromFields(const int (&fields)[3], int (*channel)(const std::string&)) {
  return Compose(channel(ui::GadgetText(fields[0])), channel(ui::GadgetText(fields[1])),
                 channel(ui::GadgetText(fields[2])));
}

int IndexOf(const int (&ids)[3], int id) {
  for (int i = 0; i < 3; ++i)
    if (ids[i] == id) return i;
  return -1;
}

int ChannelOf(skin::Colour c, int i) { return i == 0 ? Red(c) : i == 1 ? Green(c) : Blue(c); }

void BuildDialog(Dialog& d, int owner) {
  ui::OpenWindow(kDialog, {0, 0, 525, 275}, "Select Color",
                 ui::kWindowTitleBar | ui::kWindowSystemMenu | ui::kWindowCentredOnParent, owner);
  ui::AddText(kDialog, kOldColour, {10, 220, 100, 45}, "\r\nOld Color",
              ui::kTextCentred | ui::kTextBorder);
  ui::AddText(kDialog, kNewColour, {128, 220, 100, 45}, "\r\nNew Color",
              ui::kTextCentred | ui::kTextBorder);
  ui::AddButton(kDialog, kOk, {240, 220, 276, 45}, "OK", ui::kButtonDefault);
  ui::AddPanel(kDialog, kPanel, {10, 10, 220, 200}, {"Color Fields", "Gradient", "Pipette"},
               {kPages[0], kPages[1], kPages[2]});
  for (int i = 0; i < ids::kColourPickerTiles; ++i) {
    const int row = i / 8, column = i % 8;
    const int id = kFirstTile + i;
    ui::AddImageView(kPages[0], id, {10 + 24 * column, 10 + 25 * row, 20, 21});
    const std::vector<std::uint32_t> tile(20 * 21, Rgb(BasicColours[i]));
    ui::SetGadgetImage(id, tile.data(), 20, 21);
  }
  ui::AddImageView(kPages[1], kField, {10, 10, 142, 152});
  ShowImage(kField, GradientField());
  ui::AddImageView(kPages[1], kStrip, {160, 10, 40, 152});
  ShowImage(kStrip, d.strip);
  ui::AddButton(kPages[2], kPipette, {10, 10, 195, 100}, "Open Pipette");

  ui::AddFrame(kDialog, 0, {kBoxX, kBoxY, 275, 195}, "");
  const char* names[3] = {"Red", "Green", "Blue"};
  for (int i = 0; i < 3; ++i) {
    ui::AddText(kDialog, 0, {kBoxX + 10, kBoxY + 10 + 30 * i, 40, 20}, names[i]);
    ui::AddTrackBar(kDialog, kTrackBars[i], {kBoxX + 60, kBoxY + 10 + 30 * i, 200, 25}, 0, 255);
    ui::AddText(kDialog, 0, {kBoxX + 60 + 45 * i, kBoxY + 120, 40, 20}, names[i], ui::kTextCentred);
    ui::AddTextField(kDialog, kDecFields[i], {kBoxX + 60 + 45 * i, kBoxY + 138, 40, 20}, "",
                     ui::kTextDigitsOnly);
    ui::AddTextField(kDialog, kHexFields[i], {kBoxX + 60 + 45 * i, kBoxY + 158, 40, 20}, "");
  }
  ui::AddFrame(kDialog, 0, {kBoxX + 10, kBoxY + 105, 250, 3}, "");
  ui::AddText(kDialog, 0, {kBoxX + 10, kBoxY + 140, 40, 20}, "Dec");
  ui::AddText(kDialog, 0, {kBoxX + 10, kBoxY + 160, 40, 20}, "Hex");
  ui::AddTextField(kDialog, kValueDec, {kBoxX + 195, kBoxY + 138, 65, 20}, "",
                   ui::kTextReadOnly | ui::kTextDigitsOnly);
  ui::AddTextField(kDialog, kValueHex, {kBoxX + 195, kBoxY + 158, 65, 20}, "", ui::kTextReadOnly);
  for (int id : {kDecFields[0], kDecFields[1], kDecFields[2], kHexFields[0], kHexFields[1],
                 kHexFields[2], kValueDec, kValueHex})
    ui::WatchFocus(id);
  ui::SetGadgetBackground(kOldColour, Rgb(d.start));
  ui::WatchPointer(kDialog);
}

// Returns once both buttons are up, or when the pointer's state is unknown, which would otherwise
// keep the loop going. Events polled meanwhile are discarded.
void WaitForButtonsReleased() {
  for (;;) {
    const ui::WindowPointer p = ui::PointerIn(kDialog);
    if (!p.known || (!p.primary && !p.secondary)) return;
    ui::PollWindowEvent();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Hides both windows so that they do not cover the screen being sampled, then shows them again
// whether or not a colour was picked.
void RunPipette(Dialog& d, int owner) {
  // Comes before the hiding because it reads the pointer through the dialog, and so that the click
  // on the button is over before picking starts.
  WaitForButtonsReleased();
  ui::ShowWindow(owner, false);
  ui::ShowWindow(kDialog, false);
  ui::RepaintWindow(ids::kMainWindow);
  // Gives the hiding and repainting a chance to be processed before the screen is read; the polled
  // events are dropped.
  for (int i = 0; i < 51; ++i) ui::PollWindowEvent();
  const skin::Colour colour = PickScreenColour(kDialog);
  ui::ShowWindow(owner, true);
  ui::ShowWindow(kDialog, true);
  // A negative result means no colour was picked, and the current one stays.
  if (colour >= 0) SetCurrent(d, colour, Except::None);
}

void HandleGadget(Dialog& d, const ui::Event& e, int owner, bool* done, skin::Colour* result) {
  const int item = e.item;
  if (IndexOf(kTrackBars, item) >= 0) {
    SetCurrent(d,
               Compose(ui::GadgetValue(kTrackBars[0]), ui::GadgetValue(kTrackBars[1]),
                       ui::GadgetValue(kTrackBars[2])),
               Except::TrackBars);
    return;
  }
  const int dec = IndexOf(kDecFields, item), hex = IndexOf(kHexFields, item);
  const bool field = dec >= 0 || hex >= 0 || item == kValueDec || item == kValueHex;
  if (field && e.kind == ui::GadgetEvent::Focus) {
    ui::SelectAllText(item);
    return;
  }
  if (dec >= 0 && e.kind == ui::GadgetEvent::FocusLost) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d",
                  ChannelOf(FromFields(kDecFields, DecimalChannel), dec));
    ui::SetGadgetText(item, text);
    return;
  }
  if (hex >= 0 && e.kind == ui::GadgetEvent::FocusLost) {
    ui::SetGadgetText(item, TwoHex(ChannelOf(FromFields(kHexFields, HexChannel), hex)));
    return;
  }
  if (dec >= 0 && e.kind == ui::GadgetEvent::Change) {
    SetCurrent(d, FromFields(kDecFields, DecimalChannel), Except::Decimal);
    return;
  }
  if (hex >= 0 && e.kind == ui::GadgetEvent::Change) {
    SetCurrent(d, FromFields(kHexFields, HexChannel), Except::Hex);
    return;
  }
  if (item == kOk) {
    *result = d.current;
    *done = true;
  } else if (item == kPipette) {
    RunPipette(d, owner);
  } else if (item >= kFirstTile && item < kFirstTile + ids::kColourPickerTiles) {
    SetCurrent(d, BasicColours[item - kFirstTile], Except::None);
  }
}

// While the "Gradient" page is shown and the primary button is down: a
// press on the field marks it and builds a new strip; sliding over the strip
// takes its colours row by row.
void TrackGradient(Dialog& d, const ui::Event& e) {
  // Pages count from 0 in the order given to AddPanel, so 1 is "Gradient".
  if (ui::GadgetValue(kPanel) != 1) return;
  // Counts a press even if the button is already up again when the pointer is read below, so a
  // quick click is not lost.
  const bool pressed = ui::IsPress(e, ui::kPrimaryButton);
  if (const ui::WindowPointer p = ui::PointerIn(kField);
      p.known && (p.primary || pressed) && p.x > 0 && p.x < 142 && p.y > 0 && p.y < 152) {
    const image::Image& field = GradientField();
    const skin::Colour pick = FromPixel(field.At(p.x, p.y));
    // Drawn on a copy, since the shared field must stay unmarked: later picks read their colours
    // from it.
    image::Image marked = field;
    // A cross with arms of 10 pixels, clipped at the edges: at x = 5 the horizontal line runs from
    // 0 to 15.
    for (int i = -10; i <= 10; ++i) {
      if (p.x + i >= 0 && p.x + i < marked.width)
        marked.pixels[static_cast<std::size_t>(p.y) * marked.width + p.x + i] = 0xFF000000u;
      if (p.y + i >= 0 && p.y + i < marked.height)
        marked.pixels[static_cast<std::size_t>(p.y + i) * marked.width + p.x] = 0xFF000000u;
    }
    // A press on the field changes just the strip; the new colour is set when the strip itself is
    // used.
    d.strip = BuildBrightnessStrip(pick);
    ShowImage(kField, marked);
    ShowImage(kStrip, d.strip);
    return;
  }
  if (const ui::WindowPointer p = ui::PointerIn(kStrip);
      p.known && (p.primary || pressed) && p.x > 0 && p.x < 40 && p.y > 0 && p.y < 152) {
    const skin::Colour pick = FromPixel(d.strip.At(p.x, p.y));
    if (pick != d.lastStrip) {
      SetCurrent(d, pick, Except::None);
      d.lastStrip = pick;
    }
  }
}

}  // namespace

skin::Colour PickColour(int window, skin::Colour colour,
                        const std::function<void(skin::Colour)>& liveColour) {
  ui::SetWindowEnabled(ids::kMainWindow, false);
  int owner = window;
  if (ui::IsWindow(owner))
    ui::SetWindowEnabled(owner, false);
  else
    owner = ids::kMainWindow;
  if (liveColour) liveColour(colour);

  Dialog d;
  d.start = d.current = colour;
  d.live = liveColour;
  d.strip = BuildBrightnessStrip(Compose(128, 128, 128));
  BuildDialog(d, owner);
  ShowPickerColour(d, colour, Except::None);

  skin::Colour result = colour;
  for (bool done = false; !done;) {
    const ui::Event e = ui::WaitWindowEvent();
    if (e.type == ui::kGadget) HandleGadget(d, e, owner, &done, &result);
    if (done) break;
    TrackGradient(d, e);
    // The close box ends with the start colour; so does the program's end
    // (its main window closing), which can come only from outside.
    if (e.type == ui::kClose && (e.window == kDialog || e.window == ids::kMainWindow)) {
      result = colour;
      break;
    }
    if (!ui::IsWindow(kDialog)) break;
  }

  ui::CloseWindow(kDialog);
  ui::SetWindowEnabled(ids::kMainWindow, true);
  ui::SetWindowEnabled(owner, true);
  ui::ActivateWindow(owner);
  if (liveColour) liveColour(result);
  return result;
}

}  // namespace tools
