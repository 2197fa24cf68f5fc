#pragma once

#include "covers/core/CaseType.h"

// The real sizes of a case insert and where it sits on the paper, in inches, measured from the paper's top-left
// corner as the paper lies (DVD inserts on paper turned sideways). A field that a kind does not use is 0. The
// positions hold on A4 and on US Letter alike: every insert lies wholly on either paper where the table puts it.
// PlaceCover says what happens on other paper, or when a printer cannot print that close to the edge.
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
    int paperSize = 0;          // printer paper size code of A4 (9), the paper SystemPaper falls back to
};

CoverLayout GetCoverLayout(CaseType kind);

// A rectangle in inches from the paper's top-left corner.
struct InchRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
};

// The paper as it lies in the printer, in inches, and the strips along its edges that the printer cannot print on
// (all 0 for a PDF file).
struct PaperSheet {
    double width = 0;
    double height = 0;
    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;
};

// Where the inserts of a kind lie on a sheet.
struct CoverPlacement {
    bool fits = false; // false: the kind does not fit this paper, and nothing is to be printed
    InchRect front;    // the CD front booklet; empty for the other kinds
    InchRect main;
};

// Places the inserts of `layout` on `sheet`. Each insert lies where the table puts it. Where the printer cannot print
// that close to an edge, the insert starts at the edge of the printable part instead; where it would then reach past
// the paper's opposite edge, it is moved back until it lies wholly on the paper (the part in the margin is then not
// printed). An insert wider or taller than the paper does not fit, and neither do a CD booklet and tray card that
// would overlap once moved: the placement then says it does not fit.
CoverPlacement PlaceCover(const CoverLayout& layout, const PaperSheet& sheet);

// The slimline CD sheet's two notches at its left corners (36 mm by 2 mm).
inline constexpr double kSlimNotchWidth = 1.417;
inline constexpr double kSlimNotchHeight = 0.0787;
// Paper size code of A4.
inline constexpr int kPaperA4 = 9;
