#pragma once
// The upload page of the preview service: plain HTML with a small script of
// our own (a file of its own beside the page) that posts the chosen or dropped ZIP to the page's
// own address and shows the answer. It fetches nothing else (no CDN, no web fonts); the images come
// inline in the answer.
#include <string>

namespace skindbserver {

// Sent with the page: inline style of its own, its script from its own
// origin (PreviewScript), images from data: addresses, requests only to its
// own origin.
inline constexpr const char* kPreviewPagePolicy =
    "default-src 'none'; img-src data:; style-src 'unsafe-inline'; script-src 'self'; "
    "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

const std::string& PreviewPage();
const std::string& PreviewScript();

}  // namespace skindbserver
