/*
 * Writes one backup set disc by disc through the recording library while the view shows progress.
 * Load plans the set from the backup history, and CreateDisc starts each disc. OpenProject, the
 * medium re-read and Assemble run off the GUI thread and leave log lines, a warning, the medium
 * and the usable space in members that TellOffGui and MediumKnown read back on the GUI thread.
 * MediumKnown plans the set at disc 0 and may make thumbnails first, and AssemblyDone starts the
 * burn. The On... handlers continue the chain, and DiscDone counts the disc's photos and then
 * starts the next disc or calls FinishSet.
 */
#include "burn/core/BurnSession.h"

#include "base/EmptyFolder.h"
#include "base/ListedLines.h"
#include "base/TextReplace.h"
#include "base/Vendor.h"
#include "burn/core/BurnTexts.h"
#include "burn/core/DiscContentAssembly.h"
#include "catalogue/core/BackupHistory.h"

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A medium of a type Orvanel has no name for (a Blu-ray, a DVD-RAM) is taken by its size.
constexpr double kLargestCd = 1'000'000'000.0;

} // namespace

// pages may be null, which turns the photo index off; settings_ is built from the settings path in
// paths.
BurnSession::BurnSession(RecordingLibrary& recorder, MessageService& messages, const Clock& clock, BurnView& view,
                         BackupRun& run, const AppPaths& paths, PhotoIndexPages* pages)
    : recorder_(recorder), messages_(messages), clock_(clock), view_(view), run_(run), paths_(paths), pages_(pages),
      settings_(paths.SettingsFile()) {}

bool BurnSession::UsesDiscImages() const {
    // Disc images are in use when the stored burner address is the library's disc-image address.
    return settings_.LastUsedBurner() == RecordingLibrary::kDiscImageAddress;
}

bool BurnSession::IndexWanted() const {
    // Without pages_ there is no index, whatever the settings say.
    return pages_ && settings_.IndexTemplateRequired() == "1";
}

int BurnSession::DiscsInSet() const {
    // While the medium kind is still Unknown, the DVD count is used.
    return kind_ == MediumKind::Cd ? planner_.CdCount() : planner_.DvdCount();
}

void BurnSession::Load() {
    // A new showing starts a new set; this disc's thumbnails stay only when the selection is the same.
    thumbnailsReady_ = thumbnailsReady_ && !run_.selectionChanged;
    // Per-set state starts over, so the next CreateDisc begins at disc 0 with the medium unknown
    // and no pending erase or suppressed prompt.
    usable_ = 0.0;
    pagesBuilt_ = false;
    disc_ = 0;
    kind_ = MediumKind::Unknown;
    eraseStarted_ = false;
    promptSuppressed_ = false;
    leftOut_.clear();

    std::error_code ec;
    fs::create_directories(paths_.PhotoIndexFolder(), ec);
    // The index staging folder is emptied; its thumbnails survive only while they still fit this
    // selection.
    EmptyFolder(paths_.PhotoIndexFolder(), !thumbnailsReady_);
    fs::create_directories(paths_.AutorunFolder(), ec);

    // The planner gets the photos the backup history lists for the chosen backup type. The
    // requirements depend on whether index pages will be added, and the file list is shared
    // through run_.
    planner_.Load(BackupHistory(paths_.LogFolder()).PhotosToBackUp(run_.burnBackupType));
    planner_.ComputeRequirements(IndexWanted());
    run_.backupFiles = planner_.Files();
}

void BurnSession::Opened() {
    view_.HideActivity();
    view_.SetRequirement(planner_.RequirementText());
    view_.EnableBack(true);
    view_.EnableNext(false);
    // With nothing to back up, Create Disc stays off and the requirement line says why.
    if (planner_.Files().empty()) {
        view_.SetRequirement("There are no photographs to back up in your designated folder.");
        view_.EnableCreateDisc(false);
        return;
    }
    view_.EnableCreateDisc(true);
}

void BurnSession::Log(const RecordingResult& result) {
    // Only failures reach the detail list.
    if (result != RecordingLibrary::kOk)
        Detail("error: " + result.Text());
}

void BurnSession::Detail(const std::string& line) {
    view_.AddDetail(line);
}

// Ends an attempt by giving back Create Disc and Back, with an optional warning.
void BurnSession::Ready(const std::string& message) {
    view_.EnableCreateDisc(true);
    view_.EnableBack(true);
    if (!message.empty())
        Warn(message);
}

