/*
 * Runs the folder step. List lists the designated folder through PendingListTask and shows the
 * explanation, button text and folder that SelectionTexts give. ChangeFolder lets FolderChoice
 * pick another folder, checking under a please-wait box that it holds a photograph. OnNext refuses
 * to go on without a designated folder or while it is missing. Initialize lists first, then, on a
 * first backup whose history the run does not keep, starts the backup history and the catalogue's
 * history afresh. folderMissing_ is shared by List, ChangeFolder and OnNext to decide whether Next
 * may accept.
 */
#include "catalogue/ui/CChooseFiles.h"

#include "base/LogFolderFile.h"
#include "base/SettingsFile.h"
#include "catalogue/core/BackupCatalogue.h"
#include "catalogue/core/BackupHistory.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FolderChoice.h"
#include "catalogue/core/FolderScan.h"
#include "catalogue/core/SelectionTexts.h"
#include "catalogue/ui/PendingListTask.h"
#include "controls/ImageButton.h"
#include "stepkit/Task.h"
#include "stepkit/UiText.h"
#include "stepkit/WizardIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CChooseFiles::CChooseFiles(WizardContext& context, QWidget* parent) : StepFrame(context, parent) {
    setObjectName(QStringLiteral("CChooseFiles"));
    SetTitle(QStringLiteral("Step [X].\n\nWhere do you keep your digital photographs?"));
    BackButton()->setText(QStringLiteral("E&xit"));
    SetNavigationIcon(BackButton(), WizardIcon::Exit);

    auto* label = new QLabel(QStringLiteral("Your chosen folder:"), this);
    folder_ = new QLabel(this);
    folder_->setObjectName(QStringLiteral("folderText"));
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folder_->setWordWrap(true);
    QFont bold = folder_->font();
    bold.setBold(true);
    folder_->setFont(bold);
    change_ = MakeNavigationButton(this, QStringLiteral("changeFolderButton"), QStringLiteral("&Choose Folder"),
                                   WizardIcon::Folder);
    // qobject_cast gives null when the button is not an ImageButton, and the alignment and look
    // are then left as they are.
    if (auto* image = qobject_cast<ImageButton*>(change_)) {
        image->SetAlign(ImageButton::IconLeft);
        image->setFlat(false); // a real button in the middle of the page, not a navigation button
    }
    change_->setFixedSize(170, 48);
    Body()->addStretch(1);
    Body()->addWidget(label);
    Body()->addWidget(folder_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(change_);
    row->addStretch(1);
    Body()->addLayout(row);
    Body()->addStretch(1);

    connect(change_, &QPushButton::clicked, this, [this] { ChangeFolder(); });
}

void CChooseFiles::Initialize() {
    List();
    BackupHistory history(context_.paths.LogFolder());
    // Only a first backup (no last-backup date) that the run is not told to keep history for
    // starts afresh; a failure stops with a message naming the history file.
    if (context_.settings.LastBackupDate().empty() && !context_.run.keepHistory) {
        if (!history.StartAfresh())
            context_.messages.Stop("Orvanel could not start a new backup history in " + history.HistoryFile() +
                                   ", so some photographs may be counted as backed up already. Please check that you "
                                   "may write there.");
        // The catalogue keeps every disc; only the history starts afresh.
        BackupCatalogue catalogue(context_.paths.CatalogueFile());
        // A catalogue that does not open is left alone here; only a failed restart of an opened
        // one stops with its error.
        if (catalogue.Open() && !catalogue.StartHistoryAfresh())
            context_.messages.Stop(catalogue.Error());
    }
}

void CChooseFiles::List() {
    const bool firstBackup = context_.settings.LastBackupDate().empty();
    // The new-photograph count is asked for only when a backup was made before; on a first backup
    // nothing is counted.
    const auto listed = PendingListTask::Run(this, context_, !firstBackup);
    folderMissing_ = listed.folderMissing;
    // A missing folder gets texts that say nothing about new photographs, since none were counted.
    const auto texts = folderMissing_ ? SelectionTexts::ForMissingFolder(firstBackup)
                                      : SelectionTexts::ForFolderStep(firstBackup, listed.newPhotos,
                                                                                 listed.changedPhotos);
    SetMessage(Qs(texts.explanation));
    change_->setText(Qs(texts.changeButton));
    // Shows the setting, not what was listed, so an empty setting shows the no-folder text.
    folder_->setText(QPath(SelectionTexts::FolderText(context_.settings.ImageFolder())));
}

void CChooseFiles::ChangeFolder() {
    const std::string filter = FileFilter::FromSetting(context_.settings.FileFilter());
    // Called by FolderChoice for each folder it considers; the scan runs in a modal task so the
    // window stays responsive while a large folder is searched.
    const auto containsPhoto = [this, &filter](const std::string& folder) {
        FolderScan scan(filter);
        bool found = false;
        Task::RunModal(this, QStringLiteral("Please wait while Orvanel looks for photographs in this folder..."),
                       [&](std::stop_token, TaskProgress&) { found = scan.ContainsPhoto(folder); });
        return found;
    };
    FolderChoice choice(context_.settings.Path(), context_.messages, context_.folders, containsPhoto);
    const auto outcome = choice.Change();
    // Any other outcome leaves the text, the folder, folderMissing_ and the run untouched.
    if (outcome != FolderChoice::Outcome::Chosen && outcome != FolderChoice::Outcome::HistoryLost)
        return;
    // Only a change that lost the history replaces the explanation; a plain choice keeps the
    // message List showed.
    if (outcome == FolderChoice::Outcome::HistoryLost)
        SetMessage(QString::fromLatin1(SelectionTexts::kLocationChanged));
    folder_->setText(QPath(choice.Chosen()));
    folderMissing_ = false; // the folder chosen holds photographs
    context_.run.folderPicked = true;
}

void CChooseFiles::OnNext() {
    const std::string folder = context_.settings.ImageFolder();
    // An empty setting means no folder was ever designated, which is told apart from a designated
    // folder that is not there and checked first.
    if (folder.empty()) {
        context_.messages.Inform(SelectionTexts::kNoFolder);
        return;
    }
    if (folderMissing_) {
        // Going on would back up an empty list. The disk may have been connected meanwhile: then the step shows
        // what it finds there, and the next Next goes on.
        List();
        if (folderMissing_)
            context_.messages.Inform(
                SelectionTexts::MissingFolderRefusal(folder, context_.settings.LastBackupDate().empty()));
        return;
    }
    accept();
}

// The label's text as shown, which after ChangeFolder is the chosen folder.
QString CChooseFiles::FolderText() const {
    return folder_->text();
}
