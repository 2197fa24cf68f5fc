#pragma once

#include "stepkit/StepFrame.h"

class QRadioButton;

// The backup-type step: all photographs, or only the new ones. Closes itself at once on a first backup. Should the
// designated folder have gone (its disk disconnected since the folder step), says so instead and refuses Next
// until it is back.
class CChooseBackupType : public StepFrame {
    Q_OBJECT
public:
    explicit CChooseBackupType(WizardContext& context, QWidget* parent = nullptr);

    QRadioButton* AllFilesChoice() const { return all_; }
    QRadioButton* OnlyNewChoice() const { return onlyNew_; }

protected:
    void Initialize() override;
    void OnNext() override;

private:
    // Lists the folder and shows the choices; true when the step is not to be shown.
    bool List();

    QRadioButton* all_ = nullptr;
    QRadioButton* onlyNew_ = nullptr;
    bool folderMissing_ = false;
};
