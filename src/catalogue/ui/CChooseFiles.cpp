#include "catalogue/ui/CChooseFiles.h"

#include "stepkit/BackgroundWork.h"
#include "base/IniFile.h"
#include "base/LogFolderFile.h"
#include "base/SettingsFile.h"
#include "stepkit/UiText.h"
#include "stepkit/WizardIcons.h"
#include "catalogue/core/FileFilter.h"
#include "catalogue/core/FolderChoice.h"
#include "catalogue/core/FolderScan.h"
#include "catalogue/ui/PendingListTask.h"
#include "catalogue/core/SelectionTexts.h"
#include "controls/ImageButton.h"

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
    const std::string settings = context_.SettingsFile();
    const bool firstBackup = IniFile::GetValue(SettingsFile::kLastBackupDate, SettingsFile::kSection, settings).empty();
    const auto listed = PendingListTask::Run(this, context_, !firstBackup);
    if (firstBackup)
        LogFolderFile(context_.paths.LogFolder(), "db.txt").CreateFolderAndTruncate();
    const auto texts = SelectionTexts::ForFolderStep(firstBackup, listed.newPhotos);
    SetMessage(Qs(texts.explanation));
    change_->setText(Qs(texts.changeButton));
    folder_->setText(
        QPath(SelectionTexts::FolderText(IniFile::GetValue(SettingsFile::kImageFolder, SettingsFile::kSection, settings))));
}

void CChooseFiles::ChangeFolder() {
    const std::string filter =
        FileFilter::FromSetting(IniFile::GetValue(SettingsFile::kFileFilter, SettingsFile::kSection, context_.SettingsFile()));
    const auto containsPhoto = [this, &filter](const std::string& folder) {
        FolderScan scan(filter);
        bool found = false;
        BackgroundWork::Run(this, QStringLiteral("Please wait while Orvanel looks for photographs in this folder..."),
                            [&] { found = scan.ContainsPhoto(folder); });
        return found;
    };
    FolderChoice choice(context_.SettingsFile(), context_.messages, context_.folders, containsPhoto);
    const auto outcome = choice.Change();
    if (outcome != FolderChoice::Outcome::Chosen && outcome != FolderChoice::Outcome::HistoryLost)
        return;
    if (outcome == FolderChoice::Outcome::HistoryLost)
        SetMessage(QString::fromLatin1(SelectionTexts::kLocationChanged));
    folder_->setText(QPath(choice.Chosen()));
    context_.members.folderPicked = true;
}

void CChooseFiles::OnNext() {
    if (!IniFile::GetValue(SettingsFile::kImageFolder, SettingsFile::kSection, context_.SettingsFile()).empty()) {
        accept();
        return;
    }
    context_.messages.Inform(SelectionTexts::kNoFolder);
}

QString CChooseFiles::FolderText() const {
    return folder_->text();
}
