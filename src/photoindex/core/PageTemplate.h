#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The text machinery of the page templates: reading a template file, cutting out a repeat block and filling in
// placeholders.
class PageTemplate {
public:
    // Placeholder (with its brackets) -> the value that replaces it, already escaped for where it goes.
    using Values = std::map<std::string, std::string, std::less<>>;

    // A repeat block: from the start of its start marker to the end of its end marker, both kept in every copy.
    struct Split {
        std::string head, block, tail;
    };

    static constexpr const char* kBlockStart = "<!--START-->";
    static constexpr const char* kBlockEnd = "<!--END-->";

    // The file's text, ending at its first NUL byte if it has one; nothing when the file cannot be read.
    static std::optional<std::string> Read(const std::string& path);

    // Replaces every placeholder of `values` in one pass, left to right: an inserted value is never searched
    // again, so a value that looks like a placeholder (a folder named "[VARIABLETITLE]") stays as it is.
    // Text that is no placeholder of `values` is kept.
    static std::string Fill(std::string_view text, const Values& values);

    // Cuts `text` around its repeat block: `anchor` (when not empty) is searched first, the start marker from
    // there, the end marker after the start marker. Nothing when one of them is missing.
    static std::optional<Split> SplitAt(const std::string& text, std::string_view anchor = {});
};
