/*
 * Works out the program, resource and data folders and stores them without trailing slashes.
 * ForExecutable treats a folder that holds help.html and can be written as a self-contained copy.
 * Otherwise resources come from the executable's folder or from share/orvanel beside its parent,
 * and data goes to the user's XDG data folder.
 */
#include "base/AppPaths.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Trimmed(std::string folder) {
    // Stops at one character so that "/" stays "/": "/home/u//" becomes "/home/u", and "///"
    // becomes "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string UserDataFolder() {
    // Only an absolute XDG_DATA_HOME counts; a relative or empty one falls back to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return Trimmed(xdg) + "/orvanel";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/orvanel";
}

} // namespace

AppPaths::AppPaths(std::string programFolder, std::string resourceFolder, std::string dataFolder)
    : programFolder_(Trimmed(std::move(programFolder))), resourceFolder_(Trimmed(std::move(resourceFolder))),
      dataFolder_(Trimmed(std::move(dataFolder))) {}

AppPaths AppPaths::InFolder(const std::string& folder) {
    return AppPaths(folder, folder, folder);
}

AppPaths AppPaths::ForExecutable(const std::string& executablePath) {
    const auto slash = executablePath.rfind('/');
    const std::string programFolder =
        slash == std::string::npos ? fs::current_path().string() : executablePath.substr(0, slash);
    std::error_code ec;
    const bool resourcesBeside = fs::exists(fs::path(programFolder) / "help.html", ec);
    if (resourcesBeside && ::access(programFolder.c_str(), W_OK) == 0)
        return AppPaths(programFolder, programFolder, programFolder);
    const std::string resources =
        resourcesBeside ? programFolder : (fs::path(programFolder).parent_path() / "share" / "orvanel").string();
    return AppPaths(programFolder, resources, UserDataFolder());
}

bool AppPaths::EnsureDataFolder() const {
    std::error_code ec;
    fs::create_directories(dataFolder_, ec);
    // Success is judged by the folder existing afterwards, so a folder that was already there
    // counts as success.
    return fs::is_directory(dataFolder_, ec);
}
