#pragma once
// Text from skins (names, authors, versions, category names, checker
// findings) as it goes into the web gallery's HTML. Every such text passes
// through HtmlText, in element content and in attribute values alike.
#include <string>
#include <string_view>

namespace skindbserver {

// A UTF-8 text as HTML text: "&", "<", ">", '"' and "'" become character
// references, so markup in a name is shown as text; tabs, line breaks and
// other control characters become a blank (a name stays one line, and the
// page stays valid HTML); bytes that are not UTF-8 become U+FFFD.
std::string HtmlText(std::string_view utf8);

// HtmlText as element content, in <bdi>, with the name's bidirectional
// controls balanced (text::BalancedBidi): right-to-left marks and overrides
// in a name reorder only the name, never the text around it.
std::string HtmlName(std::string_view utf8);

// HtmlText for an attribute value that holds a name among other words:
// the name between U+2068 and U+2069 (first-strong isolate and its end,
// text::Isolated), the attribute's equivalent of <bdi>; also for the
// <title>, which holds no markup.
std::string HtmlIsolated(std::string_view utf8);

}  // namespace skindbserver
