#pragma once
// The dialogs' face: Tahoma at 8 points (11 pixels), from Wine's
// metric-compatible copy when it is installed, else the nearest sans face
// fontconfig offers. Call before the first window is shown.
namespace qv {

inline constexpr int kDialogFontSize = 11;

void UseDialogFont();
// The width in pixels of a one-line text in the dialogs' face.
int DialogTextWidth(const char* text, bool bold = false);

}  // namespace qv
