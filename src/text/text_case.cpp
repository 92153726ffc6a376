#include "text/text_case.h"

namespace text {

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string LowerTail(std::string_view text, std::size_t count) {
  return LowerAscii(text.size() > count ? text.substr(text.size() - count) : text);
}

bool EndsWithLower(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && LowerTail(text, tail.size()) == tail;
}

}  // namespace text
