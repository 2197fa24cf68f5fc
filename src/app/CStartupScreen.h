#pragma once

#include "burn/core/RecordingLibrary.h"
#include "stepkit/WizardContext.h"

#include <QDialog>

class QPushButton;

// The welcome: greets the user; Next is the only way on (Escape and the close request are ignored).
class CStartupScreen : public QDialog {
    Q_OBJECT
public:
    CStartupScreen(WizardContext& context, RecordingLibrary& recorder, QWidget* parent = nullptr);

    // Shows the welcome modally; 1 to go on, 2 to quit.
    int RunStep();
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
};
