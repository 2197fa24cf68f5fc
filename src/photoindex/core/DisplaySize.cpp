/*
 * Pulls a template's declared display box out of its text and fits a photograph into that box.
 * TakeBox must run before the directives would reach the output, since it removes them.
 */
#include "photoindex/core/DisplaySize.h"

#include "base/TextReplace.h"

#include <string_view>

namespace {

// The closing mark of a directive. The name itself begins with the same three characters, which is
// why the search for it starts one byte past the name.
constexpr std::string_view kClose = "@@@";
// Larger declared sides are taken as this; no screen is that large.
constexpr unsigned long long kLargestSide = 1'000'000;

// Takes one directive out of `text`: its value, 0 and false when it is missing.
unsigned Take(std::string& text, std::string_view name, bool& declared) {
    const auto start = text.find(name);
    declared = start != std::string::npos;
    if (!declared)
        return 0;
    const auto numberStart = start + name.size();
    const auto close = text.find(kClose, start + 1);
    // A directive that is not closed counts as missing and stays in the text.
    if (close == std::string::npos || close < numberStart) {
        declared = false;
        return 0;
    }
    const std::string number = text.substr(numberStart, close - numberStart);
    unsigned long long value = 0;
    // Only the leading digits count, and the value is capped at each step so it cannot overflow.
    // "@@@MAXWIDTH640px@@@" gives 640.
    for (const char c : number) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > kLargestSide)
            value = kLargestSide;
    }
    // The directive is removed as it was written, number and all, so "@@@MAXWIDTH640px@@@" removes
    // that exact text wherever it appears.
    text = ReplaceAll(std::move(text), std::string(name) + number + std::string(kClose), "");
    return static_cast<unsigned>(value);
}

} // namespace

DisplaySize::Box DisplaySize::TakeBox(std::string& text) {
    Box box;
    box.width = Take(text, kMaxWidth, box.declaredWidth);
    box.height = Take(text, kMaxHeight, box.declaredHeight);
    return box;
}

void DisplaySize::Fit(unsigned photoWidth, unsigned photoHeight, const Box& box, unsigned& width, unsigned& height) {
    if (photoWidth == 0 || photoHeight == 0) {
        width = box.width;
        height = box.height;
        return;
    }
    // A 4000×3000 photograph in an 800×600 box has ratio 0.75, giving 800×600. A 1000×333
    // photograph in a 500-wide box gets a height of 0.333 × 500 = 166.5, truncated to 166.
    if (photoWidth >= photoHeight) {
        const double ratio = static_cast<double>(photoHeight) / photoWidth;
        width = box.width;
        height = static_cast<unsigned>(ratio * box.width);
    } else {
        // Portrait: 3000×4000 in an 800×600 box has ratio 0.75, giving height 600 and width 450.
        const double ratio = static_cast<double>(photoWidth) / photoHeight;
        height = box.height;
        width = static_cast<unsigned>(ratio * box.height);
    }
}
