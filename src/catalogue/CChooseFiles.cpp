/*
 * On each entry to the step, shows the photo folder read from the settings file as selectable
 * text. The Back button is relabelled as Exit.
 */
#include "catalogue/CChooseFiles.h"

#include "app/IniFile.h"
#include "app/Settings.h"
#include "app/UiText.h"
#include "app/WizardIcons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CChooseFiles::CChooseFiles(WizardContext& context, QWidget* parent) : StepFrame(context, parent) {
    setObjectName(QStringLiteral("CChooseFiles"));
    SetTitle(QStringLiteral("Step [X].\n\nWhere do you keep your digital photographs?"));
    BackButton()->setText(QStringLiteral("E&xit"));
    BackButton()->setIcon(LoadWizardIcon(WizardIcon::Exit));

    auto* label = new QLabel(QStringLiteral("Your chosen folder:"), this);
    folder_ = new QLabel(this);
    folder_->setObjectName(QStringLiteral("folderText"));
    // Selectable with the mouse so the path can be copied.
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Body()->addWidget(label);
    Body()->addWidget(folder_);
    Body()->addStretch(1);
}

void CChooseFiles::Initialize() {
    const std::string folder =
        IniFile::GetValue(Settings::kImageFolder, Settings::kSection, context_.SettingsFile());
    // An empty setting shows a placeholder instead of a blank line.
    folder_->setText(folder.empty() ? QStringLiteral("[No folder specified]") : QPath(folder));
    SetMessage(QStringLiteral("All digital photographs in your chosen folder (and also all sub folders) will be "
                              "included in the backup."));
}

QString CChooseFiles::FolderText() const { return folder_->text(); }
