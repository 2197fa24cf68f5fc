#pragma once

#include "app/StepFrame.h"

class QLabel;

// The folder step: shows the designated photo folder.
class CChooseFiles : public StepFrame {
    Q_OBJECT
public:
    explicit CChooseFiles(WizardContext& context, QWidget* parent = nullptr);

    QString FolderText() const;

protected:
    void Initialize() override;

private:
    QLabel* folder_ = nullptr;
};
