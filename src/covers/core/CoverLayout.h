#pragma once

#include "covers/core/CaseType.h"

// The real sizes of a case insert and where it sits on the paper, in inches. A field that a kind does not use is 0.
struct CoverLayout {
    double frontWidth = 0; // the separate front booklet (jewel case only)
    double frontHeight = 0;
    double mainWidth = 0; // the back tray card, or the whole sheet
    double mainHeight = 0;
    double frontTop = 0; // distances from the paper's top and left edges
    double frontLeft = 0;
    double mainTop = 0;
    double mainLeft = 0;
    double frontSpineWidth = 0; // the front booklet has no spine
    double mainSpineWidth = 0;  // each spine strip of the main insert
    double slimSpineOffset = 0; // the slimline CD spine strip's distance from the sheet's left edge
    int paperSize = 0;          // printer paper size code; 9 is A4
};

CoverLayout GetCoverLayout(CaseType kind);

// The slimline CD sheet's two notches at its left corners (36 mm by 2 mm).
inline constexpr double kSlimNotchWidth = 1.417;
inline constexpr double kSlimNotchHeight = 0.0787;
// Paper size code of A4.
inline constexpr int kPaperA4 = 9;
