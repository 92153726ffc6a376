#pragma once
// Whole-file reads and writes. Every write that replaces a file goes through
// a temporary file in the same folder and a rename, so a failed write never
// leaves a half-written file under the real name.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Reads a regular file (after links) of at most `maxBytes`; anything else
// (a folder, a FIFO, a device, a bigger file) fails.
constexpr std::size_t kMaxReadBytes = 64u << 20;
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out,
                   std::size_t maxBytes = kMaxReadBytes);
// Writes `data` to a temporary file beside `path`, flushes it and renames it
// over `path`. Returns false (and leaves `path` as it was) on any failure.
// An existing file keeps its mode (and owner where permitted); a symlink is
// written through to the file it names and stays a link; a file without
// write permission, or one that is not a regular file, is refused.
bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data);
bool WriteFileAtomic(const std::string& path, std::string_view text);
// True when the file can be opened for reading.
bool FileExists(const std::string& path);

// The native separator and helpers for folder texts that end with it.
constexpr char kPathSeparator = '/';
// Everything up to and including the last separator ("" when there is none).
std::string FolderOf(const std::string& path);
// The part after the last separator.
std::string FileNameOf(const std::string& path);
// Folder of the running executable, ending with the separator.
std::string ProgramFolder();

}  // namespace platform
