// Windows: every family is drawn with the shipped Liberation Sans (regular
// or bold) from the fonts folder beside the program, which is what
// fontconfig chooses for "Arial" on Linux; the system's own fonts are never
// used, so a skin's text has the same pixels everywhere. FreeType's own
// file access takes ANSI paths, so the face is read through the program's
// UTF-16 file functions and opened from memory (a program folder with a
// non-ASCII name works).
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "font/face_finder.h"
#include "os/file_io.h"

namespace font {

namespace {

constexpr std::size_t kMaxFaceFileBytes = 64u << 20;

std::mutex facesMutex;
// The bytes of each face file read, kept for the life of the process:
// FreeType reads a memory face's bytes for as long as the face is open.
std::map<std::string, std::unique_ptr<std::vector<std::uint8_t>>>& FaceFiles() {
  static std::map<std::string, std::unique_ptr<std::vector<std::uint8_t>>> files;
  return files;
}

}  // namespace

bool FindFace(const FontRequest& request, int /*emPixels*/, FaceLocation* out, std::string* error) {
  std::string why;
  const std::string folder = os::ProgramFolder(&why);
  if (folder.empty()) {
    if (error) *error = "the shipped fonts cannot be found: " + why;
    return false;
  }
  out->path = folder + "fonts\\" +
              (request.bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf");
  out->index = 0;
  out->embolden = false;
  std::lock_guard lock(facesMutex);
  auto& files = FaceFiles();
  if (files.count(out->path)) return true;
  auto bytes = std::make_unique<std::vector<std::uint8_t>>();
  if (!os::ReadWholeFile(out->path, *bytes, kMaxFaceFileBytes, &why)) {
    if (error) *error = "the program's font is missing: " + why;
    return false;
  }
  files.emplace(out->path, std::move(bytes));
  return true;
}

FT_Error OpenFace(FT_Library library, const FaceLocation& location, FT_Face* face) {
  const std::vector<std::uint8_t>* bytes = nullptr;
  {
    std::lock_guard lock(facesMutex);
    auto it = FaceFiles().find(location.path);
    if (it == FaceFiles().end()) return FT_Err_Cannot_Open_Resource;
    bytes = it->second.get();
  }
  return FT_New_Memory_Face(library, bytes->data(), static_cast<FT_Long>(bytes->size()),
                            location.index, face);
}

}  // namespace font
