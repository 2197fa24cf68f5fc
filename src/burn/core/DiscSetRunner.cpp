#include "burn/core/DiscSetRunner.h"

#include "base/EmptyFolder.h"
#include "base/ListedLines.h"
#include "base/TextReplace.h"
#include "burn/core/BurnTexts.h"
#include "burn/core/DiscContentAssembly.h"
#include "burn/core/DiscRecord.h"
#include "burn/core/ImageFiles.h"
#include "catalogue/core/BackupHistory.h"
#include "catalogue/core/NewPhotos.h"
#include "catalogue/core/DiscCatalogue.h"
#include "disclayout/DiscLayout.h"
#include "recovery/RecoveryText.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

namespace fs = std::filesystem;

DiscSetRunner::DiscSetRunner(RecordingLibrary& recorder, MessageService& messages, const Clock& clock,
                             BurnView& view, JobRunner& jobs, BackupRun& run, const AppPaths& paths,
                             PhotoIndexPages* pages)
    : recorder_(recorder), messages_(messages), clock_(clock), view_(view), run_(run), paths_(paths), pages_(pages),
      settings_(paths.SettingsFile()), jobs_(jobs),
      gate_(
          recorder, messages, view, jobs_, [this](const std::string& message) { Ready(message); },
          [this](std::function<void()> then) { Eject(std::move(then)); }) {}

bool DiscSetRunner::UsesDiscImages() const {
    return settings_.LastUsedBurner() == RecordingLibrary::kDiscImageAddress;
}

bool DiscSetRunner::IndexWanted() const {
    return pages_ && settings_.IndexWanted();
}

int DiscSetRunner::DiscsInSet() const {
    return planner_.CountOf(kind_);
}