void BurnSession::Warn(const std::string& text) {
    messages_.Show(text, MessageService::kCaption, MessageService::Icon::Warning, MessageService::Buttons::Ok);
}

// disc_ is zero-based, so while disc_ is 1, [CURRENTDISC] becomes "2" and [PREVIOUSDISC] becomes
// "1".
std::string BurnSession::Prompt(const char* text) const {
    std::string prompt = planner_.ReplaceRequirements(text);
    prompt = ReplaceAll(prompt, "[CURRENTDISC]", std::to_string(disc_ + 1));
    prompt = ReplaceAll(prompt, "[PREVIOUSDISC]", std::to_string(disc_));
    prompt = ReplaceAll(prompt, "[IMAGE_FILE]", lastImage_);
    return ReplaceAll(prompt, "[IMAGE_FOLDER]", paths_.DiscImageFolder());
}

// A medium is erasable only if it is one of the three rewritable types and the drive reports it
// can erase that type. A failed capability query is only logged.
bool BurnSession::Erasable(const MediumInfo& medium) {
    DeviceCaps caps;
    Log(recorder_.GetDeviceCapabilities(caps));
    return (medium.type == "CD-RW" && (caps.flags & DeviceCaps::kEraseCdRw)) ||
           (medium.type == "DVD+RW" && (caps.flags & DeviceCaps::kEraseDvdPlusRw)) ||
           (medium.type == "DVD-RW" && (caps.flags & DeviceCaps::kEraseDvdMinusRw));
}

void BurnSession::SetKind(const MediumInfo& medium) {
    const std::string& type = medium.type;
    // Named CD and DVD types map directly. Any other non-empty type is judged by its free bytes
    // against kLargestCd, so a 25,000,000,000-byte medium counts as Dvd. An empty type leaves
    // kind_ unchanged.
    if (type == "CD-R" || type == "CD-RW")
        kind_ = MediumKind::Cd;
    else if (type == "DVD+R" || type == "DVD-R" || type == "DVD+RW" || type == "DVD-RW")
        kind_ = MediumKind::Dvd;
    else if (!type.empty())
        kind_ = medium.freeBytes > kLargestCd ? MediumKind::Dvd : MediumKind::Cd;
}

// fromBurn is true when a write was refused. Only when it is false does an erase set
// eraseStarted_, and only then does a declined erase eject the disc. A disc that cannot be erased
// is always ejected.
void BurnSession::HandleUsedDisc(const MediumInfo& medium, bool fromBurn) {
    std::string message;
    if (Erasable(medium)) {
        if (messages_.AskYesNo(BurnTexts::kAskErase, MessageService::Icon::Question)) {
            view_.ShowActivity(BurnTexts::kErasing, true);
            // eraseStarted_ stops the insert-disc prompt on the CreateDisc that OnEraseDone
            // starts, because the erased disc is still in the drive.
            if (!fromBurn)
                eraseStarted_ = true;
            const RecordingResult result = recorder_.Erase(true);
            view_.EnableCreateDisc(false);
            view_.EnableNext(false);
            view_.EnableBack(false);
            Log(result);
            if (result == RecordingLibrary::kOk)
                return; // the erase-done event goes on
            // No erase runs, so no event will come: say so and let the user try again.
            eraseStarted_ = false;
            view_.HideActivity();
            Ready("The disc could not be erased: " + result.Text());
            return;
        }
        view_.HideActivity();
        message = BurnTexts::kFindNewDisc;
        Ready();
        if (!fromBurn)
            Log(recorder_.EjectDevice());
    } else {
        view_.HideActivity();
        message = BurnTexts::kCannotUse;
        Ready();
        Log(recorder_.EjectDevice());
    }
    Warn(message);
}

// Starts one disc. The buttons stay off until an outcome calls Ready or the events go on, and
// leftOut_ is cleared so a retry does not carry the last attempt's failures.
void BurnSession::CreateDisc() {
    view_.EnableCreateDisc(false);
    view_.EnableNext(false);
    view_.EnableBack(false);
    view_.SetProgress(0);
    leftOut_.clear();
    // Opening the drive and reading its medium may take seconds (a drive spins up): off the GUI thread.
    view_.RunOffGuiThread([this] { OpenProject(); }, [this](const std::string& error) { ProjectOpened(error); });
}

