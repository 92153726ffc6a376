#pragma once
// Skin archives with libzip, inside the process: packing the current skin
// (skin.xml and the five bitmaps it names, at the archive's top level) and
// unpacking a downloaded archive without ever writing outside its folder.
#include <cstdint>
#include <string>
#include <vector>

#include "os/input_limits.h"

namespace skindb {

// Bounds of what one archive may unpack to.
using os::kMaxArchiveDepth;
using os::kMaxArchiveEntries;
using os::kMaxArchiveFolders;
using os::kMaxUnpackedBytes;

// Tools-menu command "Create Zip-Archive": asks for the target, appends
// ".zip" when the name does not end in it (any case) and writes the current
// skin's archive there. Nothing is written to the working directory.
void CreateSkinArchive();

// The archive of the skin described by `skinXmlPath` (skin.xml and the five
// bitmaps it names), built in memory. False with *error when the skin cannot
// be read or packed.
bool PackSkinArchive(const std::string& skinXmlPath, std::vector<std::uint8_t>& bytes,
                     std::string* error);

// PackSkinArchive, written to `zipPath` through a temporary file and a
// rename.
bool WriteSkinArchive(const std::string& skinXmlPath, const std::string& zipPath,
                      std::string* error);

// Creates `destinationFolder` (one level) and extracts the archive's safe
// entries into it; a destination that is a link (to a folder or not) is
// refused. Absolute names, ".." components, links and devices are
// skipped; size, entry count, the folders made and their depth are bounded
// (the bytes by `maxUnpackedBytes`). An encrypted or corrupt archive extracts
// nothing and leaves no partial file. True when the archive was read and its
// safe entries were extracted.
bool UnpackArchive(const std::string& archivePath, const std::string& destinationFolder,
                   std::string* error = nullptr,
                   std::uint64_t maxUnpackedBytes = kMaxUnpackedBytes);

// The same for an archive held in memory (`bytes` must outlive the call),
// for a folder that lives only while it is read: nothing is flushed.
bool UnpackArchiveBytes(const std::string& bytes, const std::string& destinationFolder,
                        std::string* error = nullptr,
                        std::uint64_t maxUnpackedBytes = kMaxUnpackedBytes);

// How UnpackArchiveInto ended.
enum class Unpacked {
  Done,
  BadArchive,      // unreadable, damaged, encrypted or too large: nothing written
  BadDestination,  // the destination is a link or no folder: nothing written
  WriteFailed,     // a file could not be written (*error names it and the system's reason)
  Interrupted,     // SIGINT or SIGTERM came (os::CatchInterrupts) between two files
};
// UnpackArchive, saying why it failed. Every file is flushed before its
// rename and every folder written after its files.
Unpacked UnpackArchiveInto(const std::string& archivePath, const std::string& destinationFolder,
                           std::string* error = nullptr,
                           std::uint64_t maxUnpackedBytes = kMaxUnpackedBytes);

}  // namespace skindb
