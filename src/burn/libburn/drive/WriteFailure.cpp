/*
 * Builds the text of a failed write: a sentence chosen by priority, then the library text as
 * details when there is any. A reported photo comes before everything, then a full disk under an
 * image folder, then details that mention a busy drive, then ones that mention unwritable media,
 * and otherwise a general sentence. Words are matched case-insensitively as substrings, and
 * libisofs's text is rewritten to name the photo's path.
 */
#include "burn/libburn/drive/WriteFailure.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>

namespace {

bool SaysAny(const std::string& text, std::initializer_list<const char*> words) {
    std::string lower = text;
    // Lowercased once so that "Busy" or "Write Protect" in the details match the lowercase words.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return lower.find(word) != std::string::npos; });
}

// libisofs cannot name a file that it reads through a stream of ours, and says it will fill or cut what it in
// fact throws away; its text, put right.
std::string Named(std::string text, const std::string& path) {
    // Every occurrence of either placeholder becomes the photo's path.
    for (const char* placeholder : {"UNKNOWN SOURCE", "USER SOURCE"})
        for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
            text.replace(at, std::strlen(placeholder), path);
    // Only the first occurrence of each tail is removed.
    for (const char* tail : {". It will be padded with 0's", ". It will be truncated"})
        if (const auto at = text.find(tail); at != std::string::npos)
            text.erase(at, std::strlen(tail));
    return text;
}

} // namespace

std::string WriteFailure::WithDetails(const std::string& sentence, const std::string& details) {
    // Empty details give the sentence alone, e.g. "The disc could not be written.".
    return details.empty() ? sentence : sentence + "\n\nDetails: " + details;
}

std::string WriteFailure::Text() const {
    std::string details = libraryText;
    // A write that never started and left no library text still gets details.
    if (details.empty() && !started)
        details = "the drive did not start writing";
    // The photo comes first: whatever libburn said after it is the consequence.
    if (file.problem != SourceFileReport::Problem::kNone) {
        // E.g. reason "no access", details "cannot open UNKNOWN SOURCE" and path "/p/a.jpg" give
        // "no access; cannot open /p/a.jpg".
        const std::string what = file.reason + (details.empty() ? "" : "; " + Named(details, file.path));
        if (file.problem == SourceFileReport::Problem::kChanged)
            return WithDetails("The file " + file.path + " changed while it was being written to the disc.", what);
        return WithDetails("The file " + file.path + " could not be read while it was being written to the disc.",
                           what);
    }
    // For a disc, imageFolder is empty, so noSpace alone falls through to the word checks.
    if (noSpace && !imageFolder.empty())
        return WithDetails("There is not enough space on the disk for the disc image in " + imageFolder + ".", details);
    // Checked before the unwritable words, so details naming both give the busy sentence.
    if (SaysAny(details, {"busy", "in use"}))
        return WithDetails("The drive is busy: another program may be using it.", details);
    if (SaysAny(details, {"not writable", "not writeable", "unsuitable media", "media unsuitable", "write protect",
                          "write-protect", "unsuitable for writing", "not blank"}))
        return WithDetails("The disc in the drive cannot be written.", details);
    return WithDetails("The disc could not be written.", details);
}
