/*
 * Checks the target path for a PDF file before printing by walking the file system with stat and
 * access. It returns the first problem it finds as a sentence, or an empty string when there is
 * none. The path is made absolute first. An existing entry is judged either as a folder or as a
 * file to write over. Otherwise each folder on the way is checked in turn, and the deepest one
 * must allow both writing and entering.
 */
#include "covers/core/PdfTarget.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

std::string PdfTargetProblem(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty())
        return "No file name was given for the case insert's PDF file.";
    const std::string saving = "so Orvanel cannot save the case insert as " + path + ".";
    const std::string isFolder = path +
                                 " is a folder, not a file: give a file name for the case insert's PDF, "
                                 "such as " +
                                 (fs::path(path) / "insert.pdf").string() + ".";
    std::error_code error;
    // The path as the system resolves it ("missing/.." needs "missing"); only "." steps are left out of the names.
    const fs::path file = fs::absolute(fs::path(path), error);
    // A path that ends in a separator, ".", or ".." names a folder, so it gets the folder message.
    if (error || !file.has_filename() || file.filename() == "." || file.filename() == "..")
        return isFolder;
    struct stat info {};
    if (stat(file.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return isFolder;
        if (access(file.c_str(), W_OK) != 0)
            return "You may not write over the file " + file.lexically_normal().string() + ", " + saving;
        return {};
    }
    // The first folder on the way that is missing, or that may not be looked into.
    fs::path folder;
    for (const fs::path& step : file.parent_path()) {
        if (step == ".")
            continue;
        folder /= step;
        if (stat(folder.c_str(), &info) != 0) {
            // errno is read straight after the failing stat, before any other call can change it.
            const bool denied = errno == EACCES;
            return (denied ? "You may not look into the folder " + folder.parent_path().string() + ", "
                           : "The folder " + folder.string() + " does not exist, ") +
                   saving;
        }
        if (!S_ISDIR(info.st_mode))
            return folder.string() + " is a file, not a folder, " + saving;
    }
    // Creating a file in the deepest folder needs write permission and search permission there.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "You may not write in the folder " + folder.lexically_normal().string() + ", " + saving;
    return {};
}