// Runs off the GUI thread, so it only records into offGui_, medium_, mediumResult_ and usable_.
// usable_ is the free space minus the image size reported after Prepare: 4,700,000,000 free and
// 2,000,000 reported leave 4,698,000,000.
void BurnSession::OpenProject() {
    // A fresh offGui_ means TellOffGui reports only this task's lines.
    offGui_ = OffGui{};
    auto log = [this](const RecordingResult& result) { OffGuiLog(result); };
    log(recorder_.CreateProject(RecordingLibrary::kDataProject));
    ProjectOptions options;
    log(recorder_.GetOptions(options));
    options.label = clock_.DiscDate();
    log(recorder_.SetOptions(options));
    log(recorder_.SetDevice(settings_.LastUsedBurner()));
    log(recorder_.Prepare());
    medium_ = MediumInfo{};
    // The result is kept rather than logged so MediumKnown can tell a missing disc from other
    // outcomes.
    mediumResult_ = recorder_.GetMediumInformation(medium_);
    double imageBytes = 0.0;
    log(recorder_.GetImageSize(imageBytes));
    usable_ = medium_.freeBytes - imageBytes;
}

void BurnSession::OffGuiLog(const RecordingResult& result) {
    if (result != RecordingLibrary::kOk)
        offGui_.details.push_back("error: " + result.Text());
}

// Runs on the GUI thread after each off-GUI task. It shows and clears what the task recorded, and
// a non-empty error ends the attempt. The return value says whether to go on.
bool BurnSession::TellOffGui(const std::string& error) {
    for (const auto& line : offGui_.details)
        Detail(line);
    if (!offGui_.warning.empty())
        Warn(offGui_.warning);
    offGui_ = OffGui{};
    if (error.empty())
        return true;
    Detail("error: " + error);
    view_.HideActivity();
    Ready("The disc could not be prepared: " + error);
    return false;
}

void BurnSession::ProjectOpened(const std::string& error) {
    if (!TellOffGui(error))
        return;
    // In a set of two or more discs, the user is asked to put in the next disc, and the medium is
    // read again afterwards. A single disc uses what OpenProject read.
    if (planner_.CdCount() >= 2 || planner_.DvdCount() >= 2) {
        const bool images = UsesDiscImages();
        const char* text = disc_ == 0 ? (images ? BurnTexts::kFirstImage : BurnTexts::kFirstDisc)
                                      : (images ? BurnTexts::kNextImage : BurnTexts::kNextDisc);
        // The prompt is skipped after an erase, because the disc is still in, and after
        // thumbnails, because ThumbnailsMade restarts with the same disc.
        if (!eraseStarted_ && !promptSuppressed_)
            Warn(Prompt(text));
        // Both flags act once only.
        eraseStarted_ = false;
        promptSuppressed_ = false;
        view_.SetProgress(0);
        // The disc the user has just put in.
        view_.RunOffGuiThread(
            [this] {
                medium_ = MediumInfo{};
                mediumResult_ = recorder_.GetMediumInformation(medium_);
            },
            [this](const std::string& error) {
                if (TellOffGui(error))
                    MediumKnown();
            });
        return;
    }
    MediumKnown();
}

