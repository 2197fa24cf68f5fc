#pragma once

#include "burn/libburn/drive/LibrarySession.h"
#include "restore/core/DiscSet.h"

#include <memory>
#include <string>

// Opens a disc image file, a folder (a mounted disc) or a drive ("/dev/sr0", through libburn) for a restore: the
// disc reader behind `orvanel --restore` and the wizard's restore steps. It starts libisofs and libburn with its
// first disc (or Start) and keeps them started while it lives.
//
// A damaged disc that carries recovery data is repaired from it as it is needed, into a temporary image in the
// scratch folder (the system's temporary folder when none is given), removed again when the disc is let go of: a
// disc whose file system cannot be read is repaired when it is opened, one with damaged photographs when the first
// of them is restored (OpenedDisc::Repaired), and a check that finds damage checks the repaired disc
// (CheckRepairing).
class LibburnDiscOpener : public Restore::DiscOpener {
public:
    explicit LibburnDiscOpener(std::string scratchFolder = "") : scratch_(std::move(scratchFolder)) {}

    std::unique_ptr<Restore::OpenedDisc> Open(const std::string& given, std::string& error) override;
    DiscFileReport Check(const std::string& given, DiscFileCheck::Progress progress,
                         std::function<bool()> stopped) override;
    // Starts the libraries (once); false when they could not be started.
    bool Start();

private:
    std::string scratch_;
    LibrarySession session_;
    bool tried_ = false;
    bool started_ = false;
};
