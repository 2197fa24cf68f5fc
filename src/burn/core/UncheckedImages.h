#pragma once

#include "base/AppPaths.h"
#include "burn/core/RecordingLibrary.h"

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

// Disc images left unchecked: an image is whole but not read back yet ("<name>.iso.unchecked", ImageFiles) when the
// computer went off or Orvanel was stopped during its check. At the next start each one in the image folder gets
// the check it missed, against the checksum list it carries, and then:
//   it passed: the disc is recorded as if it had passed at the time (catalogue, history, and with a backup's first
//   disc its plan, from the copy of the catalogue the image carries, which holds the disc as it was written), and
//   the image gets its final name; a disc the catalogue already holds (the stop came between its recording and the
//   renaming) is only renamed;
//   it failed (or cannot be read): it keeps its unchecked name, nothing is recorded, and the user is told that it
//   is no good backup and may be deleted.
// Either way the user is told, in plain words naming the file (Message).
class UncheckedImages {
public:
    struct Outcome {
        enum class Verdict { Recorded, AlreadyRecorded, Damaged, Unknown };
        Verdict verdict = Verdict::Damaged;
        std::string image;     // the file found
        std::string finalName; // its name now, when it passed
        std::string disc;      // "disc 1 of 3 of your backup of 13 December 2026", when known
        int photographs = 0;   // recorded
        std::string problem;   // why it failed, or what went wrong recording it
    };

    UncheckedImages(RecordingLibrary& recorder, const AppPaths& paths) : recorder_(recorder), paths_(paths) {}

    // The images left unchecked in the image folder.
    std::vector<std::string> Find() const;
    // Checks and then records or sets aside each image Find names; off the GUI thread (the layer reads each image
    // through). `progress` gets the images done and in all. Images not reached before `stop` stay as they are.
    std::vector<Outcome> CheckAll(std::stop_token stop, const std::function<void(int, int)>& progress = {});

    // What the user is told of `outcomes`; "" for none.
    static std::string Message(const std::vector<Outcome>& outcomes);

private:
    Outcome CheckOne(const std::string& image, std::stop_token stop, bool& stopped);
    // Records the disc that passed its check; fills `outcome`.
    void Record(const std::string& image, const DiscCheck& check, Outcome& outcome);

    RecordingLibrary& recorder_;
    const AppPaths& paths_;
};