void BurnSession::MediumKnown() {
    // Copies are taken because later off-GUI tasks rewrite medium_ and mediumResult_.
    const MediumInfo medium = medium_;
    const int mediumResult = mediumResult_;
    // Without a disc there is nothing to measure: say so, rather than that a photo will not fit on it.
    if (mediumResult == RecordingLibrary::kNoDisc || medium.type.empty()) {
        view_.HideActivity();
        Ready(BurnTexts::kNoDisc);
        return;
    }

    // A disc that already holds data is never planned or written; it goes to the erase or eject
    // path.
    if (medium.holdsData) {
        HandleUsedDisc(medium, false);
        return;
    }
    SetKind(medium);

    view_.SetProgress(0);
    view_.ShowActivity(BurnTexts::kCompiling, true);
    // The set is planned once, from disc 0's usable space and kind, and later discs follow that
    // plan.
    if (disc_ == 0) {
        planner_.PlanDiscs(usable_, kind_);
        // The set as it was really planned.
        view_.SetRequirement(planner_.RequirementText());
    }
    planner_.SelectDisc(disc_);

    // A true result stops with kTooLarge before anything is assembled.
    if (planner_.LargestFileCheck(medium.freeBytes)) {
        view_.HideActivity();
        Ready(BurnTexts::kTooLarge);
        return;
    }

    view_.SetProgress(0);
    // The view makes the thumbnails, and ThumbnailsMade then restarts CreateDisc. On that second
    // pass thumbnailsReady_ is true, so it goes straight to assembly.
    if (!thumbnailsReady_ && IndexWanted()) {
        EmptyFolder(paths_.PhotoIndexFolder() + "/Thumbs", false);
        view_.ShowActivity(BurnTexts::kThumbnails, true);
        view_.EnableCreateDisc(false);
        view_.StartThumbnails();
        return;
    }
    // Without thumbnails to make, the selection no longer needs them rebuilt. After thumbnails,
    // the one-shot suppression is cleared here in case a single disc skipped the reset in
    // ProjectOpened.
    if (!thumbnailsReady_)
        run_.selectionChanged = false;
    else
        promptSuppressed_ = false;

    // Filling the project reads every photograph's entry and lays the image out: seconds for a large disc, so it
    // runs off the GUI thread, and the write starts when it is done.
    view_.ShowActivity(BurnTexts::kCompiling, true);
    view_.RunOffGuiThread([this] { Assemble(); }, [this](const std::string& error) { AssemblyDone(error); });
}

// Runs off the GUI thread. It refills the project with the index site when wanted, then this
// disc's photographs, and keeps which photos failed and which disc paths were added.
void BurnSession::Assemble() {
    offGui_ = OffGui{};
    auto log = [this](const RecordingResult& result) { OffGuiLog(result); };
    log(recorder_.ClearAll());
    DiscContentAssembly assembly(recorder_, paths_.LogFolder());
    if (IndexWanted()) {
        // pagesBuilt_ keeps a retry of the same disc from building its pages again; Load and
        // DiscDone clear it.
        if (!pagesBuilt_) {
            // This disc's pages, over what an earlier disc left in the staging site (its thumbnails stay).
            EmptyFolder(paths_.PhotoIndexFolder(), false);
            const auto problems = pages_->Build({planner_.DiscPhotos(), thumbnails_});
            offGui_.details.insert(offGui_.details.end(), problems.begin(), problems.end());
            // An incomplete index only warns, because the photographs still go on the disc.
            if (!problems.empty())
                offGui_.warning = "The photo index of disc " + std::to_string(disc_ + 1) +
                                  " is incomplete; your photographs are all on the disc all the same." +
                                  ListedLines(problems, 10);
        }
        assembly.AddIndexSite(paths_.PhotoIndexFolder(), paths_.AutorunInfFolder(), paths_.AutorunFolder());
    }
    pagesBuilt_ = true;

    log(recorder_.SetBurnSpeed(0));
    offGui_.details.push_back("Prepare Collection");
    offGui_.details.push_back("Start Burning...");

    const auto added = assembly.AddPhotographs(planner_.DiscPhotos());
    offGui_.details.insert(offGui_.details.end(), added.log.begin(), added.log.end());
    // These photos are excluded from the written set in DiscDone, and the disc paths feed the
    // read-back check.
    leftOut_ = added.failedPhotos;
    discPhotoPaths_ = added.addedDiscPaths;

    log(recorder_.Prepare());
    double bytes = 0.0;
    log(recorder_.GetImageSize(bytes));
}

// Starts the write on the GUI thread once assembly is reported. Success waits for the library's
// events, and each failure ends the attempt with its own message.
void BurnSession::AssemblyDone(const std::string& error) {
    if (!TellOffGui(error))
        return;
    view_.SetProgress(0);
    const RecordingResult result = recorder_.Burn();
    Log(result);
    switch (result) {
    case RecordingLibrary::kOk:
        view_.EnableCreateDisc(false);
        view_.EnableNext(false);
        view_.EnableBack(false);
        view_.ShowActivity(BurnTexts::kWriting, true);
        return; // the events go on
    // A refused medium is read again and handled as a used disc with fromBurn set.
    case RecordingLibrary::kMediumNotWritable: {
        MediumInfo used;
        recorder_.GetMediumInformation(used);
        HandleUsedDisc(used, true);
        return;
    }
    case RecordingLibrary::kNoDisc:
        view_.HideActivity();
        Ready(BurnTexts::kNoDisc);
        return;
    default:
        view_.HideActivity();
        Ready("The disc could not be written: " + result.Text());
        return;
    }
}

