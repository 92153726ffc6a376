#pragma once
// Whole-file reads and writes. Only regular files (after following links)
// are read or count as existing, so a FIFO or a device named as a skin file
// can neither block the program nor feed it without end; reads are capped.
// Every write that replaces a file goes through a temporary file in the
// target's folder and a rename, so a failed write never leaves a
// half-written file under the real name (see WriteFileAtomic for the rules).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/input_limits.h"

namespace os {

// Reads a regular file of at most `maxBytes` bytes. Returns false, with
// `out` empty and *error (when given) saying why, for a missing or unreadable
// file, anything but a regular file, or a file past the cap.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out,
                   std::size_t maxBytes = kMaxImageFileBytes, std::string* error = nullptr);

// Replaces `path` with `data` and returns true, or returns false with
// *error (when given) set to a sentence for the user and `path` as it was.
// - The data goes to a short-named temporary file in the target's folder
//   (".tavrel-XXXXXXXX.tmp"), is flushed, and is renamed over the target;
//   the folder is flushed after the rename. Temporary files of that pattern
//   left by an interrupted write are removed (RemoveStaleTempFiles).
// - A symlink is written through: its final target is replaced, in the
//   target's folder, and the link stays a link.
// - An existing file keeps its mode and, where permitted, its owner and
//   group; a new file gets 0666 less the umask.
// - A read-only target (no write permission bit, or not writable by us) and
//   anything but a regular file are refused.
// - A file with more than one hard link is rewritten in place instead (its
//   space reserved first), because a rename would cut it off from its other
//   names; that write is not atomic against a crash.
bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data,
                     std::string* error = nullptr);
bool WriteFileAtomic(const std::string& path, std::string_view text, std::string* error = nullptr);

// WriteFileAtomic in two steps, for several files that are to be written
// all or not at all: Prepare refuses what WriteFileAtomic refuses and
// writes, flushes and gives the target's mode to the temporary file; Commit
// renames it over the target (a file with other hard links is only then
// rewritten in place). A write that is never committed removes its
// temporary file, leaving the target as it was.
class PreparedWrite {
 public:
  // Null, with *error (when given) saying why, when the file cannot be
  // written.
  static std::unique_ptr<PreparedWrite> Prepare(const std::string& path,
                                                std::span<const std::uint8_t> data,
                                                std::string* error = nullptr);
  bool Commit(std::string* error = nullptr);
  ~PreparedWrite();
  PreparedWrite(const PreparedWrite&) = delete;
  PreparedWrite& operator=(const PreparedWrite&) = delete;

 private:
  PreparedWrite() = default;
  std::string path_, target_, folder_, temp_;
  std::vector<std::uint8_t> inPlace_;  // the data, for a file rewritten in place
  int tempFd_ = -1;                    // open, and locked, until the rename
  bool rewriteInPlace_ = false;
  bool committed_ = false;
};

// Removes the temporary files WriteFileAtomic left in `folder` (ending with
// the separator) when it was killed before its rename: files of its pattern,
// regular, the user's own, a few seconds old, whose lock no live write
// holds. Every write does it for its target's folder; a writer that may
// write nothing (an unchanged rebuild) calls it for its folders. Returns how
// many were removed.
int RemoveStaleTempFiles(const std::string& folder);

// Flushes a folder's entries (files created, renamed or removed in it) to
// the disk. False when the folder cannot be opened or flushed.
bool SyncFolder(const std::string& folder);

// Renames `path` (itself, never what a link there leads to) to the first
// free name of `path` + ".unreadable", ".unreadable-2", ... and sets
// *movedTo; no file is written over. For files the program keeps for itself
// that it finds holding what it did not write. False with *error saying why.
bool MoveAside(const std::string& path, std::string* movedTo, std::string* error = nullptr);

// True for a regular file (after following links) that can be opened for
// reading.
bool FileExists(const std::string& path);

// The native separator and helpers for folder texts that end with it. On
// Windows "/" is accepted as a separator too where a path is taken apart.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif
// Everything up to and including the last separator ("" when there is none).
std::string FolderOf(const std::string& path);
// The part after the last separator.
std::string FileNameOf(const std::string& path);
// Folder of the running executable, ending with the separator, as
// /proc/self/exe (Windows: GetModuleFileNameW) names it. "" when that cannot be read (no /proc, or
// a path longer than the kernel reports), with the reason in *why: callers then use no file "beside
// the program" at all rather than the working folder.
std::string ProgramFolder(std::string* why = nullptr);

}  // namespace os
