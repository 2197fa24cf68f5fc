#include "app/OrvanelApp.h"

#include "app/OrvanelSteps.h"
#include "base/AtomicFile.h"
#include "burn/core/DriveSelection.h"
#include "burn/core/UncheckedImages.h"
#include "burn/ui/LayerRunner.h"
#include "base/DateText.h"
#include "base/LogFolderFile.h"
#include "catalogue/core/BackupCatalogue.h"
#include "catalogue/core/BackupHistory.h"
#include "catalogue/core/FileRecord.h"
#include "catalogue/core/FolderChangeReset.h"
#include "photoindex/core/ImageLibrary.h"
#include "stepkit/Task.h"
#include "stepkit/UiText.h"
#include "stepkit/WizardIcons.h"
#include "wizard/WizardDriver.h"

#include <QApplication>
#include <QIcon>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>

OrvanelApp::OrvanelApp(const AppPaths& paths, MessageService& messages, DesktopLauncher& launcher,
                       FolderBrowser& folders, const Clock& clock, RecordingLibrary& recorder)
    : paths_(paths), messages_(messages), folders_(folders), recorder_(recorder),
      events_(recorder), discs_(paths_.DataFolder()), context_{paths_, messages_, launcher, folders_, clock, run_},
      services_{context_, recorder_, events_, discs_} {}

OrvanelApp::~OrvanelApp() {
    DestroySteps();
}

bool OrvanelApp::InitInstance() {
    // The application's icon, in each of its sizes, on every window.
    QIcon appIcon;
    for (int size : {16, 32, 48, 64, 128, 256})
        appIcon.addFile(QPath(paths_.Resource("desktop/icons/orvanel-" + std::to_string(size) + ".png")));
    QApplication::setWindowIcon(appIcon);

    // 1. The image library, for as long as the wizard runs.
    ImageLibrary imageLibrary;
    SetWizardIconFolder(QPath(paths_.Resource("icons")));

    // 2. Where everything lives. Everything Orvanel writes goes into the data folder.
    if (!paths_.EnsureDataFolder()) {
        messages_.Stop("Orvanel cannot create its folder " + paths_.DataFolder() +
                       ". Please check that you may write there, then start Orvanel again.");
        return false;
    }

    // What a write that was killed half-way left beside the settings and the history files.
    for (const std::string& file : {context_.settings.Path(), BackupHistory(paths_.LogFolder()).HistoryFile(),
                                    BackupHistory(paths_.LogFolder()).PendingFile()})
        AtomicFile::RemoveLeftover(file);

    // 3. Every step, once; the run's flags as a fresh run has them.
    run_ = BackupRun{};
    CreateSteps();

    // 4. The settings file, on first start. One that cannot be read is kept aside, not overwritten; the history
    // stays. An empty file with no history beside it is what a first start on a full disk leaves: made anew.
    if (context_.settings.Unreadable()) {
        BackupHistory history(paths_.LogFolder());
        std::error_code ec;
        const bool hasHistory = std::filesystem::file_size(history.HistoryFile(), ec) > 0 && !ec;
        if (hasHistory || std::filesystem::file_size(context_.settings.Path(), ec) > 0) {
            const std::string aside = context_.settings.SetAside();
            run_.keepHistory = true;
            messages_.Show(aside.empty()
                               ? "Orvanel could not read its settings file " + context_.settings.Path() +
                                     " and could not keep it aside either. Please move it away and start Orvanel "
                                     "again."
                               : "Orvanel could not read its settings file " + context_.settings.Path() +
                                     ", so it starts with new settings and asks for your photo folder again. The "
                                     "old file is kept as " +
                                     aside + ". Your backup history is kept as it was.",
                           MessageService::kCaption, MessageService::Icon::Warning, MessageService::Buttons::Ok);
            if (aside.empty()) {
                DestroySteps();
                return false;
            }
        }
    }
    if (!context_.settings.EnsureExists())
        messages_.Stop("Orvanel cannot write its settings file " + context_.settings.Path() + ".");
    // A file this large is not Orvanel's: it is never read, so the wizard could neither find the folder nor keep
    // the history and choices of this run. Ends here, leaving the file as it is.
    if (context_.settings.TooLarge()) {
        messages_.Stop("Orvanel's settings file " + context_.settings.Path() +
                       " is larger than 1 MB, so it is not a settings file Orvanel wrote. Please move it away and "
                       "start Orvanel again; Orvanel will then start with new settings.");
        DestroySteps();
        return false;
    }

    // 5. The designated folder the run starts with; disc images a stop left unchecked, checked now; the backup
    // catalogue, and a backup left unfinished (one such an image belongs to among them).
    startupFolder_ = context_.settings.ImageFolder();
    CheckUncheckedImages();
    OpenCatalogue();

    // 6. The writer drives.
    DriveSelection(recorder_, messages_).Probe(LayerRunner(nullptr));

    // 7. The wizard.
    WizardDriver driver(OrvanelSteps(), *this, run_, context_.settings);
    driver.Run(StepId::Welcome);

    // 8. Tear down.
    DestroySteps();
    return false;
}

void OrvanelApp::CreateSteps() {
    for (const StepRow& row : OrvanelSteps())
        if (row.make)
            steps_.emplace_back(row.id, row.make(services_));
}

