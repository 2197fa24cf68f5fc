/*
 * Builds the pending list of photographs with PendingListBuilder and, when countNew asks and the
 * folder is there, counts the new and changed ones with NewPhotos, all in one work closure. The
 * closure runs as a modal task showing a please-wait box with the number found so far, or directly
 * when no folder is designated. Afterwards the listing and any new list go into the shared run,
 * and a list that could not be written, folders that could not be read and names that cannot be
 * stored are told to the user.
 */
#include "catalogue/ui/PendingListTask.h"

#include "base/ListedLines.h"
#include "catalogue/core/BackupHistory.h"
#include "catalogue/core/NewPhotos.h"
#include "catalogue/core/PendingListBuilder.h"
#include "catalogue/core/SelectionTexts.h"
#include "stepkit/Task.h"
#include "stepkit/UiText.h"

PendingListTask::Result PendingListTask::Run(QWidget* owner, WizardContext& context, bool countNew) {
    PendingListBuilder builder(context.paths.SettingsFile(), context.paths.LogFolder());
    BackupHistory history(context.paths.LogFolder());
    Result result;
    // Captures by reference: result and builder are read by Run only after the work has returned.
    const auto work = [&](std::stop_token stop, TaskProgress&) {
        result.written = builder.Build();
        result.photos = builder.Scan().Found();
        result.listed = builder.Photos();
        result.folderMissing = builder.FolderMissing();
        if (countNew && !result.folderMissing) {
            auto found =
                NewPhotos(context.paths.LogFolder(), context.paths.CatalogueFile()).Find(result.listed, stop);
            result.newPhotos = found.photos.size();
            result.changedPhotos = found.changed;
            // A count cut short says nothing of the photographs it did not reach.
            if (!stop.stop_requested())
                result.newList = std::move(found.photos);
        }
    };
    // With no folder there is nothing to walk, so the work runs on the calling thread with a
    // default stop_token, which can never be stopped.
    if (builder.Folder().empty()) {
        TaskProgress unused;
        work({}, unused); // nothing to walk
    } else {
        QString error;
        const auto outcome = Task::RunModal(
            owner, QString::fromLatin1(SelectionTexts::kPleaseWait), work,
            [&](const TaskProgress&) { return QStringLiteral("Photographs found: %1").arg(builder.Scan().Found()); },
            false, &error);
        // Clearing written lets the check below also report the list as not written.
        if (outcome == Task::Outcome::Failed) {
            result.written = false;
            context.messages.Stop("Orvanel could not list your photographs: " + Utf8(error));
        }
    }

    // Copied even when nothing was listed, so the run does not keep an earlier listing; newList
    // stays empty when nothing was counted or the count was cut short.
    context.run.listedPhotos = result.listed;
    context.run.newPhotos = result.newList;
    const auto& scan = builder.Scan();
    if (!result.written)
        context.messages.Stop("Orvanel could not write the list of your photographs to " + history.PendingFile() +
                              ". Please check that the disk is not full and that you may write there.");
    if (!scan.UnreadableFolders().empty())
        context.messages.Show("Orvanel could not read these folders, so the photographs in them will not be "
                              "backed up:" +
                                  ListedLines(scan.UnreadableFolders(), 5),
                              MessageService::kCaption, MessageService::Icon::Warning, MessageService::Buttons::Ok);
    if (!scan.UnstorablePaths().empty())
        context.messages.Show("These photographs have names that Orvanel cannot keep in its backup history, so "
                              "they will not be backed up. Please rename them:" +
                                  ListedLines(scan.UnstorablePaths(), 5),
                              MessageService::kCaption, MessageService::Icon::Warning, MessageService::Buttons::Ok);
    return result;
}