// Stores the thumbnails, marks them ready for this selection and restarts the disc without
// repeating the insert prompt.
void BurnSession::ThumbnailsMade(DiscThumbnails thumbnails) {
    thumbnails_ = std::move(thumbnails);
    promptSuppressed_ = true;
    run_.selectionChanged = false;
    thumbnailsReady_ = true;
    CreateDisc();
}

void BurnSession::OnProcess(const ProcessInfo& progress) {
    view_.ShowProcess(progress);
    view_.SetProgress(static_cast<int>(progress.percent));
}

void BurnSession::OnFinalize() {
    view_.ShowActivity(BurnTexts::kFinalizing, false);
}

// A failure shows a stop message with the application URL filled in. Success restarts the disc,
// and the insert prompt is skipped because eraseStarted_ is still set.
void BurnSession::OnEraseDone(const std::string& error) {
    view_.HideActivity();
    if (!error.empty()) {
        messages_.Show(ReplaceAll(BurnTexts::kEraseFailed, "[APPLICATION_URL]", kApplicationUrl) +
                           "\n\nError Details:\n" + error,
                       MessageService::kCaption, MessageService::Icon::Stop, MessageService::Buttons::Ok);
        Ready();
        Detail(error);
        Detail("Erase Done With Errors");
        return;
    }
    view_.EnableCreateDisc(true);
    messages_.Inform(BurnTexts::kErased);
    CreateDisc();
}

