// skin.xml input: line-end normalisation, the ampersand repair and the
// parse, on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "skin/skin_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skin::ParseSkinXml({data, size});
  return 0;
}
