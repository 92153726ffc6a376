/*
 * Takes a file's stamp with one stat() call, so a link yields its target's stamp.
 */
#include "os/file_stamp.h"

#include <sys/stat.h>

namespace os {

FileStamp StampOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return {};
  FileStamp s;
  s.exists = true;
  s.device = info.st_dev;
  s.inode = info.st_ino;
  s.size = info.st_size;
  // 2 s and 5 ns become 2000000005.
  s.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return s;
}

}  // namespace os
