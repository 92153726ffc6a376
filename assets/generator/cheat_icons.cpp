// The cheat list's six 16 x 16 icons, drawn as pixel art on the key colour:
//   folder closed | folder open
//   unchecked     | checked
//   favourite     | code
#include "pictures.h"

namespace gen {

namespace {

using Rows = std::vector<std::string>;

// Each string is one pixel row and each letter a key into the palette handed to DrawPixels; a dot
// leaves its pixel untouched. A letter used here needs an entry in both the plain and the coloured
// palette, because a missing one throws while drawing.
const Rows kFolderClosed = {
    "................", "................", ".kkkkk..........", ".klllyk.........",
    ".kyyyyykkkkkkkk.", ".kllllllllllllk.", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.",
    ".kddddddddddddk.", ".kkkkkkkkkkkkkk.", "................", "................",
};

// Shares the folder palettes with kFolderClosed, so a colour changed for one changes both.
const Rows kFolderOpen = {
    "................", "................", ".kkkkk..........", ".kddddk.........",
    ".kdddddkkkkkkk..", ".kdddddddddddk..", ".kddkkkkkkkkkkkk", ".kdkllllllllllk.",
    ".kdkyyyyyyyyyyk.", ".kkyyyyyyyyyyk..", ".kkyyyyyyyyyyk..", ".kyyyyyyyyyyk...",
    ".kyyyyyyyyyyk...", ".kkkkkkkkkkkk...", "................", "................",
};

// Serves two cells: alone for the unchecked state and as the ground under kTick for the checked
// one.
const Rows kBox = {
    "................", "................", "..kkkkkkkkkkkk..", "..kggggggggggk..",
    "..kgwwwwwwwwwk..", "..kgwwwwwwwwwk..", "..kgwwwwwwwwwk..", "..kgwwwwwwwwwk..",
    "..kgwwwwwwwwwk..", "..kgwwwwwwwwwk..", "..kgwwwwwwwwwk..", "..kgwwwwwwwwwk..",
    "..kgwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................", "................",
};

// Drawn over kBox.
const Rows kTick = {
    "................", "..............C.", ".............CcC", "............CccC",
    "...........CccC.", "....C.....CccC..", "...CcC...CccC...", "...CccC.CccC....",
    "....CccCccC.....", ".....CcccC......", "......CcC.......", ".......C........",
    "................", "................", "................", "................",
};

const Rows kStar = {
    "................", ".......kk.......", "......klyk......", "......klyk......",
    ".....klyyyk.....", "kkkkkklyyyykkkkk", "klllllyyyyyyyyyk", ".klyyyyyyyyyyyk.",
    "..kyyyyyyyyyyk..", "...kyyyyyyyyk...", "...kyyyyyyyyk...", "..kyyyyyyyyyyk..",
    "..kyyyykkyyyyk..", ".kyyyyk..kyyyyk.", ".kyykk....kkyyk.", ".kkk........kkk.",
};

// A terminal window with a prompt: the "code" entry.
const Rows kCode = {
    "................", "................", ".kkkkkkkkkkkkkk.", ".kttttttttttrtk.",
    ".kkkkkkkkkkkkkk.", ".kssssssssssssk.", ".ksgssssssssssk.", ".kssgsssssssssk.",
    ".ksssgssssssssk.", ".kssgsssssssssk.", ".ksgssggggssssk.", ".kssssssssssssk.",
    ".kkkkkkkkkkkkkk.", "................", "................", "................",
};

// The gradient is in the sprite's own pixels, because DrawPixels samples the paint before it adds
// the cell's offset, so one paint fits a cell anywhere on the sheet. Rows are sampled at their
// middle: row 7 gives (7.5 - 2) / 12, about 0.46 of the way to the bottom colour.
Paint Vertical(Color top, Color bottom) { return Linear(0, 2, top, 0, 14, bottom); }

}  // namespace

// The two styles differ in their palettes alone; the pixel art and the cell positions are shared,
// so both sheets have the same 32 x 48 layout.
Image CheatIcons(bool plain) {
  Layer l(32, 48);
  Palette folder, box, tick, star, code;
  if (plain) {
    folder = {{'k', Solid(Rgb(96, 96, 96))},
              {'y', Solid(Rgb(200, 200, 200))},
              {'l', Solid(Rgb(232, 232, 232))},
              {'d', Solid(Rgb(160, 160, 160))}};
    box = {{'k', Solid(Rgb(96, 96, 96))},
           {'g', Solid(Rgb(192, 192, 192))},
           {'w', Solid(Rgb(240, 240, 240))}};
    tick = {{'C', Solid(Rgb(64, 64, 64))}, {'c', Solid(Rgb(128, 128, 128))}};
    star = {{'k', Solid(Rgb(96, 96, 96))},
            {'y', Solid(Rgb(200, 200, 200))},
            {'l', Solid(Rgb(232, 232, 232))}};
    code = {{'k', Solid(Rgb(96, 96, 96))},
            {'t', Solid(Rgb(160, 160, 160))},
            {'r', Solid(Rgb(224, 224, 224))},
            {'s', Solid(Rgb(64, 64, 64))},
            {'g', Solid(Rgb(224, 224, 224))}};
  } else {
    folder = {{'k', Solid(Rgb(122, 78, 14))},
              {'y', Vertical(Rgb(255, 218, 104), Rgb(238, 168, 44))},
              {'l', Solid(Rgb(255, 240, 176))},
              {'d', Vertical(Rgb(226, 162, 48), Rgb(190, 124, 26))}};
    box = {{'k', Solid(Rgb(62, 76, 104))},
           {'g', Solid(Rgb(176, 188, 206))},
           {'w', Vertical(kWhite, Rgb(220, 228, 240))}};
    tick = {{'C', Solid(Rgb(18, 96, 34))}, {'c', Vertical(Rgb(110, 226, 110), Rgb(40, 164, 60))}};
    // The star reaches from row 1 to row 15, further than the other icons, so its body has its own
    // longer gradient in place of Vertical.
    star = {{'k', Solid(Rgb(156, 92, 8))},
            {'y', Linear(0, 1, Rgb(255, 238, 120), 0, 15, Rgb(246, 164, 24))},
            {'l', Solid(Rgb(255, 250, 210))}};
    code = {{'k', Solid(Rgb(40, 48, 72))},
            {'t', Solid(Rgb(96, 140, 214))},
            {'r', Solid(Rgb(240, 90, 80))},
            {'s', Solid(Rgb(28, 34, 52))},
            {'g', Solid(Rgb(96, 240, 128))}};
  }
  DrawPixels(l, 0, 0, kFolderClosed, folder);
  DrawPixels(l, 16, 0, kFolderOpen, folder);
  DrawPixels(l, 0, 16, kBox, box);
  DrawPixels(l, 16, 16, kBox, box);
  // Must come after the box in the same cell. The tick's pixels replace the box's, its dots let
  // the box show through, and its tip runs out to column 15, past the box's right edge at column
  // 13.
  DrawPixels(l, 16, 16, kTick, tick);
  DrawPixels(l, 0, 32, kStar, star);
  DrawPixels(l, 16, 32, kCode, code);
  // Untouched pixels still have zero alpha here, and Keyed turns those into the key colour.
  return Keyed(l);
}

}  // namespace gen
