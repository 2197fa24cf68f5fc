#pragma once

// The kind of case insert: which controls draw it and how it sits on the page.
enum class CaseType {
    CdCase = 0,      // jewel case: front booklet and back tray card on one page
    SlimCdCase = 1,  // slimline CD case: one sheet
    DvdCase = 2,     // standard DVD case: one wrap-around sheet, landscape
    SlimDvdCase = 3, // slimline DVD case: one wrap-around sheet, landscape
    BluRayCase = 4,  // standard Blu-ray keep case: one wrap-around sheet, landscape
};