namespace {

// A disc image needs about this much of its size for what is not photographs (the file system, the checksum
// list), the planner keeps 5% of each disc free, and each keeps `reserved` bytes for its catalogue: an estimate
// before the set is planned, of images of `room` bytes for their file system.
int ImagesFor(std::uint64_t bytes, double room, std::uint64_t reserved) {
    const double share = DiscSetPlanner::kPlanningShare * room - static_cast<double>(reserved);
    return share <= 0 ? 1 : static_cast<int>(static_cast<double>(bytes) / share) + 1;
}

std::string SizeText(std::uint64_t bytes) {
    if (bytes < 1'000'000)
        return std::to_string(bytes) + " bytes";
    return std::to_string((bytes + 500'000) / 1'000'000) + " MB";
}

} // namespace

int DiscSetRunner::ImagesNeeded() const {
    return planned_ ? DiscsInSet()
                    : ImagesFor(planner_.TotalBytes(), DataRoom(static_cast<double>(imageSettings_.Capacity())),
                                catalogueRoom_);
}

double DiscSetRunner::DataRoom(double bytes) const {
    return DiscSetPlanner::DataRoom(bytes, recoveryPercent_);
}

double DiscSetRunner::RecoveryTextRoom() {
    constexpr std::size_t sector = RecoveryLayout::kSectorBytes;
    return static_cast<double>((RecoveryText::Bytes() + sector - 1) / sector * sector + sector);
}

std::string DiscSetRunner::ImagesNeededText() const {
    const int images = ImagesNeeded();
    return std::to_string(images) + (images == 1 ? " disc image" : " disc images");
}

namespace {

// "backup of 13 December 2026", or "backup 2 of 13 December 2026" for a day's second.
std::string BackupInWords(const BackupCatalogue::Backup& backup) {
    return WrittenSet::BackupInWords(backup.date, backup.number);
}

std::string TwoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

std::string DiscSetRunner::DiscTitle() const {
    return "Disc " + std::to_string(disc_ + 1) + " of " + std::to_string(DiscsInSet()) + ", " +
           BackupInWords(backup_);
}

std::string DiscSetRunner::DiscLabel() const {
    // The date first, as every disc of Orvanel's is labelled, then the backup and the disc: d-characters only.
    const std::string& date = backup_.date;
    const std::string day = date.size() == 10 ? date.substr(8, 2) + date.substr(5, 2) + date.substr(0, 4) : date;
    return day + "_" + std::to_string(backup_.number) + "_" + std::to_string(disc_ + 1) + "OF" +
           std::to_string(DiscsInSet());
}

std::string DiscSetRunner::RequirementText() const {
    if (finishing_) {
        // "Discs 3 to 5 of 5 of your backup of 13 December 2026 are still to be written."
        const int discs = DiscsInSet();
        const std::string what = UsesDiscImages() ? "Disc image" : "Disc";
        const std::string of = " of " + std::to_string(discs) + " of your " + BackupInWords(backup_);
        return firstDisc_ + 1 >= discs ? what + " " + std::to_string(discs) + of + " is still to be written."
                                       : what + "s " + std::to_string(firstDisc_ + 1) + " to " +
                                             std::to_string(discs) + of + " are still to be written.";
    }
    if (!UsesDiscImages())
        return planner_.RequirementText(writesBluRay_);
    return ReplaceAll(BurnTexts::kImageRequirement, "[IMAGEREQUIREMENT]", ImagesNeededText());
}

bool DiscSetRunner::SeveralDiscs() const {
    if (UsesDiscImages())
        return ImagesNeeded() >= 2;
    return planner_.CdCount() >= 2 || planner_.DvdCount() >= 2;
}

std::string DiscSetRunner::TooLargeText() const {
    const std::string file = planner_.LargestFile();
    const std::string size = SizeText(planner_.LargestBytes());
    if (!UsesDiscImages())
        return ReplaceAll(ReplaceAll(std::string(BurnTexts::kTooLarge) + BurnTexts::kLargestFile, "[FILE]", file),
                          "[SIZE]", size);
    const bool ownCapacity = imageSettings_.capacity > 0;
    const std::string setting = ownCapacity ? std::string(SettingsFile::kDiscImageCapacity) + "=" +
                                                  std::to_string(imageSettings_.capacity)
                                            : std::string(SettingsFile::kDiscImageType) + "=" +
                                                  imageSettings_.MediumType();
    std::string text = ReplaceAll(BurnTexts::kImageTooLarge, "[FILE]", file);
    text = ReplaceAll(text, "[SIZE]", size);
    text = ReplaceAll(text, "[CAPACITY]", std::to_string(imageSettings_.Capacity()));
    text = ReplaceAll(text, "[SETTING]", setting);
    return ReplaceAll(text, "[SETTINGS_FILE]", settings_.Path());
}

void DiscSetRunner::Load() {
    // A new showing starts a new set; this disc's thumbnails stay only when the selection is the same.
    thumbnailsReady_ = thumbnailsReady_ && !run_.selectionChanged;
    usable_ = 0.0;
    pagesBuilt_ = false;
    disc_ = 0;
    kind_ = MediumKind::Unknown;
    gate_.TakeEraseStarted();
    promptSuppressed_ = false;
    planned_ = false;
    indexProblems_.clear();
    leftOut_.clear();
    run_.discsWritten = 0;
    run_.discImages = UsesDiscImages();
    run_.writtenSet = {};
    run_.withoutThumbnail.clear();
    imageSettingsRefused_.clear();
    imageSettings_ = DiscImageSettings::FromSettingsFile(paths_.SettingsFile(), paths_.DiscImageFolder(),
                                                         &imageSettingsRefused_);
    recoveryRefused_.clear();
    recoveryPercent_ = settings_.RecoveryPercent(&recoveryRefused_);
    nextAhead_ = settings_.NextDiscAhead().value_or(
        NextDiscAheadHelps(UsesDiscImages(), std::max(1u, std::thread::hardware_concurrency())));
    // A writer of Blu-ray discs has its requirement counted in DVDs and Blu-ray discs.
    writesBluRay_ = !UsesDiscImages() && recorder_.WritesBluRay(settings_.LastUsedBurner());

    std::error_code ec;
    fs::create_directories(paths_.PhotoIndexFolder(), ec);
    EmptyFolder(paths_.PhotoIndexFolder(), !thumbnailsReady_);
    fs::create_directories(paths_.AutorunFolder(), ec);

    firstDisc_ = 0;
    finishing_ = false;
    writing_ = false;
    missing_.clear();
    backupPlan_.clear();
    backup_ = {};
    BackupCatalogue catalogue(paths_.CatalogueFile());
    const bool catalogueOpen = catalogue.Open();
    std::optional<BackupCatalogue::Unfinished> unfinished;
    if (run_.finishBackup != 0 && catalogueOpen)
        unfinished = catalogue.LatestUnfinished();
    if (unfinished && unfinished->backup.id == run_.finishBackup) {
        // An unfinished backup goes on as it was planned: its remaining discs, its photographs as they are now.
        backup_ = unfinished->backup;
        std::vector<PlannedPhoto> remaining;
        for (const auto& photo : unfinished->remaining)
            remaining.push_back({photo.source, photo.discPath, photo.size, photo.disc - 1});
        planner_.LoadPlan(std::move(remaining), backup_.discs, backup_.folder, missing_);
        planned_ = true;
        finishing_ = true;
        firstDisc_ = unfinished->remaining.empty() ? backup_.discs : unfinished->remaining.front().disc - 1;
        disc_ = firstDisc_;
        run_.burnBackupType = backup_.type;
    } else {
        const CalendarDate today = clock_.Today();
        backup_.date = std::to_string(today.year) + "-" + TwoDigits(today.month) + "-" + TwoDigits(today.day);
        // Never numbered onto a name the image folder holds in any form, recorded or not (an image left unchecked,
        // a damaged one): its images would be taken for this backup's.
        backup_.number = std::max(catalogueOpen ? catalogue.NextBackupNumber(backup_.date) : 1,
                                  ImageFiles::HighestBackupNumber(paths_.DiscImageFolder(), backup_.date) + 1);
        backup_.type = run_.burnBackupType;
        backup_.folder = settings_.ImageFolder();
        // "Create another copy": the same photographs as the copy before, though they are recorded by now and so
        // no longer new. Otherwise only the new ones: new paths, and photographs changed since their last disc
        // (moved ones are not new).
        const bool anotherCopy = !run_.writtenPhotos.empty() && !run_.selectionChanged && !run_.backupFiles.empty();
        // The folder step's count stands as long as no disc was recorded since it was made.
        const auto onlyNew = [this] {
            return run_.newPhotos && run_.writtenPhotos.empty()
                       ? *run_.newPhotos
                       : NewPhotos(paths_.LogFolder(), paths_.CatalogueFile()).Find(run_.listedPhotos).photos;
        };
        planner_.Load(anotherCopy                                  ? run_.backupFiles
                      : run_.burnBackupType == BackupType::OnlyNew ? onlyNew()
                                                                   : run_.listedPhotos,
                      settings_.ImageFolder(), run_.listedPhotos);
    }
    catalogueRoom_ = DiscCatalogue::Allowance(paths_.CatalogueFile(), planner_.Files());
    // A backup being finished keeps the discs it planned.
    if (!finishing_)
        planner_.ComputeRequirements(IndexWanted(), catalogueRoom_, recoveryPercent_);
    run_.backupFiles = planner_.Files();
}

void DiscSetRunner::Opened() {
    // Thumbnails an earlier showing was making aside are not wanted any more.
    ++showing_;
    next_ = {};
    awaitingNext_ = false;
    if (passesAside_ > 0 && !jobs_.InFlight())
        jobs_.StopAll();
    view_.HideActivity();
    if (UsesDiscImages()) {
        view_.ShowInstruction(ReplaceAll(BurnTexts::kImageInstruction, "[IMAGE_FOLDER]", paths_.DiscImageFolder()));
        // A value of the settings that the disc-image drive could not use is named, with what it uses instead.
        Details(imageSettingsRefused_);
        for (const std::string& refused : imageSettingsRefused_)
            Warn(refused);
    } else {
        view_.ShowInstruction(BurnTexts::kInstruction);
    }
    if (!recoveryRefused_.empty()) {
        Detail(recoveryRefused_);
        Warn(recoveryRefused_);
    }
    view_.SetRequirement(RequirementText());
    view_.EnableBack(true);
    view_.EnableNext(false);
    if (!missing_.empty()) {
        // Finishing a backup: what was planned and is not there any more cannot go onto its disc.
        Details(missing_);
        Warn("These photographs of your " + BackupInWords(backup_) + " are not there any more, so they are left "
             "out of the discs still to be written:" + ListedLines(missing_, 10));
    }
    if (planner_.Files().empty()) {
        view_.SetRequirement("There are no photographs to back up in your designated folder.");
        view_.EnableCreateDisc(false);
        return;
    }
    view_.EnableCreateDisc(true);
}

void DiscSetRunner::Detail(const std::string& line) {
    view_.AddDetail(line);
}

void DiscSetRunner::Details(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        view_.AddDetail(line);
}

void DiscSetRunner::Warn(const std::string& text) {
    messages_.Show(text, MessageService::kCaption, MessageService::Icon::Warning, MessageService::Buttons::Ok);
}

void DiscSetRunner::Wait() {
    view_.EnableCreateDisc(false);
    view_.EnableNext(false);
    view_.EnableBack(false);
}

void DiscSetRunner::Ready(const std::string& message) {
    view_.EnableCreateDisc(true);
    view_.EnableBack(true);
    if (!message.empty())
        Warn(message);
}

void DiscSetRunner::ReadyAgain(const std::string& message) {
    // Next leads to "your photographs have been backed up": only once a disc of this run has been written.
    view_.EnableNext(!run_.writtenPhotos.empty());
    Ready(message);
}

bool DiscSetRunner::Told(const JobEnd& end, const std::vector<std::string>& details) {
    Details(details);
    if (end.outcome == JobEnd::Outcome::Finished)
        return true;
    const std::string error = end.outcome == JobEnd::Outcome::Stopped ? "it was stopped" : end.error;
    Detail("error: " + error);
    view_.HideActivity();
    Ready("The disc could not be prepared: " + error);
    return false;
}

std::string DiscSetRunner::Prompt(const char* text) const {
    std::string prompt = planner_.ReplaceRequirements(text);
    prompt = ReplaceAll(prompt, "[IMAGEREQUIREMENT]", ImagesNeededText());
    prompt = ReplaceAll(prompt, "[DISCS]", std::to_string(DiscsInSet()));
    prompt = ReplaceAll(prompt, "[BACKUP]", BackupInWords(backup_));
    prompt = ReplaceAll(prompt, "[CURRENTDISC]", std::to_string(disc_ + 1));
    prompt = ReplaceAll(prompt, "[PREVIOUSDISC]", std::to_string(disc_));
    prompt = ReplaceAll(prompt, "[IMAGE_FILE]", lastImage_);
    return ReplaceAll(prompt, "[IMAGE_FOLDER]", paths_.DiscImageFolder());
}

void DiscSetRunner::CreateDisc() {
    Wait();
    view_.SetProgress(0);
    leftOut_.clear();
    OpenDrive();
}

// Off the GUI thread: a new project, the drive chosen, its medium read (a drive may take seconds to spin up).
void DiscSetRunner::OpenDrive() {
    view_.ShowActivity(BurnTexts::kOpeningDrive, true);
    struct Opened {
        CallLog log;
        MediumReading reading;
        double usable = 0.0;
    };
    auto opened = std::make_shared<Opened>();
    const std::string label = clock_.DiscDate();
    const std::string address = settings_.LastUsedBurner();
    const unsigned recoveryPercent = recoveryPercent_;
    jobs_.Start({[this, opened, label, address, recoveryPercent](std::stop_token, TaskProgress&) {
                     CallLog& log = opened->log;
                     log(recorder_.CreateProject(RecordingLibrary::kDataProject));
                     ProjectOptions options;
                     log(recorder_.GetOptions(options));
                     options.label = label;
                     log(recorder_.SetOptions(options));
                     log(recorder_.SetDevice(address));
                     log(recorder_.Prepare());
                     opened->reading = MediumReading::Of(recorder_);
                     double imageBytes = 0.0;
                     log(recorder_.GetImageSize(imageBytes));
                     // What the recovery data leaves of the medium, less the empty project's file system (measured
                     // without RECOVERY.TXT, which takes its own sectors and a folder record's room).
                     opened->usable = DataRoom(opened->reading.medium.freeBytes) - imageBytes -
                                      (recoveryPercent > 0 ? RecoveryTextRoom() : 0.0);
                 },
                 {},
                 [this, opened](const JobEnd& end) {
                     if (!Told(end, opened->log.lines))
                         return;
                     medium_ = std::move(opened->reading);
                     usable_ = opened->usable;
                     DriveOpened();
                 }});
}

void DiscSetRunner::DriveOpened() {
    // A disc image is always the same blank medium: one too small for a photograph is said at once, without asking
    // for image after image first.
    const bool tooSmallImage = UsesDiscImages() && planner_.LargestFileCheck(DataRoom(medium_.medium.freeBytes) -
                                                                             static_cast<double>(catalogueRoom_));
    if (!SeveralDiscs() || tooSmallImage) {
        MediumKnown();
        return;
    }
    const bool images = UsesDiscImages();
    const bool firstOfShowing = disc_ == firstDisc_;
    const char* text = disc_ == 0        ? (images ? BurnTexts::kFirstImage : BurnTexts::kFirstDisc)
                       : firstOfShowing ? (images ? BurnTexts::kGoOnImage : BurnTexts::kGoOnDisc)
                                        : (images ? BurnTexts::kNextImage : BurnTexts::kNextDisc);
    const bool eraseStarted = gate_.TakeEraseStarted();
    std::string prompt = Prompt(text);
    // In a long set, which disc this is and what goes on it, so that the discs can be told apart on the shelf.
    const std::string contents = planned_ ? planner_.DiscContents(disc_) : std::string();
    if (!contents.empty())
        prompt += "\n\n" + std::string(images ? "Disc image " : "Disc ") + std::to_string(disc_ + 1) + " of " +
                  std::to_string(DiscsInSet()) + " will hold " + contents + ".";
    if (!eraseStarted && !promptSuppressed_) {
        if (firstOfShowing) {
            Warn(prompt);
        } else if (messages_.Show(prompt, MessageService::kCaption, MessageService::Icon::Question,
                                  MessageService::Buttons::GoOnOrStop) == MessageService::Answer::Cancel) {
            // What was written stays recorded; the rest of the set is an unfinished backup, finished when the user
            // clicks 'Create Disc Now' again, or after the next start.
            Detail("Stopped after disc " + std::to_string(disc_) + " of " + std::to_string(DiscsInSet()));
            view_.HideActivity();
            ReadyAgain();
            return;
        }
    }
    promptSuppressed_ = false;
    view_.SetProgress(0);
    // The disc the user has just put in.
    auto reading = std::make_shared<MediumReading>();
    jobs_.Start({[this, reading](std::stop_token, TaskProgress&) { *reading = MediumReading::Of(recorder_); },
                 {},
                 [this, reading](const JobEnd& end) {
                     if (!Told(end, {}))
                         return;
                     medium_ = std::move(*reading);
                     MediumKnown();
                 }});
}

void DiscSetRunner::MediumKnown() {
    switch (MediumGate::Judge(medium_)) {
    case MediumGate::Verdict::NoDisc:
        view_.HideActivity();
        Ready(BurnTexts::kNoDisc);
        return;
    case MediumGate::Verdict::Used:
        gate_.UsedDisc(medium_, false);
        return;
    case MediumGate::Verdict::Blank:
        break;
    }
    kind_ = MediumGate::KindOf(medium_.medium);
    // A drive that holds a blank Blu-ray disc writes Blu-ray discs, whatever the look for drives found.
    writesBluRay_ = writesBluRay_ || kind_ == MediumKind::BluRay;

    view_.SetProgress(0);
    view_.ShowActivity(BurnTexts::kCompiling, true);
    if (!planned_) {
        planner_.PlanDiscs(usable_ - static_cast<double>(catalogueRoom_), kind_);
        planned_ = true;
        backup_.discs = planner_.PlannedDiscs();
        backupPlan_.clear();
        for (const PlannedPhoto& photo : planner_.Plan())
            backupPlan_.push_back({photo.disc + 1, photo.source, photo.discPath, photo.size});
        // The set as it was really planned.
        view_.SetRequirement(RequirementText());
    }
    planner_.SelectDisc(disc_);

    if (finishing_) {
        // A disc planned before (for the medium of the set's first discs) must fit on the disc now in the drive.
        std::uint64_t bytes = 0;
        for (const PlannedPhoto& photo : planner_.DiscPhotos())
            bytes += photo.size;
        const double room = DataRoom(medium_.medium.freeBytes) - static_cast<double>(catalogueRoom_);
        if (static_cast<double>(bytes) > room) {
            view_.HideActivity();
            Ready("Disc " + std::to_string(disc_ + 1) + " of your " + BackupInWords(backup_) + " was planned for a "
                  "larger disc: its photographs need " + SizeText(bytes) + ", and the disc in the drive holds " +
                  SizeText(room > 0 ? static_cast<std::uint64_t>(room) : 0) + ". Please insert a disc of the kind "
                  "the backup's first discs were written on.");
            return;
        }
    }

    if (planner_.LargestFileCheck(DataRoom(medium_.medium.freeBytes) - static_cast<double>(catalogueRoom_))) {
        view_.HideActivity();
        Ready(TooLargeText());
        return;
    }

    view_.SetProgress(0);
    if (!thumbnailsReady_ && IndexWanted() && next_.disc == disc_) {
        // Made aside while the disc before was written: taken at once, or waited for.
        if (next_.running) {
            awaitingNext_ = true;
            view_.ShowActivity(BurnTexts::kThumbnails, true);
            return;
        }
        if (next_.ready) {
            TakeNextThumbnails(false);
            return;
        }
    }
    if (!thumbnailsReady_ && IndexWanted()) {
        MakeThumbnails();
        return;
    }
    if (!thumbnailsReady_)
        run_.selectionChanged = false;
    else
        promptSuppressed_ = false;
    Assemble();
}

// Off the GUI thread: this disc's photo index thumbnails; the bar shows how many are made.
void DiscSetRunner::MakeThumbnails() {
    view_.ShowActivity(BurnTexts::kThumbnails, true);
    auto made = std::make_shared<DiscThumbnails>();
    const std::vector<PlannedPhoto> photos = planner_.DiscPhotos();
    jobs_.Start({[this, made, photos](std::stop_token stop, TaskProgress& progress) {
                     *made = pages_->MakeThumbnails(photos, PhotoIndexPages::ThumbnailPlace::StagingSite, stop,
                                                    progress);
                 },
                 [this](std::int64_t done, std::int64_t total) {
                     if (total > 0)
                         view_.SetProgress(static_cast<int>(done * 100 / total));
                 },
                 [this, made](const JobEnd& end) {
                     // A photograph without a thumbnail still goes onto the disc: its page shows no picture.
                     if (end.outcome == JobEnd::Outcome::Failed)
                         Detail("error: " + end.error);
                     ThumbnailsMade(std::move(*made));
                 }});
}

void DiscSetRunner::ThumbnailsMade(DiscThumbnails thumbnails) {
    // A photograph without a thumbnail goes onto the disc all the same; its pages show "no preview".
    Details(thumbnails.problems);
    thumbnails_ = std::move(thumbnails);
    promptSuppressed_ = true;
    run_.selectionChanged = false;
    thumbnailsReady_ = true;
    CreateDisc();
}

// Off the GUI thread, beside the write and the check of the disc in the making: the next disc's thumbnails, into
// the folder aside. The step does not wait for them, and the layer's events do not either.
void DiscSetRunner::PrepareNextDisc() {
    const int next = disc_ + 1;
    if (!nextAhead_ || !IndexWanted() || !planned_ || next >= DiscsInSet() || passesAside_ > 0 ||
        (next_.disc == next && (next_.running || next_.ready)))
        return;
    next_ = {next, true, false, {}};
    ++passesAside_;
    auto made = std::make_shared<DiscThumbnails>();
    const std::vector<PlannedPhoto> photos = planner_.PhotosOf(next);
    const unsigned showing = showing_;
    jobs_.StartAside({[this, made, photos](std::stop_token stop, TaskProgress& progress) {
                          *made = pages_->MakeThumbnails(photos, PhotoIndexPages::ThumbnailPlace::Aside, stop,
                                                         progress);
                      },
                      [this, showing, next](std::int64_t done, std::int64_t total) {
                          // Shown only once the disc waits for them.
                          if (awaitingNext_ && showing == showing_ && next == disc_ && total > 0)
                              view_.SetProgress(static_cast<int>(done * 100 / total));
                      },
                      [this, made, showing, next](const JobEnd& end) {
                          --passesAside_;
                          if (showing != showing_ || next_.disc != next)
                              return;
                          NextDiscPrepared(end, std::move(*made));
                      }});
}

void DiscSetRunner::NextDiscPrepared(const JobEnd& end, DiscThumbnails thumbnails) {
    next_.running = false;
    next_.ready = end.outcome == JobEnd::Outcome::Finished;
    if (next_.ready)
        next_.thumbnails = std::move(thumbnails);
    else if (end.outcome == JobEnd::Outcome::Failed)
        Detail("error: " + end.error);
    if (!awaitingNext_)
        return;
    awaitingNext_ = false;
    if (next_.ready)
        TakeNextThumbnails(true);
    else
        MakeThumbnails();
}

void DiscSetRunner::TakeNextThumbnails(bool waited) {
    view_.ShowActivity(BurnTexts::kThumbnails, false);
    auto taken = std::make_shared<bool>(false);
    jobs_.Start({[this, taken](std::stop_token, TaskProgress&) { *taken = pages_->TakeAsideThumbnails(); },
                 {},
                 [this, taken, waited](const JobEnd& end) {
                     DiscThumbnails thumbnails = std::move(next_.thumbnails);
                     next_ = {};
                     if (end.outcome != JobEnd::Outcome::Finished || !*taken) {
                         // Made again where the staging site wants them.
                         Detail("error: the thumbnails made ahead could not be moved into " +
                                paths_.PhotoIndexFolder() + "; they are made again");
                         MakeThumbnails();
                         return;
                     }
                     Detail("Thumbnails made while the disc before was written");
                     if (waited) {
                         ThumbnailsMade(std::move(thumbnails));
                         return;
                     }
                     Details(thumbnails.problems);
                     thumbnails_ = std::move(thumbnails);
                     thumbnailsReady_ = true;
                     run_.selectionChanged = false;
                     promptSuppressed_ = false;
                     Assemble();
                 }});
}

// Off the GUI thread: the project is filled with the disc's photo index and photographs and the image laid out,
// seconds for a large disc.
void DiscSetRunner::Assemble() {
    view_.ShowActivity(BurnTexts::kCompiling, true);
    struct Assembled {
        CallLog log;
        std::vector<std::string> indexProblems;
        std::vector<std::string> leftOut;
        std::vector<std::string> discPaths;
        std::map<std::string, std::pair<std::uint64_t, std::int64_t>> stats;
        double imageBytes = 0.0;
    };
    auto assembled = std::make_shared<Assembled>();
    const std::vector<PlannedPhoto> photos = planner_.DiscPhotos();
    const DiscThumbnails thumbnails = thumbnails_;
    const bool index = IndexWanted();
    const bool buildPages = index && !pagesBuilt_;
    const std::string label = DiscLabel();
    const std::string title = DiscTitle();
    const std::string imageName = ImageFiles::ImageName(backup_.date, backup_.number, disc_ + 1, DiscsInSet());
    const BackupCatalogue::Backup backup = backup_;
    const std::vector<BackupCatalogue::Planned> plan = backupPlan_;
    const BackupCatalogue::Disc disc{disc_ + 1, label, medium_.medium.type, 0, "", ""};
    const int discs = DiscsInSet();
    const unsigned recoveryPercent = recoveryPercent_;
    // On a disc, the recovery data also takes what the photographs leave free; an image keeps to the percent.
    const double recoveryRoom = UsesDiscImages() ? 0.0 : medium_.medium.freeBytes;
    pagesBuilt_ = true;
    jobs_.Start({[this, assembled, photos, thumbnails, index, buildPages, label, title, imageName, backup, plan, disc,
                  discs, recoveryPercent, recoveryRoom](std::stop_token, TaskProgress&) {
                     CallLog& log = assembled->log;
                     log(recorder_.ClearAll());
                     ProjectOptions options;
                     log(recorder_.GetOptions(options));
                     options.label = label;
                     options.imageName = imageName;
                     options.recoveryPercent = recoveryPercent;
                     options.recoveryRoom = recoveryRoom;
                     log(recorder_.SetOptions(options));
                     DiscContentAssembly assembly(recorder_, paths_.LogFolder());
                     log(recorder_.SetBurnSpeed(0));
                     log.lines.push_back("Prepare Collection");
                     log.lines.push_back("Start Burning...");
                     auto added = assembly.AddPhotographs(photos);
                     log.lines.insert(log.lines.end(), added.log.begin(), added.log.end());
                     assembled->leftOut = std::move(added.failedPhotos);
                     assembled->discPaths = std::move(added.addedDiscPaths);

                     // What the catalogue records of each photograph: its size and modification time as they are
                     // just before the write (a photograph that changes during the write fails it).
                     const std::set<std::string> leftOut(assembled->leftOut.begin(), assembled->leftOut.end());
                     std::vector<BackupCatalogue::Photo> recorded;
                     for (const PlannedPhoto& photo : photos) {
                         if (leftOut.count(photo.source))
                             continue;
                         struct stat info {};
                         const bool known = ::stat(photo.source.c_str(), &info) == 0;
                         const std::uint64_t size = known ? static_cast<std::uint64_t>(info.st_size) : photo.size;
                         const std::int64_t modified =
                             known ? std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec : 0;
                         assembled->stats[photo.source] = {size, modified};
                         recorded.push_back({photo.source, photo.discPath, size, modified, ""});
                     }
                     // The catalogue of everything backed up so far, this disc included, goes onto the disc.
                     std::vector<BackupCatalogue::Entry> entries;
                     std::string problem;
                     if (DiscCatalogue::Make(paths_.CatalogueFile(), paths_.DiscCatalogueFolder(), backup, disc,
                                             recorded, plan, entries, problem)) {
                         AddDirParams params;
                         params.sourceFolder = paths_.DiscCatalogueFolder();
                         params.discPath = std::string("/") + DiscLayout::kCatalogueFolder;
                         params.fileMask = DiscContentAssembly::kAllFiles;
                         params.attributeMask = DiscContentAssembly::kAllAttributes;
                         log(recorder_.AddDir(params));
                     } else {
                         log.lines.push_back("error: " + problem);
                     }
                     if (index) {
                         if (buildPages) {
                             std::vector<CataloguedPhoto> catalogue;
                             catalogue.reserve(entries.size());
                             for (const auto& entry : entries)
                                 catalogue.push_back({BackupInWords(entry.backupOf), entry.discOf.label,
                                                      entry.discOf.number, entry.backupOf.discs > 0
                                                                               ? entry.backupOf.discs
                                                                               : discs,
                                                      entry.photo.discPath, entry.photo.source, entry.photo.size,
                                                      entry.photo.sha256});
                             // This disc's pages, over what an earlier disc left in the staging site (its
                             // thumbnails stay).
                             EmptyFolder(paths_.PhotoIndexFolder(), false);
                             const auto problems = pages_->Build({photos, thumbnails, label, title, catalogue});
                             log.lines.insert(log.lines.end(), problems.begin(), problems.end());
                             assembled->indexProblems = problems;
                         }
                         assembly.AddIndexSite(paths_.PhotoIndexFolder(), paths_.AutorunInfFolder(),
                                               paths_.AutorunFolder());
                     }
                     log(recorder_.Prepare());
                     log(recorder_.GetImageSize(assembled->imageBytes));
                 },
                 {},
                 [this, assembled, any = !photos.empty()](const JobEnd& end) {
                     leftOut_ = std::move(assembled->leftOut);
                     discPhotoPaths_ = std::move(assembled->discPaths);
                     discStats_ = std::move(assembled->stats);
                     discBytes_ = assembled->imageBytes > 0 ? static_cast<std::uint64_t>(assembled->imageBytes) : 0;
                     if (!assembled->indexProblems.empty())
                         indexProblems_ = std::move(assembled->indexProblems);
                     if (!Told(end, assembled->log.lines))
                         return;
                     // A disc with none of its photographs on it backs nothing up: it is not written.
                     if (any && discPhotoPaths_.empty()) {
                         view_.HideActivity();
                         ReadyAgain(DiscText(BurnTexts::kNothingReadable));
                         return;
                     }
                     Write();
                 }});
}

// Off the GUI thread: the write starts (the drive loads its tray); its progress and end come as the layer's
// events. A disc that turns out to hold data is read for the medium gate.
void DiscSetRunner::Write() {
    view_.SetProgress(0);
    struct Started {
        RecordingResult result;
        MediumReading refused;
    };
    auto started = std::make_shared<Started>();
    jobs_.Start({[this, started](std::stop_token, TaskProgress&) {
                     started->result = recorder_.Burn();
                     if (started->result == RecordingLibrary::kMediumNotWritable)
                         started->refused = MediumReading::Of(recorder_);
                 },
                 {},
                 [this, started](const JobEnd& end) {
                     if (!Told(end, {}))
                         return;
                     const RecordingResult& result = started->result;
                     CallLog log;
                     log(result);
                     Details(log.lines);
                     switch (result.code) {
                     case RecordingLibrary::kOk:
                         Wait();
                         writing_ = true;
                         view_.ShowActivity(BurnTexts::kWriting, true);
                         PrepareNextDisc();
                         return; // the events go on
                     case RecordingLibrary::kMediumNotWritable:
                         gate_.UsedDisc(started->refused, true);
                         return;
                     case RecordingLibrary::kNoDisc:
                         view_.HideActivity();
                         Ready(BurnTexts::kNoDisc);
                         return;
                     default:
                         view_.HideActivity();
                         Ready("The disc could not be written: " + result.Text());
                         return;
                     }
                 }});
}

void DiscSetRunner::OnProcess(const ProcessInfo& progress) {
    jobs_.Deliver([this, progress] {
        view_.ShowProcess(progress);
        view_.SetProgress(static_cast<int>(progress.percent));
    });
}

void DiscSetRunner::OnFinalize() {
    jobs_.Deliver([this] { view_.ShowActivity(BurnTexts::kFinalizing, false); });
}

void DiscSetRunner::OnEraseDone(const std::string& error) {
    jobs_.Deliver([this, error] {
        if (gate_.EraseDone(error))
            CreateDisc();
    });
}

void DiscSetRunner::StopWriting() {
    if (writing_)
        recorder_.CancelBurn();
}

void DiscSetRunner::OnBurnDone(const std::string& error) {
    jobs_.Deliver([this, error] {
        writing_ = false;
        view_.HideActivity();
        if (!error.empty()) {
            view_.EnableNext(!run_.writtenPhotos.empty());
            Ready();
            Detail(error);
            Detail("Burn Done With Errors");
            // The same disc of the set is made again when the user clicks "Create Disc Now".
            Warn("Disc " + std::to_string(disc_ + 1) +
                 " could not be written, so its photographs are not backed up "
                 "yet. Click 'Create Disc Now' to try again.\n\nError Details:\n" +
                 error);
            return;
        }
        Detail("Burn Done");
        if (UsesDiscImages())
            lastImage_ = recorder_.LastImagePath();
        if (!settings_.VerifyDiscs()) {
            checkedDigests_.clear();
            DiscDone();
            return;
        }
        Check();
    });
}

// Off the GUI thread: the disc just written is read back, and counts only when every file on it matches its
// checksum. The bar and the text count the photographs checked; the user may stop it.
void DiscSetRunner::Check() {
    auto photos = std::make_shared<const std::set<std::string>>(discPhotoPaths_.begin(), discPhotoPaths_.end());
    VerifyRequest request;
    request.isPhotograph = [photos](const std::string& path) { return photos->count(path) > 0; };
    request.expectRecovery = recoveryPercent_ > 0;
    Wait();
    view_.ShowActivity(CheckReport::CheckingText(0, static_cast<std::int64_t>(photos->size())), true);
    Detail("Check Disc");
    view_.ShowStopCheck(true);
    struct Checked {
        RecordingResult result = RecordingLibrary::kDiscUnreadable;
        DiscCheck check;
    };
    auto checked = std::make_shared<Checked>();
    jobs_.Start({[this, request, checked](std::stop_token stop, TaskProgress& progress) {
                     VerifyRequest mine = request;
                     mine.stop = stop;
                     mine.progress = [&progress](std::int64_t done, std::int64_t total) {
                         progress.SetTotal(total);
                         progress.SetDone(done);
                     };
                     checked->result = recorder_.VerifyDisc(mine, checked->check);
                 },
                 [this](std::int64_t done, std::int64_t total) {
                     view_.ShowActivity(CheckReport::CheckingText(done, total), false);
                     if (total > 0)
                         view_.SetProgress(static_cast<int>(done * 100 / total));
                 },
                 [this, checked](const JobEnd& end) {
                     view_.ShowStopCheck(false);
                     int result = checked->result.code;
                     if (end.outcome == JobEnd::Outcome::Stopped) {
                         result = RecordingLibrary::kVerifyCancelled;
                     } else if (end.outcome == JobEnd::Outcome::Failed) {
                         result = RecordingLibrary::kDiscUnreadable;
                         checked->check.error = end.error;
                     }
                     CheckDone(result, checked->check);
                 }});
}

std::string DiscSetRunner::DiscName() const {
    return (UsesDiscImages() ? "Disc image " : "Disc ") + std::to_string(disc_ + 1);
}

std::string DiscSetRunner::DiscText(const std::string& text) const {
    std::string disc = DiscName();
    std::string lower = disc;
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    return ReplaceAll(ReplaceAll(text, "[DISC_LOWER]", lower), "[DISC]", disc);
}

void DiscSetRunner::CheckDone(int result, const DiscCheck& check) {
    view_.HideActivity();
    const CheckReport report(result, check, DiscName());
    Details(report.Details());
    switch (report.Outcome()) {
    case CheckReport::Verdict::Passed:
        checkedDigests_ = check.digests;
        DiscDone();
        return;
    case CheckReport::Verdict::Stopped:
        // The disc does not count: the same disc of the set is made again.
        ReadyAgain(report.Message());
        return;
    case CheckReport::Verdict::Unreadable:
    case CheckReport::Verdict::Mismatched:
        Eject([this, message = report.Message()] { ReadyAgain(message + SetAsideDamagedImage()); });
        return;
    }
}

std::string DiscSetRunner::SetAsideDamagedImage() {
    if (!UsesDiscImages() || lastImage_.empty())
        return "";
    // The damaged image keeps its bytes, for whoever wants to look at it, under a name that no one takes for a
    // backup; its number is free again for the image made in its place.
    const std::string damaged = ImageFiles::FinalName(lastImage_) + ImageFiles::kDamagedSuffix;
    std::error_code ec;
    fs::rename(lastImage_, damaged, ec);
    if (ec) {
        Detail("error: " + lastImage_ + ": " + ec.message());
        return "\n\nThe damaged disc image " + lastImage_ + " could not be renamed (" + ec.message() +
               "): do not keep it as a backup.";
    }
    Detail("Damaged image set aside: " + damaged);
    return "\n\nThe damaged disc image was set aside as " + damaged + ".";
}

void DiscSetRunner::Eject(std::function<void()> then) {
    Wait();
    view_.ShowActivity(BurnTexts::kEjecting, false);
    auto log = std::make_shared<CallLog>();
    jobs_.Start({[this, log](std::stop_token, TaskProgress&) { (*log)(recorder_.EjectDevice()); },
                 {},
                 [this, log, then = std::move(then)](const JobEnd& end) {
                     Details(log->lines);
                     if (end.outcome == JobEnd::Outcome::Failed)
                         Detail("error: " + end.error);
                     view_.HideActivity();
                     then();
                 }});
}

void DiscSetRunner::DiscDone() {
    RecordDisc();
}

// Off the GUI thread: the disc that passed its check (or was written, with checks off) joins the catalogue and the
// history at once, before anything else is asked, and the backup's date goes into the settings with its first disc.
void DiscSetRunner::RecordDisc() {
    Wait();
    view_.ShowActivity(BurnTexts::kRecording, false);
    const std::set<std::string> leftOut(leftOut_.begin(), leftOut_.end());
    std::vector<BackupCatalogue::Photo> photos;
    std::vector<std::string> sources;
    for (const PlannedPhoto& photo : planner_.DiscPhotos()) {
        if (leftOut.count(photo.source))
            continue;
        const auto stat = discStats_.find(photo.source);
        const auto digest = checkedDigests_.find(photo.discPath);
        photos.push_back({photo.source, photo.discPath,
                          stat != discStats_.end() ? stat->second.first : photo.size,
                          stat != discStats_.end() ? stat->second.second : 0,
                          digest != checkedDigests_.end() ? digest->second : std::string()});
        sources.push_back(photo.source);
    }
    struct Recorded {
        BackupCatalogue::Backup backup;
        std::vector<std::string> problems;
        std::string image; // the image's name once recorded
    };
    auto recorded = std::make_shared<Recorded>();
    recorded->backup = backup_;
    // An image is recorded under the name it gets once recorded: only then is it renamed to it.
    const std::string image = UsesDiscImages() ? lastImage_ : std::string();
    const BackupCatalogue::Disc disc{disc_ + 1, DiscLabel(), medium_.medium.type, discBytes_,
                                     ImageFiles::FinalName(image), ""};
    const std::vector<BackupCatalogue::Planned> plan = backupPlan_;
    const std::string date = clock_.BackupDate();
    const BackupType type = run_.burnBackupType;
    jobs_.Start({[this, recorded, disc, photos, plan, date, type, image](std::stop_token, TaskProgress&) {
                     recorded->problems =
                         DiscRecord::Record(paths_, settings_, recorded->backup, disc, photos, plan, date, type, image);
                     std::error_code ec;
                     if (!image.empty())
                         recorded->image = fs::exists(disc.image, ec) ? disc.image : image;
                 },
                 {},
                 [this, recorded, sources](const JobEnd& end) {
                     view_.HideActivity();
                     if (end.outcome == JobEnd::Outcome::Failed)
                         recorded->problems.push_back(end.error);
                     backup_ = recorded->backup;
                     if (!recorded->image.empty())
                         lastImage_ = recorded->image;
                     if (!recorded->problems.empty()) {
                         Details(recorded->problems);
                         Warn(DiscText(BurnTexts::kNotRecorded) + ListedLines(recorded->problems, 5));
                     }
                     Detail("Recorded: " + DiscLabel());
                     run_.writtenSet.date = backup_.date;
                     run_.writtenSet.number = backup_.number;
                     run_.writtenSet.discs = DiscsInSet();
                     run_.writtenSet.written.push_back(
                         {disc_ + 1, DiscLabel(), UsesDiscImages() ? lastImage_ : "", planner_.DiscContents(disc_)});
                     run_.writtenPhotos.insert(sources.begin(), sources.end());
                     DiscRecorded();
                 }});
}

void DiscSetRunner::DiscRecorded() {
    if (!leftOut_.empty())
        Warn("These photographs could not be put on disc " + std::to_string(disc_ + 1) +
             ", so they are not backed up and will count as new next time:" + ListedLines(leftOut_, 10));
    if (!indexProblems_.empty())
        Warn(DiscText(BurnTexts::kIndexIncomplete) + ListedLines(indexProblems_, 10));
    indexProblems_.clear();
    if (IndexWanted())
        run_.withoutThumbnail.insert(run_.withoutThumbnail.end(), thumbnails_.problems.begin(),
                                     thumbnails_.problems.end());

    ++disc_;
    run_.discsWritten = disc_ - firstDisc_;
    pagesBuilt_ = false;
    thumbnailsReady_ = false;
    const int discs = DiscsInSet();
    if (discs <= 1 || disc_ >= discs) {
        FinishSet();
        return;
    }
    Eject([this] { CreateDisc(); });
}

void DiscSetRunner::FinishSet() {
    view_.EnableNext(true);
    if (UsesDiscImages()) {
        const bool set = disc_ > 1;
        std::string text = Prompt(set ? BurnTexts::kLastImageOfSet : BurnTexts::kLastImage);
        if (settings_.VerifyDiscs())
            text += set ? BurnTexts::kImageSetChecked : BurnTexts::kImagesChecked;
        messages_.Inform(text);
    }
    view_.FinishSoon();
}
