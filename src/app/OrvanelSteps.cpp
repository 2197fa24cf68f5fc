#include "app/OrvanelSteps.h"

#include "app/CStartupScreen.h"
#include "app/DoneStep.h"
#include "app/StepServices.h"
#include "burn/ui/CBurn.h"
#include "burn/ui/CChooseBurner.h"
#include "catalogue/ui/CChooseBackupType.h"
#include "catalogue/ui/CChooseFiles.h"
#include "covers/ui/CCreateCovers.h"
#include "covers/ui/CoverMontageStep.h"
#include "photoindex/ui/CCreatePhotoIndex.h"
#include "restore/ui/CCheckDiscs.h"
#include "restore/ui/CChooseRestoreSource.h"
#include "restore/ui/CRestoreDiscs.h"
#include "restore/ui/CRestoreDone.h"
#include "wizard/WizardSteps.h"

namespace {

// The rules and hand-overs of the rows below.

// On from the welcome: to the first step of the chosen way, or, to finish an unfinished backup, straight to the
// drive (the photographs and choices are the backup's own).
StepId FirstStepOfChosenPath(WizardFlow& flow) {
    if (flow.run.finishBackup != 0)
        return StepId::Drive;
    return FirstStepOf(OrvanelSteps(), flow.run.path);
}

// The steps that choose what a backup holds are not shown when an unfinished one is finished.
bool ChoosingShown(const BackupRun& run) {
    return run.finishBackup == 0;
}

// The folder change reset runs whenever the folder step closed.
void AfterFolder(WizardFlow& flow, StepResult) {
    flow.run.folderChanged = flow.steps.FolderChangeReset();
}

bool TypeStepShown(const BackupRun& run) {
    return ChoosingShown(run) && !run.typeStepSkipped;
}

// Back from the photo index: to the backup-type step, unless the backup counts as a first one, whose type step
// closed by itself.
StepId BackFromPhotoIndex(WizardFlow& flow) {
    const bool noHistory = !flow.settings.LastBackup() || flow.settings.LastBackupDate().empty();
    return noHistory || flow.run.folderChanged ? StepId::Folder : StepId::BackupType;
}

bool DriveStepShown(const BackupRun& run) {
    return run.listedWriters != 1;
}

StepId BackFromDrive(WizardFlow& flow) {
    return flow.run.finishBackup != 0 ? StepId::Welcome : StepId::PhotoIndex;
}

// The check is for discs in hand: after a search alone, with no disc given, the restore asks for the discs it needs.
bool DiscsGiven(const BackupRun& run) {
    return !run.restoreSources.empty();
}

StepId OnFromRestoreSource(WizardFlow& flow) {
    return DiscsGiven(flow.run) ? StepId::CheckDiscs : StepId::Restore;
}

StepId BackFromRestore(WizardFlow& flow) {
    return DiscsGiven(flow.run) ? StepId::CheckDiscs : StepId::RestoreFrom;
}

// The burn step rebuilds its discs when the folder or the photo index choice changed, and writes the type the
// backup-type step chose.
void BeforeBurn(WizardFlow& flow) {
    BackupRun& run = flow.run;
    if (run.folderPicked || run.indexChoiceChanged)
        run.selectionChanged = true;
    run.folderPicked = false;
    run.indexChoiceChanged = false;
    run.burnBackupType = run.backupType.value_or(BackupType::All);
}

StepId BackFromBurn(WizardFlow& flow) {
    if (flow.run.listedWriters != 1)
        return StepId::Drive;
    return flow.run.finishBackup != 0 ? StepId::Welcome : StepId::PhotoIndex;
}

// On from the done step: "Exit the application", or a case insert, whose montages come from the photo index's
// thumbnails when the disc has one.
StepId OnFromDone(WizardFlow& flow) {
    if (!flow.run.printCover)
        return StepId::Exit;
    return flow.settings.IndexWanted() ? StepId::Covers : StepId::CoverImages;
}

// For a case insert the montage step works on the backup's photographs. (Each disc joined the history as it passed
// its check: leaving, by whatever way, loses none.)
void AfterDone(WizardFlow& flow, StepResult result) {
    if (result == StepResult::Ok && flow.run.printCover)
        flow.run.CopyBackupFileListToCoverImages();
}

// One row a step: what it is, how it is numbered, where OK and Back lead, its hand-overs and how it is made.
// clang-format off
const StepRow kSteps[] = {
    {.id = StepId::Welcome, .numbered = false,
     .ok = FirstStepOfChosenPath, .back = StepId::Exit,
     .make = MakeStep<CStartupScreen>},
    {.id = StepId::Folder, .counts = ChoosingShown,
     .ok = StepId::BackupType, .back = StepId::Exit,
     .after = AfterFolder, .make = MakeStep<CChooseFiles>},
    {.id = StepId::BackupType, .counts = TypeStepShown,
     .ok = StepId::PhotoIndex, .back = StepId::Folder,
     .make = MakeStep<CChooseBackupType>},
    {.id = StepId::PhotoIndex, .counts = ChoosingShown,
     .ok = StepId::Drive, .back = BackFromPhotoIndex,
     .make = MakeStep<CCreatePhotoIndex>},
    {.id = StepId::Drive, .counts = DriveStepShown,
     .ok = StepId::Burn, .back = BackFromDrive,
     .make = MakeStep<CChooseBurner>},
    {.id = StepId::Burn,
     .ok = StepId::Done, .back = BackFromBurn,
     .before = BeforeBurn, .make = MakeStep<CBurn>},
    {.id = StepId::Done,
     .ok = OnFromDone, .back = StepId::Burn, // Back: "Create another copy"
     .after = AfterDone, .make = MakeStep<DoneStep>},
    {.id = StepId::CoverImages, .numbered = false,
     .ok = StepId::Covers, .back = StepId::Done,
     .make = MakeStep<CoverMontageStep>},
    {.id = StepId::Covers,
     .ok = StepId::Exit, .back = StepId::Done,
     .make = MakeStep<CCreateCovers>},
    // Checking and restoring from backup discs.
    {.id = StepId::RestoreFrom, .path = WizardPath::Restore,
     .ok = OnFromRestoreSource, .back = StepId::Exit,
     .make = MakeStep<CChooseRestoreSource>},
    {.id = StepId::CheckDiscs, .path = WizardPath::Restore, .counts = DiscsGiven,
     .ok = StepId::Restore, .back = StepId::RestoreFrom,
     .make = MakeStep<CCheckDiscs>},
    {.id = StepId::Restore, .path = WizardPath::Restore,
     .ok = StepId::RestoreDone, .back = BackFromRestore,
     .make = MakeStep<CRestoreDiscs>},
    {.id = StepId::RestoreDone, .path = WizardPath::Restore,
     .ok = StepId::Exit, .back = StepId::RestoreFrom, // Back: "Other discs"
     .make = MakeStep<CRestoreDone>},
};
// clang-format on

} // namespace

StepTable OrvanelSteps() {
    return kSteps;
}
