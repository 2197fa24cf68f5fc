#include "covers/core/CoverLayout.h"

namespace {

constexpr double kSlimSpineOffset = 0.5905511805; // 15 mm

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
    }
    return l;
}