void BurnSession::OnBurnDone(const std::string& error) {
    view_.HideActivity();
    Ready();
    // Next leads to "your photographs have been backed up": only once a disc of this run has been written.
    view_.EnableNext(error.empty() || !run_.writtenPhotos.empty());
    if (!error.empty()) {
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
    // lastImage_ fills [IMAGE_FILE] in prompts and is what SetAsideDamagedImage renames.
    if (UsesDiscImages())
        lastImage_ = recorder_.LastImagePath();
    if (!settings_.VerifyDiscs()) {
        DiscDone();
        return;
    }

    // The disc counts only once it has been read back and every file on it matches its checksum.
    auto photos = std::make_shared<const std::set<std::string>>(discPhotoPaths_.begin(), discPhotoPaths_.end());
    VerifyRequest request;
    request.isPhotograph = [photos](const std::string& path) { return photos->count(path) > 0; };
    view_.EnableCreateDisc(false);
    view_.EnableNext(false);
    view_.EnableBack(false);
    view_.ShowActivity(CheckingText(0, static_cast<std::int64_t>(photos->size())), true);
    Detail("Check Disc");
    view_.StartCheck(std::move(request));
}

// Digits are grouped in threes from the right: 1234567 becomes "1,234,567".
std::string BurnSession::CheckingText(std::int64_t done, std::int64_t total) {
    const auto grouped = [](std::int64_t number) {
        std::string digits = std::to_string(number);
        for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
            digits.insert(static_cast<std::size_t>(at), ",");
        return digits;
    };
    return ReplaceAll(ReplaceAll(BurnTexts::kChecking, "[DONE]", grouped(done)), "[TOTAL]", grouped(total));
}

std::string BurnSession::DiscName() const {
    return (UsesDiscImages() ? "Disc image " : "Disc ") + std::to_string(disc_ + 1);
}

void BurnSession::OnCheckProgress(std::int64_t done, std::int64_t total) {
    view_.ShowActivity(CheckingText(done, total), false);
    // The percentage is integer and only shown once the total is known: 250 of 1000 gives 25.
    if (total > 0)
        view_.SetProgress(static_cast<int>(done * 100 / total));
}

void BurnSession::OnCheckDone(int result, const DiscCheck& check) {
    view_.HideActivity();
    const std::string disc = DiscName();
    std::string lower = disc;
    // Lower-cases only the first letter for use inside a sentence, so "Disc 2" becomes "disc 2".
    lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
    auto fill = [&](const char* text) {
        return ReplaceAll(ReplaceAll(Prompt(text), "[DISC_LOWER]", lower), "[DISC]", disc);
    };
    // A disc counts only when the library reports success and the check itself passed.
    if (result == RecordingLibrary::kOk && check.Passed()) {
        Detail("Check Done: " + std::to_string(check.files) + " files match their checksums");
        DiscDone();
        return;
    }

    // The disc does not count: the same disc of the set is made again.
    Ready();
    view_.EnableNext(!run_.writtenPhotos.empty());
    if (result == RecordingLibrary::kVerifyCancelled) {
        Detail("Check Stopped");
        Warn(fill(BurnTexts::kCheckStopped));
        return;
    }
    if (result != RecordingLibrary::kOk) {
        // The check's own error text is preferred, with the library's text for the result code as
        // the fallback.
        const std::string error = check.error.empty() ? RecordingLibrary::ResultText(result) : check.error;
        Detail("error: " + error);
        Detail("Check Done With Errors");
        Log(recorder_.EjectDevice());
        Warn(ReplaceAll(fill(BurnTexts::kCheckUnreadable), "[ERROR]", error) + SetAsideDamagedImage());
        return;
    }
    // Mismatched photographs are reported first, as in "2 of its 3 photographs do not match the
    // originals". Otherwise other mismatched files are reported, and with none at all the disc's
    // own checksum is blamed.
    std::int64_t photos = 0;
    for (const auto& mismatch : check.mismatches) {
        Detail("does not match: " + mismatch.path + " (" + mismatch.reason + ")");
        if (mismatch.photograph)
            ++photos;
    }
    std::string problem;
    if (photos > 0)
        problem = std::to_string(photos) + " of its " + std::to_string(check.photographs) + " photograph" +
                  (check.photographs == 1 ? "" : "s") + (photos == 1 ? " does" : " do") + " not match the original" +
                  (photos == 1 ? "" : "s");
    else if (!check.mismatches.empty())
        problem = std::to_string(check.mismatches.size()) + " of its files " +
                  (check.mismatches.size() == 1 ? "does" : "do") + " not match the checksum list";
    else
        problem = "the disc's own checksum does not match what was read";
    Detail("Check Done With Errors");
    Log(recorder_.EjectDevice());
    Warn(ReplaceAll(fill(BurnTexts::kCheckFailed), "[PROBLEM]", problem) + SetAsideDamagedImage());
}

// Applies only to disc images with a known last image. It returns text to append to the warning,
// or "".
std::string BurnSession::SetAsideDamagedImage() {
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

// Only photos not in leftOut_ join run_.writtenPhotos, so failed ones count as new next time.
void BurnSession::DiscDone() {
    // What is on the disc now counts as backed up; what could not be put on it does not.
    const std::set<std::string> leftOut(leftOut_.begin(), leftOut_.end());
    for (const PlannedPhoto& photo : planner_.DiscPhotos())
        if (!leftOut.count(photo.source))
            run_.writtenPhotos.insert(photo.source);
    if (!leftOut_.empty())
        Warn("These photographs could not be put on disc " + std::to_string(disc_ + 1) +
             ", so they are not backed up and will count as new next time:" + ListedLines(leftOut_, 10));

    // The next disc needs its own index pages and thumbnails.
    ++disc_;
    pagesBuilt_ = false;
    thumbnailsReady_ = false;
    const int discs = DiscsInSet();
    // A set of 3 finishes once disc_ reaches 3; a single-disc set finishes at once.
    if (discs <= 1 || disc_ >= discs) {
        FinishSet();
        return;
    }
    Log(recorder_.EjectDevice());
    CreateDisc();
}

// A failure to record the date or type only warns, and the set still finishes.
void BurnSession::FinishSet() {
    if (!settings_.SetLastBackupDate(clock_.BackupDate()) || !settings_.SetLastBackup(run_.burnBackupType))
        messages_.Stop("Orvanel could not record the date of this backup in its settings file " + settings_.Path() +
                       ". Please check that the disk is not full and that you may write there.");
    if (UsesDiscImages()) {
        // disc_ now counts the images written, so more than one means a set.
        const bool set = disc_ > 1;
        std::string text = Prompt(set ? BurnTexts::kLastImageOfSet : BurnTexts::kLastImage);
        if (settings_.VerifyDiscs())
            text += set ? BurnTexts::kImageSetChecked : BurnTexts::kImagesChecked;
        messages_.Inform(text);
    }
    view_.FinishSoon();
}
