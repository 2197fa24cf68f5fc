#pragma once

#include <string>
#include <vector>

// The backup (the set of discs) the burn step wrote in this run, as far as it got, and how Orvanel speaks of it:
// the done step, the prompts between discs, the case insert.
struct WrittenSet {
    // One disc (or disc image) of it written in this run.
    struct Disc {
        int number = 0;    // 1-based, in the set
        std::string label; // "13122026_2_1OF3"
        std::string image; // the image file; "" for a disc
        // What it holds: "1,234 photographs, from the folder Photos/2019 to Photos/2020/Spring"; "" when not known.
        std::string contents;
    };

    std::string date; // "2026-12-13", the day the backup was started
    int number = 0;   // the day's how-many-th backup, from 1
    int discs = 0;    // discs in the set
    std::vector<Disc> written;

    // "backup of 13 December 2026", or "backup 2 of 13 December 2026" for a day's second.
    static std::string BackupInWords(const std::string& date, int number);
    std::string BackupInWords() const { return BackupInWords(date, number); }
    // The discs written in this run: "disc 3 of 3", "discs 1 to 3 of 3", "discs 1 and 2 of 3"; "" for none.
    std::string DiscsInWords() const;
    // The title of the written discs, for their case insert: "Disc 1 of 3, backup of 13 December 2026", or for
    // several "Discs 1 to 3, backup of 13 December 2026". "" when none was written.
    std::string Title() const;
};
