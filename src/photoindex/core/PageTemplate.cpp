/*
 * Reads a template file whole, cuts it around its repeat block, and fills placeholders in one
 * left-to-right scan.
 */
#include "photoindex/core/PageTemplate.h"

#include <fstream>
#include <iterator>

std::optional<std::string> PageTemplate::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Binary mode keeps the template's CR bytes, which PageFile::WithCrLf then leaves single.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

std::string PageTemplate::Fill(std::string_view text, const Values& values) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto open = text.find('[', pos);
        if (open == std::string_view::npos)
            break;
        out.append(text.substr(pos, open - pos));
        // Every placeholder is "[" + name + "]" with no "]" inside, so at most one can start here.
        const auto close = text.find(']', open);
        if (close != std::string_view::npos) {
            // The transparent comparator lets the string_view slice be looked up without building
            // a string.
            const auto found = values.find(text.substr(open, close - open + 1));
            if (found != values.end()) {
                out += found->second;
                pos = close + 1;
                continue;
            }
        }
        // Not a known placeholder: only the '[' is emitted and the scan resumes after it, so in
        // "[a [VARIABLETITLE]" the inner placeholder is still found.
        out += '[';
        pos = open + 1;
    }
    if (pos < text.size())
        out.append(text.substr(pos));
    return out;
}

std::optional<PageTemplate::Split> PageTemplate::SplitAt(const std::string& text, std::string_view anchor) {
    std::size_t from = 0;
    if (!anchor.empty()) {
        from = text.find(anchor);
        if (from == std::string::npos)
            return std::nullopt;
    }
    const auto start = text.find(kBlockStart, from);
    if (start == std::string::npos)
        return std::nullopt;
    const std::string_view endMarker = kBlockEnd;
    // The end marker is searched only after the whole start marker, so it always follows it.
    const auto end = text.find(endMarker, start + std::string_view(kBlockStart).size());
    if (end == std::string::npos)
        return std::nullopt;
    const auto afterEnd = end + endMarker.size();
    // The head ends just before the start marker and so holds the anchor; the block keeps both
    // markers.
    return Split{text.substr(0, start), text.substr(start, afterEnd - start), text.substr(afterEnd)};
}
