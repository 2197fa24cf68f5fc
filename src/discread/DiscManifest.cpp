/*
 * Writes and reads the lines of a SHA-256 checksum list: a lowercase hex digest, two spaces, then
 * the path. A path holding a backslash, newline or carriage return is written escaped, and its
 * line starts with a backslash. Parse undoes what Line writes, LineBytes predicts Line's length
 * without building the line, and Sort orders paths with Before.
 */
#include "discread/DiscManifest.h"

#include "base/Sha256.h"

#include <algorithm>

namespace {

bool NeedsEscape(const std::string& path) {
    return path.find_first_of("\\\n\r") != std::string::npos;
}

std::string Escaped(const std::string& path) {
    std::string out;
    out.reserve(path.size() + 8);
    for (char c : path) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

bool IsLowerHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

// Compares one folder name at a time. For "a/x" against "a b/x", the first parts "a" and "a b"
// differ and "a" < "a b", so the result is true. A plain string compare would put "a b/x" first,
// since ' ' sorts before '/'.
bool DiscManifest::Before(std::string_view a, std::string_view b) {
    // Folder by folder: "a/x" comes before "a b/x", as folder "a" comes before folder "a b".
    for (;;) {
        const std::size_t endA = std::min(a.find('/'), a.size());
        const std::size_t endB = std::min(b.find('/'), b.size());
        const std::string_view partA = a.substr(0, endA);
        const std::string_view partB = b.substr(0, endB);
        if (partA != partB)
            return partA < partB;
        const bool moreA = endA < a.size();
        const bool moreB = endB < b.size();
        // When either path runs out of parts, it comes first only if the other still has more: "a"
        // comes before "a/b", and equal paths give false.
        if (!moreA || !moreB)
            return !moreA && moreB;
        a.remove_prefix(endA + 1);
        b.remove_prefix(endB + 1);
    }
}

void DiscManifest::Sort(std::vector<std::string>& paths) {
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) { return Before(a, b); });
}

std::string DiscManifest::Line(const std::string& digest, const std::string& path) {
    if (NeedsEscape(path))
        return "\\" + digest + "  " + Escaped(path) + "\n";
    return digest + "  " + path + "\n";
}

// Must stay in step with Line: the escape mark, the digest, two spaces, the path as written, and
// the newline.
std::size_t DiscManifest::LineBytes(const std::string& path) {
    if (NeedsEscape(path))
        return 1 + Sha256::kHexLength + 2 + Escaped(path).size() + 1;
    return Sha256::kHexLength + 2 + path.size() + 1;
}

bool DiscManifest::Parse(std::string_view text, std::vector<Entry>& entries, std::string& error) {
    // On failure, `entries` keeps the lines parsed before the bad one.
    entries.clear();
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline, and a trailing newline ends the text without adding
        // an empty entry.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const bool escaped = !line.empty() && line.front() == '\\';
        if (escaped)
            line.remove_prefix(1);
        // At least one path byte must follow the digest and its two spaces; the error names the
        // line counted from 1.
        if (line.size() < Sha256::kHexLength + 3 || !IsLowerHex(line.substr(0, Sha256::kHexLength)) ||
            line.substr(Sha256::kHexLength, 2) != "  ") {
            error = "line " + std::to_string(number) + " of " + kFileName + " is not a checksum line";
            return false;
        }
        Entry entry;
        entry.digest = std::string(line.substr(0, Sha256::kHexLength));
        const std::string_view name = line.substr(Sha256::kHexLength + 2);
        if (!escaped) {
            entry.path = std::string(name);
        } else {
            for (std::size_t i = 0; i < name.size(); ++i) {
                if (name[i] != '\\') {
                    entry.path += name[i];
                    continue;
                }
                // A backslash at the name's end reads as '\0' and is refused, like any escape
                // other than \\, \n or \r.
                const char next = i + 1 < name.size() ? name[i + 1] : '\0';
                if (next != '\\' && next != 'n' && next != 'r') {
                    error = "line " + std::to_string(number) + " of " + kFileName + " has a broken escape";
                    return false;
                }
                entry.path += next == '\\' ? '\\' : next == 'n' ? '\n' : '\r';
                ++i;
            }
        }
        entries.push_back(std::move(entry));
    }
    return true;
}
