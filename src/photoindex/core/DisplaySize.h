#pragma once

#include <string>

// The size a scrolling template shows a photograph at, and the display box the template declares for it.
class DisplaySize {
public:
    struct Box {
        unsigned width = 0, height = 0;
        bool declaredWidth = false, declaredHeight = false;
    };

    // Reads "@@@MAXWIDTH<number>@@@" and "@@@MAXHEIGHT<number>@@@" from `text` and removes every occurrence of
    // each. A side without its directive is 0; the number is the value of the leading digits.
    static Box TakeBox(std::string& text);

    // The orientation picks the fixed side: landscape or square photographs get the box's width, portrait ones its
    // height; the other side keeps the photograph's proportions, truncated. A photograph of unknown size (a 0
    // side) is shown at the box's size.
    static void Fit(unsigned photoWidth, unsigned photoHeight, const Box& box, unsigned& width, unsigned& height);

    static constexpr const char* kMaxWidth = "@@@MAXWIDTH";
    static constexpr const char* kMaxHeight = "@@@MAXHEIGHT";
};
