#include "skin/findings_json.h"

#include "text/json_text.h"

namespace skin {

namespace {

// The bytes of `text` as a JSON array of numbers.
std::string JsonBytes(const std::string& text) {
  std::string out = "[";
  for (std::size_t i = 0; i < text.size(); ++i)
    out += (i ? ", " : "") + std::to_string(static_cast<unsigned char>(text[i]));
  return out + "]";
}

}  // namespace

std::string FindingsJson(const CheckResult& result,
                         const std::function<std::string(const std::string&)>& fileName) {
  using text::JsonString;
  std::string out = "[";
  for (std::size_t i = 0; i < result.findings.size(); ++i) {
    const CheckFinding& f = result.findings[i];
    const std::string file = fileName ? fileName(f.file) : f.file;
    out += (i ? ",\n " : "") + std::string("{\"severity\": ") +
           JsonString(f.severity == CheckFinding::Severity::Error ? "error" : "warning") +
           ", \"file\": " + JsonString(file) +
           (text::IsUtf8(file) ? "" : ", \"file_bytes\": " + JsonBytes(file)) +
           ", \"message\": " + JsonString(f.message) + "}";
  }
  return out + "]";
}

}  // namespace skin
