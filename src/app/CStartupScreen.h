#pragma once

#include "burn/core/RecordingLibrary.h"
#include "stepkit/WizardContext.h"
#include "wizard/WizardStep.h"

#include <QDialog>

class QPushButton;
class QRadioButton;

// The welcome: greets the user and lets them choose the way: "Back up my photographs" (the default) or "Check or
// restore from my backup discs" (BackupRun::path). Next is the only way on (Escape and the close request are
// ignored).
class CStartupScreen : public QDialog, public WizardStep {
    Q_OBJECT
public:
    CStartupScreen(WizardContext& context, RecordingLibrary& recorder, QWidget* parent = nullptr);

    // Shows the welcome modally (it shows no step number): Ok to go on, Cancel to quit.
    StepResult RunStep(const std::string& stepNumber = {}) override;
    QPushButton* NextButton() const { return next_; }

    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnNext();

    WizardContext& context_;
    RecordingLibrary& recorder_;
    QPushButton* next_ = nullptr;
    QRadioButton* backup_ = nullptr;
    QRadioButton* restore_ = nullptr;
};
