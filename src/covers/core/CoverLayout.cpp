#include "covers/core/CoverLayout.h"

#include <algorithm>

namespace {

constexpr double kSlimSpineOffset = 0.5905511805; // 15 mm
// Lengths closer than this (a hundredth of a millimetre) count as equal.
constexpr double kSlack = 0.0004;

// Where an insert of `length` starts along one side of the paper, from the table's `start`; false when it cannot lie
// wholly on the paper.
bool PlaceAlong(double start, double length, double paper, double nearMargin, double& placed) {
    if (length > paper + kSlack)
        return false;
    placed = std::max(start, nearMargin);
    if (placed + length > paper)
        placed = std::max(0.0, paper - length);
    return true;
}

bool Place(double left, double top, double width, double height, const PaperSheet& sheet, InchRect& rect) {
    rect.width = width;
    rect.height = height;
    return PlaceAlong(left, width, sheet.width, sheet.marginLeft, rect.left) &&
           PlaceAlong(top, height, sheet.height, sheet.marginTop, rect.top);
}

bool Overlap(const InchRect& a, const InchRect& b) {
    return a.left < b.Right() - kSlack && b.left < a.Right() - kSlack && a.top < b.Bottom() - kSlack &&
           b.top < a.Bottom() - kSlack;
}

} // namespace

CoverLayout GetCoverLayout(CaseType kind) {
    CoverLayout l;
    l.slimSpineOffset = kSlimSpineOffset;
    l.paperSize = kPaperA4;
    switch (kind) {
    case CaseType::CdCase:
        l.frontWidth = 4.735;
        l.frontHeight = 4.735;
        l.mainWidth = 5.925;
        l.mainHeight = 4.625;
        l.frontTop = 0.5;
        l.frontLeft = 0.5;
        l.mainTop = 5.48;
        l.mainLeft = 0.5;
        l.mainSpineWidth = 0.25;
        break;
    case CaseType::SlimCdCase:
        l.mainWidth = 6.1417322772;  // 156 mm
        l.mainHeight = 4.7637795227; // 121 mm
        l.mainTop = 0.25;
        l.mainLeft = 0.25;
        l.mainSpineWidth = 0.1181102361; // 3 mm
        break;
    case CaseType::DvdCase:
        l.mainWidth = 10.73;
        l.mainHeight = 7.2;
        l.mainTop = 0.1;
        l.mainLeft = 0.1;
        l.mainSpineWidth = 0.54;
        break;
    case CaseType::SlimDvdCase:
        l.mainWidth = 10.561;
        l.mainHeight = 7.2;
        l.mainTop = 0.2;
        l.mainLeft = 0.2;
        l.mainSpineWidth = 0.275;
        break;
    case CaseType::BluRayCase:
        // The common artwork template of the standard (US) Blu-ray keep case, 12.5 mm thick: 3118 by 1748 pixels
        // at 300 dpi, 264 by 148 mm, with a spine as wide as the case is thick (r1db.com, "FAQ Why So Many BluRay
        // Case Sizes?", 2011). It lies on A4 and on US Letter turned sideways.
        l.mainWidth = 3118.0 / 300.0;
        l.mainHeight = 1748.0 / 300.0;
        l.mainTop = 0.2;
        l.mainLeft = 0.2;
        l.mainSpineWidth = 12.5 / 25.4;
        break;
    }
    return l;
}

CoverPlacement PlaceCover(const CoverLayout& layout, const PaperSheet& sheet) {
    CoverPlacement placement;
    placement.fits = Place(layout.mainLeft, layout.mainTop, layout.mainWidth, layout.mainHeight, sheet, placement.main);
    if (layout.frontWidth > 0 && layout.frontHeight > 0)
        placement.fits =
            Place(layout.frontLeft, layout.frontTop, layout.frontWidth, layout.frontHeight, sheet, placement.front) &&
            placement.fits && !Overlap(placement.front, placement.main);
    return placement;
}
