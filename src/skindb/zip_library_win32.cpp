// Windows: libzip is linked into the program (built from Debian's source by
// scripts/build-windows), so its functions are simply taken by address.
#include "skindb/zip_library.h"

namespace skindb {

const ZipFunctions* Zip() {
  static const ZipFunctions functions = {
      &::zip_open,
      &::zip_open_from_source,
      &::zip_close,
      &::zip_discard,
      &::zip_strerror,
      &::zip_error_init_with_code,
      &::zip_error_strerror,
      &::zip_error_fini,
      &::zip_get_num_entries,
      &::zip_stat_init,
      &::zip_stat_index,
      &::zip_fopen_index,
      &::zip_fread,
      &::zip_fclose,
      &::zip_file_add,
      &::zip_file_set_mtime,
      &::zip_file_get_external_attributes,
      &::zip_file_set_external_attributes,
      &::zip_source_buffer,
      &::zip_source_buffer_create,
      &::zip_source_keep,
      &::zip_source_free,
      &::zip_source_open,
      &::zip_source_read,
      &::zip_source_stat,
      &::zip_source_close,
  };
  return &functions;
}

}  // namespace skindb
