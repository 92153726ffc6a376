#include "server/publish/html_text.h"

#include "text/bidi_controls.h"
#include "text/utf8.h"

namespace skindbserver {

std::string HtmlText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const text::Utf8Char c = text::DecodeUtf8(utf8, pos);
    pos += c.length;
    const char32_t cp = c.codePoint;
    switch (cp) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        // C0 controls, DEL and the C1 controls are not allowed in HTML text.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
          out += ' ';
        else
          text::AppendUtf8(out, cp);
    }
  }
  return out;
}

std::string HtmlName(std::string_view utf8) {
  return "<bdi>" + HtmlText(text::BalancedBidi(utf8)) + "</bdi>";
}

std::string HtmlIsolated(std::string_view utf8) { return HtmlText(text::Isolated(utf8)); }

}  // namespace skindbserver
