/*
 * Copies files and folder trees with std::filesystem and raises CFExeption through Fail, which
 * first stores the text for ErrorText. Copy classifies the source and the destination, rejects a
 * missing one or a folder onto a file, then hands over the work. Folders go to CopyTree, which
 * recreates the tree under the destination and caps the recursion depth. Files go to CopyFile,
 * which, when overwrite is off, renames the target with CopyName until the name is free.
 */
#include "base/FileCopier.h"

#include "base/CFExeption.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

enum class Kind { Missing, File, Folder };

// status follows links, so a link to a folder counts as Folder. A status error or a dangling link
// reads as Missing.
Kind KindOf(const fs::path& p) {
    std::error_code ec;
    const auto st = fs::status(p, ec);
    if (ec || !fs::exists(st))
        return Kind::Missing;
    return fs::is_directory(st) ? Kind::Folder : Kind::File;
}

// A folder tree deeper than this is taken for a loop of linked folders.
constexpr int kMaxDepth = 256;

} // namespace

void FileCopier::Fail(const std::string& text) {
    errorText_ = text;
    throw CFExeption(text);
}

std::string FileCopier::CopyName(const std::string& stem) {
    static const std::string kCopyOf = "Copy of ";
    static const std::string kCopyOpen = "Copy (";
    static const std::string kOf = ") of ";

    // "Copy (n) of rest" -> "Copy (n+1) of rest"
    if (stem.rfind(kCopyOpen, 0) == 0) {
        std::size_t i = kCopyOpen.size();
        std::size_t digitsEnd = i;
        while (digitsEnd < stem.size() && std::isdigit(static_cast<unsigned char>(stem[digitsEnd])))
            ++digitsEnd;
        // At most 17 digits keeps stoull and n + 1 in range. "Copy (7) of x" gives "Copy (8) of
        // x". A name without digits or without ") of " falls through, so "Copy (x) of y" becomes
        // "Copy of Copy (x) of y".
        if (digitsEnd > i && digitsEnd - i < 18 && stem.compare(digitsEnd, kOf.size(), kOf) == 0) {
            const unsigned long long n = std::stoull(stem.substr(i, digitsEnd - i));
            return kCopyOpen + std::to_string(n + 1) + kOf + stem.substr(digitsEnd + kOf.size());
        }
    }
    // "Copy of rest" -> "Copy (1) of rest"
    if (stem.rfind(kCopyOf, 0) == 0)
        return "Copy (1) of " + stem.substr(kCopyOf.size());
    // Any other name, including one that merely holds "Copy " somewhere inside, keeps all of itself.
    return kCopyOf + stem;
}

void FileCopier::Copy(const std::string& source, const std::string& destination) {
    const Kind from = KindOf(source);
    if (from == Kind::Missing)
        Fail(source + " not found");
    const Kind to = KindOf(destination);
    if (to == Kind::Missing)
        Fail(destination + " not found");

    if (from == Kind::Folder) {
        if (to == Kind::File)
            Fail("Wrong operation");
        std::error_code ec;
        const fs::path src = fs::weakly_canonical(source, ec);
        const fs::path dst = fs::weakly_canonical(destination, ec);
        // Copying /a/b into /a would copy the folder onto itself, so nothing is done.
        if (src.parent_path() == dst)
            return; // the copy would be the folder itself
        // Copying a folder into itself or one of its own sub-folders would never end.
        const auto rel = dst.lexically_relative(src);
        // Copying /a/b into /a/b/c gives "c", and into /a/b itself gives "."; both are refused.
        // Into /x the result starts with "..", so the copy goes ahead.
        if (!rel.empty() && *rel.begin() != "..")
            Fail("Cannot copy " + source + " into itself");
        CopyTree(source, (fs::path(destination) / fs::path(source).filename()).string(), 0);
        return;
    }
    if (to == Kind::Folder) {
        CopyFile(source, (fs::path(destination) / fs::path(source).filename()).string());
        return;
    }
    CopyFile(source, destination);
}

void FileCopier::CopyTree(const std::string& source, const std::string& destination, int depth) {
    if (depth > kMaxDepth)
        Fail("Too many nested folders in " + source);
    std::error_code ec;
    // Both branches end with a folder to copy into; one that already exists is merged into rather
    // than replaced.
    if (!fs::create_directory(destination, ec) && ec) {
        if (KindOf(destination) != Kind::Folder)
            Fail(destination + ": " + ec.message());
    } else if (KindOf(destination) != Kind::Folder) {
        Fail(destination + ": not a folder");
    }
    fs::directory_iterator it(source, ec);
    if (ec)
        Fail(source + ": " + ec.message());
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            Fail(source + ": " + ec.message());
        const fs::path entry = it->path();
        const fs::path target = fs::path(destination) / entry.filename();
        if (KindOf(entry) == Kind::Folder)
            CopyTree(entry.string(), target.string(), depth + 1);
        else
            CopyFile(entry.string(), target.string());
    }
}

void FileCopier::CopyFile(const std::string& source, std::string destination) {
    std::error_code ec;
    if (!overwrite_) {
        // symlink_status also catches a dangling link, which KindOf reads as Missing. "pic.jpg"
        // becomes "Copy of pic.jpg", then "Copy (1) of pic.jpg", and so on until a name is free.
        while (KindOf(destination) != Kind::Missing || fs::is_symlink(fs::symlink_status(destination, ec))) {
            const fs::path d(destination);
            const fs::path renamed = d.parent_path() / (CopyName(d.stem().string()) + d.extension().string());
            destination = renamed.string();
        }
    }
    const auto options = overwrite_ ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    // With overwrite on, an existing target is replaced; without it, the loop above has already
    // found a free name.
    if (!fs::copy_file(source, destination, options, ec) || ec)
        Fail(ec ? source + ": " + ec.message() : std::string("Copy failed: ") + source);
}
