// Packing a skin: skin.xml and the five bitmaps it names, each under the name
// skin.xml gives it (so the unpacked folder loads as it is), built in memory
// and written to the target through a temporary file and a rename.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "os/file_io.h"
#include "platform/replace_question.h"
#include "platform/status_report.h"
#include "platform/ui.h"
#include "skin/skin_xml.h"
#include "skindb/zip_archive.h"
#include "skindb/zip_library.h"
#include "skindb/zip_member_file.h"
#include "state/app_state.h"
#include "state/requester_folders.h"

namespace skindb {

namespace {

// Returns false in every case, so a caller can store the reason and give up in one statement. A
// null `error` just drops the text.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// A bitmap name that stays inside the skin folder: relative, no "..", no
// backslash (which would mean a folder on one system and a letter on another).
bool IsSafeMemberName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
  std::size_t begin = 0;
  // `<=` rather than `<` gives a name ending in a slash one more round: for "a/" the second part
  // starts at 2, is empty, and the name is refused. For "a", `begin` becomes 2, past the size of
  // 1, and the loop ends.
  while (begin <= name.size()) {
    auto end = name.find('/', begin);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(begin, end - begin);
    if (part.empty() || part == "." || part == "..") return false;
    begin = end + 1;
  }
  return true;
}

bool AddMember(const ZipFunctions& zip, zip_t* archive, const std::string& name,
               std::vector<std::uint8_t> bytes, time_t mtime, std::string* error) {
  void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!copy) return Fail(error, "out of memory");
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  zip_source_t* source = zip.source_buffer(archive, copy, bytes.size(), 1);
  if (!source) {
    std::free(copy);
    return Fail(error, "the archive could not be built");
  }
  const zip_int64_t index = zip.file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip.source_free(source);
    return Fail(error, name + ": " + zip.strerror(archive));
  }
  zip.file_set_mtime(archive, static_cast<zip_uint64_t>(index), mtime, 0);
  // Plain files with the usual permissions when unpacked elsewhere: the
  // Unix S_IFREG | 0644 as every Unix spells it, whatever this system is.
  zip.file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                   (0100000u | 0644u) << 16);
  return true;
}

}  // namespace

bool PackSkinArchive(const std::string& skinXmlPath, std::vector<std::uint8_t>& bytes,
                     std::string* error) {
  bytes.clear();
  if (skinXmlPath.empty()) return Fail(error, "no skin file is loaded");
  std::vector<std::uint8_t> xml;
  time_t xmlTime = 0;
  if (!ReadRegularFile(skinXmlPath, os::kMaxSkinXmlBytes, xml, &xmlTime))
    return Fail(error, skinXmlPath + ": cannot be read");
  const auto parsed = skin::ParseSkinXml(xml);
  if (!parsed) return Fail(error, skinXmlPath + ": not a well-formed skin file");
  const std::string folder = os::FolderOf(skinXmlPath);
  const ZipFunctions* library = Zip();
  if (!library) return Fail(error, kNoZipLibrary);
  const ZipFunctions& zip = *library;

  zip_source_t* memory = zip.source_buffer_create(nullptr, 0, 0, nullptr);
  if (!memory) return Fail(error, "out of memory");
  zip_t* archive = zip.open_from_source(memory, ZIP_TRUNCATE, nullptr);
  if (!archive) {
    zip.source_free(memory);
    return Fail(error, "the archive could not be built");
  }
  zip.source_keep(memory);  // outlives zip_close so the bytes can be read back
  bool ok = AddMember(zip, archive, "skin.xml", std::move(xml), xmlTime, error);
  std::vector<std::string> added{"skin.xml"};
  for (const std::string* name :
       {&parsed->topBitmap, &parsed->bottomBitmap, &parsed->menuIconBitmap,
        &parsed->scrollbarBitmap, &parsed->cheatIconBitmap}) {
    if (!ok) break;
    bool seen = false;
    for (const auto& a : added) seen = seen || a == *name;
    if (seen) continue;  // two parts of the skin may share one bitmap
    if (name->empty()) {
      ok = Fail(error, skinXmlPath + " names no file for one of the five bitmaps.");
      break;
    }
    if (!IsSafeMemberName(*name)) {
      ok = Fail(error, "\"" + *name +
                           "\" lies outside the skin folder, and an archive holds only files "
                           "inside it. Choose the bitmap again in the XML editor to copy it "
                           "into the folder.");
      break;
    }
    std::vector<std::uint8_t> data;
    time_t mtime = 0;
    if (!ReadRegularFile(folder + *name, os::kMaxImageFileBytes, data, &mtime)) {
      ok = Fail(error, folder + *name + ": cannot be read");
      break;
    }
    ok = AddMember(zip, archive, *name, std::move(data), mtime, error);
    added.push_back(*name);
  }
  if (!ok) {
    zip.discard(archive);
    zip.source_free(memory);
    return false;
  }
  if (zip.close(archive) != 0) {
    const std::string why = zip.strerror(archive);
    zip.discard(archive);
    zip.source_free(memory);
    return Fail(error, "the archive could not be built: " + why);
  }
  zip_stat_t st;
  zip.stat_init(&st);
  ok = zip.source_stat(memory, &st) == 0 && zip.source_open(memory) == 0;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(st.size));
    ok = zip.source_read(memory, bytes.data(), bytes.size()) ==
         static_cast<zip_int64_t>(bytes.size());
    zip.source_close(memory);
  }
  zip.source_free(memory);
  if (!ok) return Fail(error, "the archive could not be built");
  return true;
}

bool WriteSkinArchive(const std::string& skinXmlPath, const std::string& zipPath,
                      std::string* error) {
  std::vector<std::uint8_t> bytes;
  return PackSkinArchive(skinXmlPath, bytes, error) && os::WriteFileAtomic(zipPath, bytes, error);
}

void CreateSkinArchive() {
  std::string target =
      ui::SaveFileRequester("Create Zip-Archive from current Skin",
                            state::RequesterStart(state::FolderKind::Archives, "skin.zip"),
                            "Zip-Archive (*.zip)|*.zip", 0);
  if (target.empty()) return;
  state::NoteChosenFile(state::FolderKind::Archives, target);
  std::string ending = target.size() >= 4 ? target.substr(target.size() - 4) : target;
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ending != ".zip") {
    target += ".zip";
    // The requester asked about the name chosen, not this one.
    if (!ui::MayReplace(target)) return;
  }
  // A skin whose archive cannot be written says why; a written one says where.
  std::string why;
  if (!WriteSkinArchive(state::App().SkinXmlPath, target, &why)) {
    ui::ReportNotSaved("Zip-Archive not saved:", target);
    ui::MessageBox("Error", "The Zip-Archive could not be created.\r\n\r\n" + why, ui::Icon::Error,
                   ui::Buttons::Ok);
    return;
  }
  ui::ReportSaved("Zip-Archive saved:", target);
}

}  // namespace skindb
