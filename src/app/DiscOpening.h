#pragma once

#include "burn/libburn/drive/LibrarySession.h"
#include "restore/core/DiscSet.h"

#include <memory>
#include <string>

// Opens a disc image file, a folder (a mounted disc) or a drive ("/dev/sr0", through libburn) for a restore: the
// disc reader behind `orvanel --restore` and the wizard's restore steps. It starts libisofs and libburn with its
// first disc (or Start) and keeps them started while it lives.
class LibburnDiscOpener : public Restore::DiscOpener {
public:
    std::unique_ptr<Restore::OpenedDisc> Open(const std::string& given, std::string& error) override;
    DiscFileReport Check(const std::string& given, DiscFileCheck::Progress progress,
                         std::function<bool()> stopped) override;
    // Starts the libraries (once); false when they could not be started.
    bool Start();

private:
    LibrarySession session_;
    bool tried_ = false;
    bool started_ = false;
};
