#include "burn/core/DiscSetRunner.h"

#include "base/EmptyFolder.h"
#include "base/ListedLines.h"
#include "base/TextReplace.h"
#include "burn/core/BurnTexts.h"
#include "burn/core/DiscContentAssembly.h"
#include "catalogue/core/BackupHistory.h"

#include <filesystem>
#include <memory>
#include <set>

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
    return kind_ == MediumKind::Cd ? planner_.CdCount() : planner_.DvdCount();
}

namespace {

// A disc image needs about this much of its size for what is not photographs (the file system, the checksum
// list), and the planner keeps 5% of each disc free: an estimate before the set is planned.
int ImagesFor(std::uint64_t bytes, std::uint64_t capacity) {
    const double share = DiscSetPlanner::kPlanningShare * static_cast<double>(capacity);
    return share <= 0 ? 1 : static_cast<int>(static_cast<double>(bytes) / share) + 1;
}

std::string SizeText(std::uint64_t bytes) {
    if (bytes < 1'000'000)
        return std::to_string(bytes) + " bytes";
    return std::to_string((bytes + 500'000) / 1'000'000) + " MB";
}

} // namespace

int DiscSetRunner::ImagesNeeded() const {
    return planned_ ? DiscsInSet() : ImagesFor(planner_.TotalBytes(), imageSettings_.Capacity());
}

std::string DiscSetRunner::ImagesNeededText() const {
    const int images = ImagesNeeded();
    return std::to_string(images) + (images == 1 ? " disc image" : " disc images");
}

std::string DiscSetRunner::RequirementText() const {
    if (!UsesDiscImages())
        return planner_.RequirementText();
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
    run_.withoutThumbnail.clear();
    imageSettingsRefused_.clear();
    imageSettings_ = DiscImageSettings::FromSettingsFile(paths_.SettingsFile(), paths_.DiscImageFolder(),
                                                         &imageSettingsRefused_);

    std::error_code ec;
    fs::create_directories(paths_.PhotoIndexFolder(), ec);
    EmptyFolder(paths_.PhotoIndexFolder(), !thumbnailsReady_);
    fs::create_directories(paths_.AutorunFolder(), ec);

    planner_.Load(BackupHistory(paths_.LogFolder()).PhotosToBackUp(run_.listedPhotos, run_.burnBackupType),
                  settings_.ImageFolder(), run_.listedPhotos);
    planner_.ComputeRequirements(IndexWanted());
    run_.backupFiles = planner_.Files();
}

void DiscSetRunner::Opened() {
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
    view_.SetRequirement(RequirementText());
    view_.EnableBack(true);
    view_.EnableNext(false);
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
    jobs_.Start({[this, opened, label, address](std::stop_token, TaskProgress&) {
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
                     opened->usable = opened->reading.medium.freeBytes - imageBytes;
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
    const bool tooSmallImage = UsesDiscImages() && planner_.LargestFileCheck(medium_.medium.freeBytes);
    if (!SeveralDiscs() || tooSmallImage) {
        MediumKnown();
        return;
    }
    const bool images = UsesDiscImages();
    const char* text = disc_ == 0 ? (images ? BurnTexts::kFirstImage : BurnTexts::kFirstDisc)
                                  : (images ? BurnTexts::kNextImage : BurnTexts::kNextDisc);
    const bool eraseStarted = gate_.TakeEraseStarted();
    if (!eraseStarted && !promptSuppressed_)
        Warn(Prompt(text));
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

    view_.SetProgress(0);
    view_.ShowActivity(BurnTexts::kCompiling, true);
    if (disc_ == 0) {
        planner_.PlanDiscs(usable_, kind_);
        planned_ = true;
        // The set as it was really planned.
        view_.SetRequirement(RequirementText());
    }
    planner_.SelectDisc(disc_);

    if (planner_.LargestFileCheck(medium_.medium.freeBytes)) {
        view_.HideActivity();
        Ready(TooLargeText());
        return;
    }

    view_.SetProgress(0);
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
                     *made = pages_->MakeThumbnails(photos, stop, progress);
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

// Off the GUI thread: the project is filled with the disc's photo index and photographs and the image laid out,
// seconds for a large disc.
void DiscSetRunner::Assemble() {
    view_.ShowActivity(BurnTexts::kCompiling, true);
    struct Assembled {
        CallLog log;
        std::vector<std::string> indexProblems;
        std::vector<std::string> leftOut;
        std::vector<std::string> discPaths;
    };
    auto assembled = std::make_shared<Assembled>();
    const std::vector<PlannedPhoto> photos = planner_.DiscPhotos();
    const DiscThumbnails thumbnails = thumbnails_;
    const bool index = IndexWanted();
    const bool buildPages = index && !pagesBuilt_;
    const std::string label = clock_.DiscDate();
    pagesBuilt_ = true;
    jobs_.Start({[this, assembled, photos, thumbnails, index, buildPages, label](std::stop_token, TaskProgress&) {
                     CallLog& log = assembled->log;
                     log(recorder_.ClearAll());
                     DiscContentAssembly assembly(recorder_, paths_.LogFolder());
                     if (index) {
                         if (buildPages) {
                             // This disc's pages, over what an earlier disc left in the staging site (its
                             // thumbnails stay).
                             EmptyFolder(paths_.PhotoIndexFolder(), false);
                             const auto problems = pages_->Build({photos, thumbnails, label});
                             log.lines.insert(log.lines.end(), problems.begin(), problems.end());
                             assembled->indexProblems = problems;
                         }
                         assembly.AddIndexSite(paths_.PhotoIndexFolder(), paths_.AutorunInfFolder(),
                                               paths_.AutorunFolder());
                     }
                     log(recorder_.SetBurnSpeed(0));
                     log.lines.push_back("Prepare Collection");
                     log.lines.push_back("Start Burning...");
                     auto added = assembly.AddPhotographs(photos);
                     log.lines.insert(log.lines.end(), added.log.begin(), added.log.end());
                     assembled->leftOut = std::move(added.failedPhotos);
                     assembled->discPaths = std::move(added.addedDiscPaths);
                     log(recorder_.Prepare());
                     double bytes = 0.0;
                     log(recorder_.GetImageSize(bytes));
                 },
                 {},
                 [this, assembled, any = !photos.empty()](const JobEnd& end) {
                     leftOut_ = std::move(assembled->leftOut);
                     discPhotoPaths_ = std::move(assembled->discPaths);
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
                         view_.ShowActivity(BurnTexts::kWriting, true);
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

void DiscSetRunner::OnBurnDone(const std::string& error) {
    jobs_.Deliver([this, error] {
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
    const std::string damaged = lastImage_ + ".damaged";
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
    // What is on the disc now counts as backed up; what could not be put on it does not.
    const std::set<std::string> leftOut(leftOut_.begin(), leftOut_.end());
    for (const PlannedPhoto& photo : planner_.DiscPhotos())
        if (!leftOut.count(photo.source))
            run_.writtenPhotos.insert(photo.source);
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
    run_.discsWritten = disc_;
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
    if (!settings_.SetLastBackupDate(clock_.BackupDate()) || !settings_.SetLastBackup(run_.burnBackupType))
        messages_.Stop("Orvanel could not record the date of this backup in its settings file " + settings_.Path() +
                       ". Please check that the disk is not full and that you may write there.");
    if (UsesDiscImages()) {
        const bool set = disc_ > 1;
        std::string text = Prompt(set ? BurnTexts::kLastImageOfSet : BurnTexts::kLastImage);
        if (settings_.VerifyDiscs())
            text += set ? BurnTexts::kImageSetChecked : BurnTexts::kImagesChecked;
        messages_.Inform(text);
    }
    view_.FinishSoon();
}
