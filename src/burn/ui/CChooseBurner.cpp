/*
 * Lists the drives that can write discs in a drop-down and saves the chosen one in the settings
 * file. Initialize fills the list from a drive scan run behind the please-wait box and stores how
 * many drives were listed. With exactly one drive it saves that drive and closes the step without
 * showing it. Otherwise Next saves the current choice and then accepts.
 */
#include "burn/ui/CChooseBurner.h"

#include "burn/core/DriveSelection.h"
#include "burn/ui/LayerRunner.h"
#include "stepkit/UiText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QVBoxLayout>

CChooseBurner::CChooseBurner(WizardContext& context, RecordingLibrary& recorder, QWidget* parent)
    : StepFrame(context, parent), recorder_(recorder) {
    setObjectName(QStringLiteral("CChooseBurner"));
    SetTitle(QStringLiteral("Step [X].\n\nChoose which drive you wish to use to create your backup."));
    SetMessage(QStringLiteral("It appears that you have more than one drive in your computer that is capable of "
                              "creating cd/dvd discs.\n\nPlease choose which drive you would like to use to create "
                              "your backup, from the following drop down list:"));
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("writerList"));
    // No label stands beside the list on the page: assistive technology names it, and the list it drops down.
    list_->setAccessibleName(QStringLiteral("Drive for the backup"));
    list_->view()->setAccessibleName(QStringLiteral("Drives"));
    Body()->addSpacing(6);
    Body()->addWidget(list_);
    Body()->addStretch(1);
}

void CChooseBurner::Initialize() {
    // LayerRunner(this) runs the scan's layer work behind a modal please-wait box over this page.
    writers_ = DriveSelection(recorder_, context_.messages).ListWriters(LayerRunner(this));
    list_->clear();
    for (const auto& writer : writers_)
        list_->addItem(Qs(writer.text));
    if (!writers_.empty())
        list_->setCurrentIndex(0);
    // Stored even when zero, so later code sees how many drives this visit found.
    context_.run.listedWriters = static_cast<int>(writers_.size());
    if (writers_.size() == 1) {
        SaveChoice();
        FinishWithoutShowing(StepResult::Ok);
    }
}

void CChooseBurner::SaveChoice() {
    const int index = list_->currentIndex();
    // An empty list gives index -1, which lands here.
    if (index < 0 || index >= static_cast<int>(writers_.size()))
        return; // nothing chosen: the previous choice stays
    // A failed save is reported with the path of the settings file.
    if (!DriveSelection::SaveChoice(context_.settings.Path(), writers_[static_cast<std::size_t>(index)].address))
        context_.messages.Stop("Orvanel could not save your choice of drive in its settings file " +
                               context_.settings.Path() + ".");
}

void CChooseBurner::OnNext() {
    SaveChoice();
    accept();
}
