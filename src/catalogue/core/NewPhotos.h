#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

// Which photographs of the designated folder a backup of only the new ones writes, and how many there are:
//  - a photograph whose path the history (db.txt) does not hold is new, unless it was moved or renamed: its size
//    and SHA-256 are those of a photograph on a disc that passed its check. It is then recorded under its new path
//    (in the catalogue, then in the history) and is not new. Only photographs whose size some catalogued photograph
//    has are read to take their SHA-256, so that listing a large folder stays fast.
//  - a photograph the history holds is new again when it changed: its size or modification time is not what the
//    catalogue holds of the last disc it went onto. (A path the history holds and the catalogue does not know, from
//    before there was a catalogue, is taken as it is.)
// Without a catalogue that opens, photographs are new by their path alone, and Error() says why.
class NewPhotos {
public:
    struct Result {
        std::vector<std::string> photos; // new or changed, in listing order
        std::size_t changed = 0;         // how many of `photos` changed since their last disc
        std::size_t moved = 0;           // recorded under a new path, not new
        std::string error;               // the catalogue could not be read or written; "" when all went well
    };

    NewPhotos(std::string logFolder, std::string catalogueFile);

    // Decides among `listed` (full paths, raw bytes). A stop request ends the reading of contents early: the
    // photographs not read yet then count as new.
    Result Find(const std::vector<std::string>& listed, std::stop_token stop = {}) const;

private:
    std::string logFolder_;
    std::string catalogueFile_;
};
