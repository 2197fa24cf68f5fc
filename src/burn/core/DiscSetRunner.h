#pragma once

#include "base/AppPaths.h"
#include "base/Clock.h"
#include "base/JobRunner.h"
#include "base/MessageService.h"
#include "base/SettingsFile.h"
#include "burn/core/BurnView.h"
#include "burn/core/CheckReport.h"
#include "burn/core/DiscImageSettings.h"
#include "burn/core/DiscSetPlanner.h"
#include "burn/core/MediumGate.h"
#include "burn/core/MediumKind.h"
#include "burn/core/RecordingJobs.h"
#include "burn/core/RecordingLibrary.h"
#include "catalogue/core/BackupCatalogue.h"
#include "disclayout/PhotoIndexPages.h"
#include "wizard/BackupRun.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The burn step's set runner: works out what the backup needs, then makes the discs of the set one by one. For each
// disc it opens the drive and reads its medium, lets the medium gate deal with a missing or used disc, plans the
// set (first disc only), makes the photo index thumbnails when an index is wanted, fills the project, starts the
// write, follows the layer's events to its end, reads the disc back (the check report says what that found) and
// goes on to the next disc or ends the set. Everything the user sees goes through the BurnView and the message
// service; the dialog only forwards its buttons and the layer's events.
//
// Threads: every call comes from the GUI thread (the dialog hands the layer's events over through the events
// bridge). Load() may run on a worker thread before Opened(). Every recording layer call, and the file work of a
// disc (thumbnails, pages, filling the project), runs as a job through the step's job runner, off the GUI thread,
// while the step waits with its buttons off; the window keeps painting. One job runs beside the others: while a
// disc of a set is written and checked, the next disc's thumbnails are made aside, on the other core, so that the
// next write starts as soon as its disc is in.
class DiscSetRunner {
public:
    // `pages` makes the photo index of each disc when one is wanted; without it the discs carry none.
    DiscSetRunner(RecordingLibrary& recorder, MessageService& messages, const Clock& clock, BurnView& view,
                  JobRunner& jobs, BackupRun& run, const AppPaths& paths, PhotoIndexPages* pages = nullptr);

    // The heavy half of opening, safe off the GUI thread: prepares the staging folders and loads the backup's
    // photographs (the new ones only for an only-new backup) with their sizes, their places on the discs (below
    // the designated folder's name) and the requirements.
    void Load();
    // The rest of opening, on the GUI thread: the requirement line, the buttons, a fresh set from disc 1.
    void Opened();

    // "Create Disc Now", and every continuation to the next disc.
    void CreateDisc();
    // "Stop Checking".
    void StopCheck() { jobs_.StopAll(); }

    // The recording layer's events.
    void OnProcess(const ProcessInfo& progress);
    void OnFinalize();
    void OnEraseDone(const std::string& error);
    void OnBurnDone(const std::string& error);

    const DiscSetPlanner& Planner() const { return planner_; }
    int DiscNumber() const { return disc_; }
    MediumKind Kind() const { return kind_; }
    // The discs the set needs for the medium kind in use (the CD count before the first medium is seen).
    int DiscsInSet() const;
    // "You will need 2 CDs or 1 DVD.", or with the disc-image drive "You will need 3 disc images." (counted from
    // the image size before the set is planned, then as planned).
    std::string RequirementText() const;
    // Photographs of the disc in the making that could not be put into the project.
    const std::vector<std::string>& LeftOut() const { return leftOut_; }
    const DiscThumbnails& Thumbnails() const { return thumbnails_; }
    // Whether a job runs for the disc in the making.
    bool Busy() const { return jobs_.InFlight(); }
    // Whether a disc is being written (the layer's write runs): stopping now loses that disc.
    bool Writing() const { return writing_; }
    // "Stop writing": the write stops, and its disc does not count.
    void StopWriting();
    // The backup this showing writes, once it is known.
    const BackupCatalogue::Backup& Backup() const { return backup_; }
    // Whether making the next disc's thumbnails while a disc of the set is written and checked speeds the set up,
    // when the settings leave it open (NextDiscAhead): a writer paces its write and leaves the processor mostly
    // idle, so it does; the disc-image drive writes as fast as the processor goes, so on two cores or fewer the
    // thumbnails would only take turns with the write, and it does not.
    static bool NextDiscAheadHelps(bool discImages, unsigned cores) { return !discImages || cores > 2; }
    // "Disc 2 of 3, backup of 13 December 2026".
    std::string DiscTitle() const;
    // The label the disc in the making gets: the date, the backup's number of the day, the disc's number of how
    // many ("13122026_2_1OF3").
    std::string DiscLabel() const;

private:
    bool UsesDiscImages() const;
    // The set has more than one disc, as far as it is known: the user is asked for each disc.
    bool SeveralDiscs() const;
    // Why the disc in the drive cannot take the largest photograph.
    std::string TooLargeText() const;
    bool IndexWanted() const;
    void Detail(const std::string& line);
    void Details(const std::vector<std::string>& lines);
    void Warn(const std::string& text);
    // The step waits: no button but what the activity shows.
    void Wait();
    // The step is ready for another try; `message`, when there is one, is told.
    void Ready(const std::string& message = {});
    // The same after a disc that does not count, and Next leads on when an earlier disc of this run does.
    void ReadyAgain(const std::string& message = {});
    // Tells the details a job has and, when the job failed, that the disc could not be prepared; false then.
    bool Told(const JobEnd& end, const std::vector<std::string>& details);
    std::string Prompt(const char* text) const;

