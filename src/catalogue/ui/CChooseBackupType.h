#pragma once

#include "stepkit/StepFrame.h"

class QRadioButton;

// The backup-type step: all photographs, or only the new ones. Closes itself at once on a first backup.
class CChooseBackupType : public StepFrame {
    Q_OBJECT
public:
    explicit CChooseBackupType(WizardContext& context, QWidget* parent = nullptr);

    QRadioButton* AllFilesChoice() const { return all_; }
    QRadioButton* OnlyNewChoice() const { return onlyNew_; }

protected:
    void Initialize() override;

private:
    QRadioButton* all_ = nullptr;
    QRadioButton* onlyNew_ = nullptr;
};
