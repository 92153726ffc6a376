// skin.xml input: line-end normalisation, the ampersand repair and the
// parse, on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "skin/skin_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A failure must say why.
  const auto parsed = skin::ParseSkinXml({data, size});
  if (!parsed && parsed.why().empty()) __builtin_trap();
  return 0;
}