    // The steps of a disc, in order.
    void OpenDrive();
    void DriveOpened();
    void MediumKnown();
    void MakeThumbnails();
    void ThumbnailsMade(DiscThumbnails thumbnails);
    // While a disc is written: the next disc's thumbnails, aside, on the other core.
    void PrepareNextDisc();
    void NextDiscPrepared(const JobEnd& end, DiscThumbnails thumbnails);
    // The thumbnails made aside become the disc in the making's; `waited` when the disc waited for them (its drive
    // is then opened again, as after any thumbnail pass).
    void TakeNextThumbnails(bool waited);
    void Assemble();
    void Write();
    void Check();
    void CheckDone(int result, const DiscCheck& check);
    // The disc in the making is written (and, when checks are on, read back and found good): its photographs
    // count as backed up, and the set goes on.
    void DiscDone();
    // The disc is recorded (catalogue, history, settings), off the GUI thread; then the set goes on.
    void RecordDisc();
    void DiscRecorded();
    void FinishSet();
    // Ejects the disc off the GUI thread, then runs `then`.
    void Eject(std::function<void()> then);

    // "Disc 2" or "Disc image 2".
    std::string DiscName() const;
    // `text` with [DISC] and [DISC_LOWER] naming the disc in the making.
    std::string DiscText(const std::string& text) const;
    // How many disc images the set needs: estimated from the image size until the set is planned.
    int ImagesNeeded() const;
    // "1 disc image", "3 disc images".
    std::string ImagesNeededText() const;
    // A disc image that failed its check gets a name that says so; the sentence that tells the user, or "".
    std::string SetAsideDamagedImage();

    RecordingLibrary& recorder_;
    MessageService& messages_;
    const Clock& clock_;
    BurnView& view_;
    BackupRun& run_;
    const AppPaths& paths_;
    PhotoIndexPages* pages_;
    SettingsFile settings_;
    RecordingJobs jobs_;
    MediumGate gate_;

    DiscSetPlanner planner_;
    int disc_ = 0;
    MediumKind kind_ = MediumKind::Unknown;
    // The chosen writer writes Blu-ray discs: the requirement names DVDs and Blu-ray discs.
    bool writesBluRay_ = false;
    double usable_ = 0.0;
    bool promptSuppressed_ = false;
    bool pagesBuilt_ = false;
    bool thumbnailsReady_ = false;
    std::vector<std::string> leftOut_;
    // Where the disc's photographs are on it, as its checksum list names them.
    std::vector<std::string> discPhotoPaths_;
    DiscThumbnails thumbnails_;
    std::string lastImage_;
    // The disc-image drive's settings as this showing read them, and the sentences about values it refused.
    DiscImageSettings imageSettings_;
    std::vector<std::string> imageSettingsRefused_;
    // The set has been planned on its first medium.
    bool planned_ = false;
    // What the photo index of the disc in the making lacks: said once the disc is done.
    std::vector<std::string> indexProblems_;
    // The backup (set) this showing writes: its identity, and once its first disc is recorded, its id in the
    // catalogue. An unfinished backup being finished has it from the start.
    BackupCatalogue::Backup backup_;
    // The whole plan of the backup, recorded with its first disc for finishing it later.
    std::vector<BackupCatalogue::Planned> backupPlan_;
    // Of the disc in the making: each photograph's size and modification time just before the write, and the
    // SHA-256 the check read back.
    std::map<std::string, std::pair<std::uint64_t, std::int64_t>> discStats_;
    // The size of the image written for this disc, in bytes.
    std::uint64_t discBytes_ = 0;
    std::map<std::string, std::string> checkedDigests_;
    // Photographs of an unfinished backup that are not there any more: told when it is finished.
    std::vector<std::string> missing_;
    // The disc the set went on from, and how many were recorded in this showing.
    int firstDisc_ = 0;
    // The backup being written is one planned before and being finished (run.finishBackup).
    bool finishing_ = false;
    bool writing_ = false;
    // The room each disc keeps for its copy of the catalogue.
    std::uint64_t catalogueRoom_ = 0;
    // The recovery data each disc gets (RecoveryPercent), and the sentence about a value of it that could not be
    // used.
    unsigned recoveryPercent_ = 0;
    std::string recoveryRefused_;
    // What of a medium of `bytes` the file system may take, the recovery data having its share.
    double DataRoom(double bytes) const;
    // The room RECOVERY.TXT takes in a file system.
    static double RecoveryTextRoom();
    // The medium in the drive, as the last reading found it.
    MediumReading medium_;

    // The next disc's thumbnails, made aside while the disc before it is written and checked.
    struct NextThumbnails {
        int disc = -1;
        bool running = false;
        // The pass ended with every thumbnail it could make.
        bool ready = false;
        DiscThumbnails thumbnails;
    };
    NextThumbnails next_;
    // The next disc's thumbnails are made while a disc is written (the settings, or NextDiscAheadHelps).
    bool nextAhead_ = true;
    // The disc in the making waits for the pass aside that makes its thumbnails.
    bool awaitingNext_ = false;
    // Passes aside still running, of this showing or an earlier one: one at a time uses the folder aside.
    int passesAside_ = 0;
    // Counts the showings: what a pass of an earlier showing made is not taken.
    unsigned showing_ = 0;
};
