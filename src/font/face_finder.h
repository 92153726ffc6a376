#pragma once
// Where the face for a font request lives, and opening it with FreeType.
// On Linux fontconfig chooses the face (its answers remembered between runs,
// font_match_cache.h); on Windows the program always draws with the
// Liberation Sans it ships in the fonts folder beside the program, so every system
// draws the same pixels.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "font/font.h"
#include "font/font_match_cache.h"

namespace font {

// False, with *error (when given) saying why, when no face is found.
bool FindFace(const FontRequest& request, int emPixels, FaceLocation* out, std::string* error);

// FT_New_Face for the face FindFace found (FreeType's error code).
FT_Error OpenFace(FT_Library library, const FaceLocation& location, FT_Face* face);

}  // namespace font
