#pragma once
// Whether the simulated screens' text is drawn exactly. The screens were
// designed in Arial; Arial itself or Liberation Sans (made to its metrics,
// and the face the program's pictures are made with) put every glyph where
// it belongs. fontconfig answers a request for "Arial" with whatever it
// has, so on a system without either the texts come out in another family
// (DejaVu Sans, Nimbus Sans), thousands of pixels off, and nothing else
// would tell.
#include <string>
#include <string_view>

namespace state {

// True for the families that draw the texts exactly: Arial, Liberation Sans.
bool IsArialMetricFamily(std::string_view family);

// Empty while the face fontconfig matched for the screens' "Arial" is one of
// them; otherwise what is wrong, as one sentence without a full stop:
// "texts are drawn in DejaVu Sans (FILE), not in Arial or Liberation Sans,
// so they are not exact".
std::string InexactTextFace();

// What to do about it, for the messages.
inline constexpr std::string_view kExactFaceAdvice =
    "install Liberation Sans (Debian: fonts-liberation2)";

// InexactTextFace() and the advice, as the warning the commands and the
// window show; empty while the texts are exact.
std::string InexactTextFaceWarning();

}  // namespace state