void OrvanelApp::DestroySteps() {
    while (!steps_.empty())
        steps_.pop_back(); // the reverse of the order they were made in
}

WizardStep* OrvanelApp::Step(StepId id) const {
    for (const auto& [stepId, step] : steps_)
        if (stepId == id)
            return step.get();
    return nullptr;
}

StepResult OrvanelApp::ShowStep(StepId id, const std::string& stepNumber) {
    WizardStep* step = Step(id);
    return step ? step->RunStep(stepNumber) : StepResult::Cancel;
}

bool OrvanelApp::FolderChangeReset() {
    std::string failure;
    const bool changed = ::FolderChangeReset(context_.settings.Path(), paths_.LogFolder(), startupFolder_, &failure);
    if (!failure.empty())
        messages_.Stop(failure);
    // The history of another folder starts afresh; the discs stay catalogued.
    BackupCatalogue catalogue(paths_.CatalogueFile());
    if (changed && catalogue.Open() && !catalogue.StartHistoryAfresh())
        messages_.Stop(catalogue.Error());
    return changed;
}

void OrvanelApp::CheckUncheckedImages() {
    UncheckedImages images(recorder_, paths_);
    if (images.Find().empty())
        return;
    std::vector<UncheckedImages::Outcome> outcomes;
    Task::RunModal(
        nullptr, QStringLiteral("Please wait while Orvanel checks the disc images it had not checked yet..."),
        [&](std::stop_token stop, TaskProgress& progress) {
            // The check reads each image through the recording layer, which starts here for it.
            if (recorder_.Initialize() != RecordingLibrary::kInitialized)
                return;
            outcomes = images.CheckAll(stop, [&progress](int done, int total) {
                progress.SetTotal(total);
                progress.SetDone(done);
            });
        },
        [](const TaskProgress& progress) {
            return QStringLiteral("Disc image %1 of %2").arg(progress.Done() + 1).arg(progress.Total());
        });
    const bool damaged = std::any_of(outcomes.begin(), outcomes.end(), [](const UncheckedImages::Outcome& outcome) {
        return outcome.verdict == UncheckedImages::Outcome::Verdict::Damaged;
    });
    if (const std::string text = UncheckedImages::Message(outcomes); !text.empty())
        messages_.Show(text, MessageService::kCaption,
                       damaged ? MessageService::Icon::Warning : MessageService::Icon::Information,
                       MessageService::Buttons::Ok);
}

void OrvanelApp::OpenCatalogue() {
    BackupCatalogue catalogue(paths_.CatalogueFile());
    if (!catalogue.Open()) {
        // Never replaced: the discs it knows are named in it alone.
        messages_.Stop(catalogue.Error() + " Orvanel leaves it as it is. Your backups go on, and each disc still "
                       "carries its own checksum list, but Orvanel cannot record which disc holds which photograph "
                       "until the file is moved away or mended.");
        return;
    }
    // The catalogue wins where the history lacks a photograph it recorded (a stop between its write and the
    // history's).
    BackupHistory history(paths_.LogFolder());
    const std::set<std::string> recorded = catalogue.HistoryPaths();
    const std::string text = LogFolderFile(paths_.LogFolder(), "db.txt").ReadAll();
    std::set<std::string> inHistory;
    FileRecord::ForEachPath(text, [&](std::string_view path) { inHistory.emplace(path); });
    std::vector<std::string> missing;
    std::set_difference(recorded.begin(), recorded.end(), inHistory.begin(), inHistory.end(),
                        std::back_inserter(missing));
    std::error_code ec;
    if (!missing.empty())
        std::filesystem::create_directories(paths_.LogFolder(), ec); // a log folder deleted by hand comes back
    if (!missing.empty() && !history.Commit(missing))
        messages_.Stop("Orvanel could not bring its backup history " + history.HistoryFile() +
                       " in step with its catalogue. Please check that the disk is not full and that you may write "
                       "there.");

    // A backup left unfinished (stopped between discs, or the computer went off) is offered to be finished.
    const auto unfinished = catalogue.LatestUnfinished();
    if (!unfinished)
        return;
    const auto& backup = unfinished->backup;
    std::set<int> discs;
    for (const auto& photo : unfinished->remaining)
        discs.insert(photo.disc);
    const int from = discs.empty() ? backup.discs : *discs.begin();
    const std::string which = from == backup.discs ? "disc " + std::to_string(from) + " of " +
                                                         std::to_string(backup.discs) + " is"
                                                   : "discs " + std::to_string(from) + " to " +
                                                         std::to_string(backup.discs) + " of " +
                                                         std::to_string(backup.discs) + " are";
    const std::string count = std::to_string(unfinished->remaining.size()) +
                              (unfinished->remaining.size() == 1 ? " photograph" : " photographs");
    const std::string question = "Your backup of " + DateInWords(backup.date) + " is not finished: " + which +
                                 " still to be written (" + count + ").\n\nWould you like to finish it now? Click "
                                 "'No' to start a new backup instead: the photographs not written yet then simply "
                                 "count as new.";
    if (messages_.AskYesNo(question, MessageService::Icon::Question))
        run_.finishBackup = backup.id;
    else if (!catalogue.Abandon(backup.id))
        messages_.Stop(catalogue.Error());
}
