#pragma once

#include <algorithm>
#include <string>
#include <vector>

// The first `shown` of `lines`, each on a line of its own after a line break, then "(and N more)" when some were
// left out: how a message names the files it is about without growing past the screen.
inline std::string ListedLines(const std::vector<std::string>& lines, std::size_t shown) {
    std::string text;
    const std::size_t count = std::min(lines.size(), shown);
    for (std::size_t i = 0; i < count; ++i)
        text += "\n" + lines[i];
    if (lines.size() > count)
        text += "\n(and " + std::to_string(lines.size() - count) + " more)";
    return text;
}
