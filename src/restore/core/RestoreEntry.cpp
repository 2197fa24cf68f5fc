/*
 * Turns catalogue rows and disc listings into Entry values, works out the names a restore writes
 * under, and reads disc labels. FromCatalogue and PhotosOnDisc are the two ways an entry's target
 * path is found, with BelowRootFolder as the shared fallback. ParseLabel, with the private Number
 * and AllDigits checks, turns a label into a DiscId. FromDiscName, PartName and IsPartName give
 * the side-by-side and temporary names a restorer writes under.
 */
#include "restore/core/RestoreEntry.h"

#include "base/DateText.h"
#include "disclayout/DiscLayout.h"

#include <charconv>

namespace Restore {

namespace {

int Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Returns -1 unless the whole text is a number that fits in an int: "12" gives 12, while "",
    // "1x" and a value too big give -1.
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : -1;
}

bool AllDigits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    // An empty text is not all digits.
    return !text.empty();
}

} // namespace

std::string BelowRootFolder(const std::string& discPath) {
    const std::size_t slash = discPath.find('/');
    // A path with no slash is returned as it is.
    return slash == std::string::npos ? discPath : discPath.substr(slash + 1);
}

Entry FromCatalogue(const BackupCatalogue::Entry& row) {
    Entry entry{row.photo.discPath, "", row.photo.size, row.photo.modified, row.photo.sha256};
    std::string folder = row.backupOf.folder;
    // Trailing slashes are dropped so that "/home/u/Photos/" and "/home/u/Photos" match the same
    // sources.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const std::string& source = row.photo.source;
    // The source must lie strictly inside the folder, with at least one byte after its slash:
    // folder "/p" and source "/p/2024/a.jpg" give "2024/a.jpg", while "/pics/a.jpg" does not match
    // and falls back to the disc path.
    if (source.size() > folder.size() + 1 && source.compare(0, folder.size(), folder) == 0 &&
        source[folder.size()] == '/')
        entry.relative = source.substr(folder.size() + 1);
    else
        entry.relative = BelowRootFolder(row.photo.discPath);
    return entry;
}

std::vector<Entry> PhotosOnDisc(const std::vector<DiscFile>& files) {
    std::vector<Entry> photos;
    for (const DiscFile& file : files) {
        const std::size_t slash = file.path.find('/');
        // Files at the disc's root (no slash) and paths ending in a slash have no place below a
        // root folder and are skipped.
        if (slash == std::string::npos || slash + 1 == file.path.size())
            continue;
        const std::string_view root(file.path.data(), slash);
        // The folder of photographs by their whole path is a photo folder too; the others are Orvanel's own.
        if (DiscLayout::IsReservedRootName(root) && root != DiscLayout::kFileSystemFolder)
            continue;
        Entry entry;
        entry.discPath = file.path;
        entry.relative = file.path.substr(slash + 1);
        entry.size = file.size;
        entry.modified = file.modified;
        photos.push_back(std::move(entry));
    }
    return photos;
}

std::optional<DiscId> ParseLabel(const std::string& label) {
    // DDMMYYYY_B_NOFM
    const std::size_t first = label.find('_');
    const std::size_t second = first == std::string::npos ? first : label.find('_', first + 1);
    const std::size_t of = second == std::string::npos ? second : label.find("OF", second + 1);
    // Example "13122026_2_3OF3": first underscore at 8, second at 10, "OF" at 12, giving date
    // "2026-12-13", backup 2, disc 3, of 3.
    if (first != 8 || second == std::string::npos || of == std::string::npos || !AllDigits(label.substr(0, 8)))
        return std::nullopt;
    DiscId id;
    id.label = label;
    id.date = label.substr(4, 4) + "-" + label.substr(2, 2) + "-" + label.substr(0, 2);
    id.backup = Number(std::string_view(label).substr(first + 1, second - first - 1));
    id.disc = Number(std::string_view(label).substr(second + 1, of - second - 1));
    id.of = Number(std::string_view(label).substr(of + 2));
    // Refused when a number is missing or below 1, when the disc is past the set's size, or when
    // DateInWords gives the date back unchanged.
    if (id.backup < 1 || id.disc < 1 || id.of < id.disc || DateInWords(id.date) == id.date)
        return std::nullopt;
    return id;
}

DiscId DiscOf(const BackupCatalogue::Entry& row) {
    return {row.backupOf.date, row.backupOf.number, row.discOf.number, row.backupOf.discs, row.discOf.label};
}

std::string DiscInWords(const DiscId& disc) {
    return "disc " + std::to_string(disc.disc) + " of the backup of " + DateInWords(disc.date);
}

std::string DefaultRestoreFolder(const std::string& home, const std::string& isoDate) {
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Home "/home/u//" gives "/home/u/Restored from backup <date>"; home "/" gives "/Restored from
    // backup <date>" rather than a double slash.
    return (folder == "/" ? "" : folder) + "/Restored from backup " + DateInWords(isoDate);
}

std::string FromDiscName(const std::string& name, int disc, int attempt) {
    // The extension stays last, so that the copy opens as the photograph does; a name that is all extension
    // (".jpg") or has none takes the words at its end.
    const std::size_t dot = name.rfind('.');
    // A dot at position 0 is not taken as an extension: ".jpg" with disc 2 becomes ".jpg (from
    // disc 2)".
    const bool extension = dot != std::string::npos && dot > 0;
    const std::string stem = extension ? name.substr(0, dot) : name;
    const std::string tail = extension ? name.substr(dot) : "";
    std::string words = " (from disc";
    // Disc 0 leaves out the number, as in "a (from disc).jpg"; attempt 1 adds nothing, attempt 3
    // adds ", 3".
    if (disc > 0)
        words += " " + std::to_string(disc);
    if (attempt > 1)
        words += ", " + std::to_string(attempt);
    return stem + words + ")" + tail;
}

std::string PartName(const std::string& name) {
    // A name near the longest a folder takes (255 bytes) is cut so that the temporary name fits too.
    constexpr std::size_t kRoom = 255 - 1 - 13;
    return "." + (name.size() > kRoom ? name.substr(0, kRoom) : name) + ".orvanel-part";
}

bool IsPartName(const std::string& name) {
    constexpr std::string_view kTail = ".orvanel-part";
    // A name of 14 bytes or fewer is refused, so the tail alone or a dot before it is not such a
    // name; the shortest accepted is like ".a.orvanel-part".
    return name.size() > kTail.size() + 1 && name[0] == '.' &&
           name.compare(name.size() - kTail.size(), kTail.size(), kTail) == 0;
}

} // namespace Restore
