#pragma once
// libzip, loaded when the first archive is packed or unpacked. Only the skin
// database and "Create Zip-Archive" handle archives; loading libzip and the
// libraries behind it (libcrypto among them) at start-up would cost every
// other command (`tavrel --version`, `tavrel render`) and the window's
// start-up about two and a half milliseconds.
#include <zip.h>

namespace skindb {

// The libzip functions the archive code calls, typed from libzip's own
// declarations.
struct ZipFunctions {
  decltype(&::zip_open) open;
  decltype(&::zip_open_from_source) open_from_source;
  decltype(&::zip_close) close;
  decltype(&::zip_discard) discard;
  decltype(&::zip_strerror) strerror;
  decltype(&::zip_error_init_with_code) error_init_with_code;
  decltype(&::zip_error_strerror) error_strerror;
  decltype(&::zip_error_fini) error_fini;
  decltype(&::zip_get_num_entries) get_num_entries;
  decltype(&::zip_stat_init) stat_init;
  decltype(&::zip_stat_index) stat_index;
  decltype(&::zip_fopen_index) fopen_index;
  decltype(&::zip_fread) fread;
  decltype(&::zip_fclose) fclose;
  decltype(&::zip_file_add) file_add;
  decltype(&::zip_file_set_mtime) file_set_mtime;
  decltype(&::zip_file_get_external_attributes) file_get_external_attributes;
  decltype(&::zip_file_set_external_attributes) file_set_external_attributes;
  decltype(&::zip_source_buffer) source_buffer;
  decltype(&::zip_source_buffer_create) source_buffer_create;
  decltype(&::zip_source_keep) source_keep;
  decltype(&::zip_source_free) source_free;
  decltype(&::zip_source_open) source_open;
  decltype(&::zip_source_read) source_read;
  decltype(&::zip_source_stat) source_stat;
  decltype(&::zip_source_close) source_close;
};

// The process's libzip, loaded once (any thread may call this); null when it
// cannot be loaded, with the reason printed once on stderr.
const ZipFunctions* Zip();

// The message archive commands report when Zip() is null.
inline constexpr const char* kNoZipLibrary = "ZIP archives need libzip, which cannot be loaded";

}  // namespace skindb
