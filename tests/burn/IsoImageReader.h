#pragma once

#include <map>
#include <string>

// Reads an ISO 9660 image back with libisofs, the way a computer would see the disc. Needs libisofs started: use
// it while a recording layer object is alive.
struct IsoImageContents {
    bool read = false;
    std::string error;
    std::string volumeId;
    bool hasJoliet = false;
    bool hasRockRidge = false;
    // Disc path ("/folder/name") → file contents; folders are listed in `folders`.
    std::map<std::string, std::string> files;
    std::map<std::string, unsigned> modes;
    std::map<std::string, bool> folders;
};

class IsoImageReader {
public:
    enum class Tree { RockRidge, Joliet };
    static IsoImageContents Read(const std::string& imagePath, Tree tree);
};
