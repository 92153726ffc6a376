#pragma once
// The entries of a skin archive and how they are read; the writing of the
// chosen ones is the system's (WriteMembers).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "skindb/zip_archive.h"
#include "skindb/zip_library.h"

namespace skindb {

struct ZipMember {
  zip_uint64_t index;
  std::vector<std::string> parts;  // the path inside the destination
  bool folder;
  std::uint64_t size;  // declared; 0 for a folder
};

// Splits an entry name into its folders and file name; empty when the name
// must not be extracted (see zip_members.cpp).
std::vector<std::string> SafeParts(const std::string& name);
// Links, devices, FIFOs and sockets recorded by Unix archivers.
bool IsSpecialEntry(const ZipFunctions& zip, zip_t* archive, zip_uint64_t index);

// Gets the bytes of an entry as they are read; false stops the read.
using ZipSink = std::function<bool(const char* data, std::size_t size)>;
// Reads every byte of the entry (checking the CRC libzip verifies at the
// end); `sink` gets the data when it is set. False on any read error.
bool ReadMember(const ZipFunctions& zip, zip_t* archive, zip_uint64_t index, std::uint64_t expected,
                const ZipSink& sink);

// Pass 3 of UnpackArchive, the system's own: writes the members below
// `destinationFolder`, never through a link, flushing every file and folder
// written when `durable`. WriteFailed with *error naming the file and the
// reason when the folder cannot be made or a file cannot be written,
// Interrupted when an interrupt came between two files; entries whose place
// is taken by a file or link are skipped.
Unpacked WriteMembers(const ZipFunctions& zip, zip_t* archive,
                      const std::vector<ZipMember>& members, const std::string& destinationFolder,
                      bool durable, std::string* error);

}  // namespace skindb
