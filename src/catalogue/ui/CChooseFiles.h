#pragma once

#include "stepkit/StepFrame.h"

class QLabel;
class QPushButton;

// The folder step: shows the designated photo folder, lets the user designate another one, and tells how many
// photographs are new since the last backup. A designated folder that is not there (on a disk that is not
// connected) is said in the step's text, and Next is refused until it is back or another folder is chosen.
class CChooseFiles : public StepFrame {
    Q_OBJECT
public:
    explicit CChooseFiles(WizardContext& context, QWidget* parent = nullptr);

    QString FolderText() const;
    QPushButton* ChangeFolderButton() const { return change_; }

protected:
    void Initialize() override;
    void OnNext() override;

private:
    void ChangeFolder();
    // Lists the designated folder and shows what was found.
    void List();

    QLabel* folder_ = nullptr;
    QPushButton* change_ = nullptr;
    bool folderMissing_ = false;
};
