/*
 * Finds the libzip functions by name at run time and hands them out as one table. Zip gives
 * LoadLazyLibrary the library's name and Bind, which fills the ZipFunctions table.
 */
#include "skindb/zip_library.h"

#include "skindb/lazy_library.h"

namespace skindb {

namespace {

// The versioned name of the libzip the program was built against, read from
// that library's SONAME at configure time.
constexpr LazyLibrary kZipLibrary = {TAVREL_LIBZIP_SONAME, "ZIP archives"};

// False when a single function is missing, in which case `f` may be only partly filled. A field
// added to ZipFunctions needs its own line here, or Bind leaves it unset.
bool Bind(const os::DynamicLibrary& library, ZipFunctions& f) {
  bool complete = true;
  auto need = [&](const char* name, auto& function) {
    // Resolve stands left of the &&, so the remaining names are still looked up after one has
    // failed.
    complete = library.Resolve(name, function) && complete;
  };
  // The compiler cannot tell when a name is paired with the wrong field, so each string must name
  // the function its field is declared from.
  need("zip_open", f.open);
  need("zip_open_from_source", f.open_from_source);
  need("zip_close", f.close);
  need("zip_discard", f.discard);
  need("zip_strerror", f.strerror);
  need("zip_error_init_with_code", f.error_init_with_code);
  need("zip_error_strerror", f.error_strerror);
  need("zip_error_fini", f.error_fini);
  need("zip_get_num_entries", f.get_num_entries);
  need("zip_stat_init", f.stat_init);
  need("zip_stat_index", f.stat_index);
  need("zip_fopen_index", f.fopen_index);
  need("zip_fread", f.fread);
  need("zip_fclose", f.fclose);
  need("zip_file_add", f.file_add);
  need("zip_file_set_mtime", f.file_set_mtime);
  need("zip_file_get_external_attributes", f.file_get_external_attributes);
  need("zip_file_set_external_attributes", f.file_set_external_attributes);
  need("zip_source_buffer", f.source_buffer);
  need("zip_source_buffer_create", f.source_buffer_create);
  need("zip_source_keep", f.source_keep);
  need("zip_source_free", f.source_free);
  need("zip_source_open", f.source_open);
  need("zip_source_read", f.source_read);
  need("zip_source_stat", f.source_stat);
  need("zip_source_close", f.source_close);
  return complete;
}

}  // namespace

const ZipFunctions* Zip() { return LoadLazyLibrary(kZipLibrary, Bind); }

}  // namespace skindb
