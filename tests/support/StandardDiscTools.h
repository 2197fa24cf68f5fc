#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Standard tools on Orvanel's disc images, as someone would check a disc years from now: the files extracted with
// osirrox and checked with `sha256sum -c SHA256SUMS`, the image's MD5 records checked with `xorriso -check_md5`,
// and the image opened as a folder with fuseiso, the way a person without root opens one.
namespace StandardDiscTools {

inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `command` through the shell; its exit status, and what it printed (both streams) in `output`.
inline int Run(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "" when sha256sum accepts the checksum list of `image` (extracted into `scratch`, a folder that does not exist
// yet), else what went wrong.
inline std::string Sha256sumVerdict(const std::string& image, const std::string& scratch) {
    std::string output;
    if (Run("osirrox -indev " + Quoted(image) + " -extract / " + Quoted(scratch), output) != 0)
        return "osirrox could not extract the image: " + output;
    if (Run("cd " + Quoted(scratch) + " && sha256sum --strict -c SHA256SUMS", output) != 0)
        return "sha256sum -c refused the list: " + output;
    return "";
}

// "" when xorriso finds the image's session MD5 and every file's MD5 recorded and matching, else what it said.
inline std::string XorrisoMd5Verdict(const std::string& image) {
    std::string output;
    const int status = Run("xorriso -abort_on NEVER -md5 on -indev " + Quoted(image) +
                               " -check_md5 FAILURE -- -check_md5_r FAILURE / --",
                           output);
    if (status != 0 || output.find("MISMATCH") != std::string::npos ||
        output.find("Ok, session data match recorded md5.") == std::string::npos ||
        output.find("File contents and their MD5 checksums match.") == std::string::npos)
        return "xorriso -check_md5 did not report a match: " + output;
    return "";
}

// Every path of the Joliet tree of `image` (files and folders, "/folder/name"), as isoinfo lists it (genisoimage's
// own reader, not libisofs), and as Windows shows it: without the version (";1") that ISO 9660 gives a file, nor
// the "." it gives a file name that has none. isoinfo shows a character outside ASCII and Latin-1 as "_", so
// compare only names of those. "" when it listed the tree, else what went wrong.
inline std::string IsoinfoJolietPaths(const std::string& image, std::set<std::string>& paths) {
    paths.clear();
    std::string output;
    if (Run("command -v isoinfo", output) != 0)
        return "isoinfo is not installed (scripts/deps installs genisoimage)";
    if (Run("isoinfo -J -j iso8859-1 -f -i " + Quoted(image), output) != 0)
        return "isoinfo could not list the Joliet tree: " + output;
    for (std::size_t start = 0; start < output.size();) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        std::string path = output.substr(start, end - start);
        start = end + 1;
        const auto version = path.rfind(';');
        if (version != std::string::npos && version > path.rfind('/') &&
            path.find_first_not_of("0123456789", version + 1) == std::string::npos)
            path.erase(version);
        if (!path.empty() && path.back() == '.')
            path.pop_back();
        if (!path.empty())
            paths.insert(path);
    }
    return "";
}

// An image mounted with `fuseiso -p IMAGE FOLDER` (FUSE, no root needed) for as long as it lives, then unmounted
// with `fusermount -u`. When FUSE cannot be used here (no fuseiso, no /dev/fuse, mounting not permitted),
// `unavailable` says why and nothing is mounted; any other failure to mount is in `error`.
class FuseisoMount {
public:
    FuseisoMount(const std::string& image, const std::string& folder) : folder_(folder) {
        std::string output;
        if (Run("command -v fuseiso && command -v fusermount", output) != 0) {
            unavailable = "fuseiso or fusermount is not installed (scripts/deps installs fuseiso and fuse3)";
            return;
        }
        if (access("/dev/fuse", R_OK | W_OK) != 0) {
            unavailable = "/dev/fuse cannot be opened here, so FUSE cannot mount anything";
            return;
        }
        const int status = Run("fuseiso -p " + Quoted(image) + " " + Quoted(folder), output);
        for (const char* refusal : {"fuse: device not found", "ermission denied", "not permitted",
                                    "fusermount: mount failed", "failed to open /dev/fuse"})
            if (status != 0 && output.find(refusal) != std::string::npos) {
                unavailable = "FUSE may not mount here: " + output;
                return;
            }
        if (status != 0) {
            error = "fuseiso could not mount " + image + ": " + output;
            return;
        }
        mounted_ = true;
    }
    ~FuseisoMount() {
        std::string output;
        if (mounted_)
            Run("fusermount -u " + Quoted(folder_), output);
    }
    FuseisoMount(const FuseisoMount&) = delete;
    FuseisoMount& operator=(const FuseisoMount&) = delete;

    bool Mounted() const { return mounted_; }
    std::string unavailable;
    std::string error;

private:
    std::string folder_;
    bool mounted_ = false;
};

} // namespace StandardDiscTools
