/*
 * Declares the backup-type step page, which has only a constructor.
 */
#pragma once

#include "app/StepFrame.h"

class CChooseBackupType : public StepFrame {
    Q_OBJECT
public:
    explicit CChooseBackupType(WizardContext& context, QWidget* parent = nullptr);
};
