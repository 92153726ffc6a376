#include "skindb/zip_library.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/dynamic_library.h"

namespace skindb {

namespace {

// The versioned name of the libzip the program was built against, read from
// that library's SONAME at configure time.
constexpr const char* kZipLibrary = TAVREL_LIBZIP_SONAME;

template <typename Function>
bool Resolve(const platform::DynamicLibrary& library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(library.Symbol(name));
  return out != nullptr;
}

const ZipFunctions* Load() {
  static ZipFunctions f;
  std::string error;
  auto library = platform::DynamicLibrary::OpenSystem(kZipLibrary, &error);
  if (!library) {
    std::fprintf(stderr, "tavrel: ZIP archives need %s: %s\n", kZipLibrary, error.c_str());
    return nullptr;
  }
  const auto& l = *library;
  const bool complete =
      Resolve(l, "zip_open", f.open) && Resolve(l, "zip_open_from_source", f.open_from_source) &&
      Resolve(l, "zip_close", f.close) && Resolve(l, "zip_discard", f.discard) &&
      Resolve(l, "zip_strerror", f.strerror) &&
      Resolve(l, "zip_error_init_with_code", f.error_init_with_code) &&
      Resolve(l, "zip_error_strerror", f.error_strerror) &&
      Resolve(l, "zip_error_fini", f.error_fini) &&
      Resolve(l, "zip_get_num_entries", f.get_num_entries) &&
      Resolve(l, "zip_stat_init", f.stat_init) && Resolve(l, "zip_stat_index", f.stat_index) &&
      Resolve(l, "zip_fopen_index", f.fopen_index) && Resolve(l, "zip_fread", f.fread) &&
      Resolve(l, "zip_fclose", f.fclose) && Resolve(l, "zip_file_add", f.file_add) &&
      Resolve(l, "zip_file_set_mtime", f.file_set_mtime) &&
      Resolve(l, "zip_file_get_external_attributes", f.file_get_external_attributes) &&
      Resolve(l, "zip_file_set_external_attributes", f.file_set_external_attributes) &&
      Resolve(l, "zip_source_buffer", f.source_buffer) &&
      Resolve(l, "zip_source_buffer_create", f.source_buffer_create) &&
      Resolve(l, "zip_source_keep", f.source_keep) &&
      Resolve(l, "zip_source_free", f.source_free) &&
      Resolve(l, "zip_source_open", f.source_open) &&
      Resolve(l, "zip_source_read", f.source_read) &&
      Resolve(l, "zip_source_stat", f.source_stat) &&
      Resolve(l, "zip_source_close", f.source_close);
  if (!complete) {
    std::fprintf(stderr, "tavrel: %s lacks the functions archives use\n", kZipLibrary);
    return nullptr;
  }
  library->Leak();  // archives may be open on any thread until the process ends
  return &f;
}

}  // namespace

const ZipFunctions* Zip() {
  static const ZipFunctions* loaded = nullptr;
  static std::once_flag once;
  std::call_once(once, [] { loaded = Load(); });
  return loaded;
}

}  // namespace skindb
