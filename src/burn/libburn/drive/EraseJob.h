#pragma once

#include "burn/core/RecordingLibrary.h"
#include "burn/libburn/drive/LibburnDrive.h"

#include <functional>
#include <string>

// One erase: set up by the recording layer's caller (Open) and run on the layer's own thread. A disc that holds
// sessions is blanked by libburn; an overwritable one (DVD+RW, DVD-RW in restricted overwrite, DVD-RAM, BD-RE)
// is made empty by overwriting the start of its file system; a blank rewritable disc needs nothing done. A disc
// that is not rewritable cannot be erased, blank or not.
class EraseJob {
public:
    using Progress = std::function<void(const ProcessInfo&)>;

    // A job that is not opened has nothing to do (the disc-image drive's rewritable medium is always blank).
    EraseJob() = default;

    // Grabs the writer at `address` and decides what erasing its disc takes: kNoDisc without a disc,
    // kNotErasable (the medium's name in `detail`) for a disc that cannot be erased.
    int Open(const std::string& address, bool fast, std::string& detail);

    // Erases (an erase cannot be stopped) with progress reports; "" or the error text for the erase-done event.
    std::string Run(const Progress& progress);

private:
    enum class Kind { kNothing, kOverwriteStart, kBlank };

    LibburnDrive drive_;
    Kind kind_ = Kind::kNothing;
    bool fast_ = true;
};
