#pragma once

#include "base/AppPaths.h"
#include "base/Clock.h"
#include "base/MessageService.h"
#include "base/SettingsFile.h"
#include "burn/core/BurnView.h"
#include "burn/core/DiscSetPlanner.h"
#include "burn/core/MediumKind.h"
#include "burn/core/RecordingLibrary.h"
#include "disclayout/PhotoIndexPages.h"
#include "wizard/BackupRun.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The logic of the burn step: works out what the backup needs, then makes the discs of the set one by one
// (checks the medium, offers to erase a used rewritable disc, plans the set, fills the project and starts the
// write) and follows the recording layer's events to the next disc or to the end of the set. Everything the user
// sees goes through the BurnView and the message service; the dialog only forwards its button and the events.
//
// All calls come from one thread (the GUI thread): the dialog hands the layer's events over through the events
// bridge. Load() may run on a worker thread before Opened(), as it reads the size of every photograph, and the
// recording layer's calls of each disc (opening the drive, reading the medium, filling the project) run on one
// through BurnView::RunOffGuiThread while the step waits for them.
class BurnSession {
public:
    // `pages` makes the photo index of each disc when one is wanted; without it the discs carry none.
    BurnSession(RecordingLibrary& recorder, MessageService& messages, const Clock& clock, BurnView& view,
                BackupRun& run, const AppPaths& paths, PhotoIndexPages* pages = nullptr);

    // The heavy half of opening, safe off the GUI thread: prepares the staging folders and loads the backup's
    // photographs (the new ones only for an only-new backup) with their sizes, the photo root and the
    // requirements.
    void Load();
    // The rest of opening, on the GUI thread: the requirement line, the buttons, a fresh set from disc 1.
    void Opened();

    // "Create Disc Now", and every continuation to the next disc.
    void CreateDisc();
    // The thumbnail worker has made this disc's thumbnails.
    void ThumbnailsMade(DiscThumbnails thumbnails);

    // The recording layer's events.
    void OnProcess(const ProcessInfo& progress);
    void OnFinalize();
    void OnEraseDone(const std::string& error);
    void OnBurnDone(const std::string& error);

    // The read-back check of the disc just written (see BurnView::StartCheck): its progress, and its end with
    // VerifyDisc's result code (kVerifyCancelled when the user stopped it).
    void OnCheckProgress(std::int64_t done, std::int64_t total);
    void OnCheckDone(int result, const DiscCheck& check);
    // "Checking the disc: 1,234 of 2,000 photographs".
    static std::string CheckingText(std::int64_t done, std::int64_t total);

    const DiscSetPlanner& Planner() const { return planner_; }
    int DiscNumber() const { return disc_; }
    MediumKind Kind() const { return kind_; }
    // The discs the set needs for the medium kind in use (the CD count before the first medium is seen).
    int DiscsInSet() const;
    // Photographs of the disc in the making that could not be put into the project.
    const std::vector<std::string>& LeftOut() const { return leftOut_; }
    const DiscThumbnails& Thumbnails() const { return thumbnails_; }

private:
    bool UsesDiscImages() const;
    bool IndexWanted() const;
    void Log(const RecordingResult& result);
    void Detail(const std::string& line);
    void Ready(const std::string& message = {});
    // The medium holds data: offer to erase it or ask for another disc. `fromBurn`: Burn() refused the disc.
    void HandleUsedDisc(const MediumInfo& medium, bool fromBurn);
    bool Erasable(const MediumInfo& medium);
    void SetKind(const MediumInfo& medium);
    std::string Prompt(const char* text) const;
    // The steps of CreateDisc. Those that call the recording layer run off the GUI thread (BurnView::
    // RunOffGuiThread) while the step waits with its buttons off; they touch no widget, and what they have to say
    // waits in offGui_ until the next step, on the GUI thread, tells it.
    // Off the GUI thread: a new project, the drive chosen, its medium read.
    void OpenProject();
    void ProjectOpened(const std::string& error);
    // The medium is known: checks it, plans the set, then the thumbnails or the filling.
    void MediumKnown();
    // Off the GUI thread: fills the project with the disc's photo index and photographs and lays the image out.
    void Assemble();
    // The project is filled: the write starts. `error` is what stopped the filling, "" when it went through.
    void AssemblyDone(const std::string& error);
    void OffGuiLog(const RecordingResult& result);
    // Tells what the work off the GUI thread had to say; false (the step ready again) when it failed.
    bool TellOffGui(const std::string& error);
    // The disc in the making is written (and, when checks are on, read back and found good): its photographs
    // count as backed up, and the set goes on.
    void DiscDone();
    // "Disc 2" or "Disc image 2".
    std::string DiscName() const;
    // A disc image that failed its check gets a name that says so; the sentence that tells the user, or "".
    std::string SetAsideDamagedImage();
    void FinishSet();
    void Warn(const std::string& text);

    RecordingLibrary& recorder_;
    MessageService& messages_;
    const Clock& clock_;
    BurnView& view_;
    BackupRun& run_;
    const AppPaths& paths_;
    PhotoIndexPages* pages_;
    SettingsFile settings_;

    DiscSetPlanner planner_;
    int disc_ = 0;
    MediumKind kind_ = MediumKind::Unknown;
    double usable_ = 0.0;
    bool eraseStarted_ = false;
    bool promptSuppressed_ = false;
    bool pagesBuilt_ = false;
    bool thumbnailsReady_ = false;
    std::vector<std::string> leftOut_;
    // Where the disc's photographs are on it, as its checksum list names them.
    std::vector<std::string> discPhotoPaths_;
    DiscThumbnails thumbnails_;
    std::string lastImage_;
    // What the work off the GUI thread has to say.
    struct OffGui {
        std::vector<std::string> details;
        std::string warning;
    } offGui_;
    // The medium in the drive, as the last reading found it.
    MediumInfo medium_;
    int mediumResult_ = RecordingLibrary::kOk;
};
