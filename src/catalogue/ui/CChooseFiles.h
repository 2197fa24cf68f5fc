#pragma once

#include "stepkit/StepFrame.h"

class QLabel;
class QPushButton;

// The folder step: shows the designated photo folder, lets the user designate another one, and tells how many
// photographs are new since the last backup.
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

    QLabel* folder_ = nullptr;
    QPushButton* change_ = nullptr;
};
