#pragma once

#include "stepkit/WizardContext.h"
#include "wizard/WizardStep.h"

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame every wizard step shares: a white title band with the step title, the explanation text between
// etched lines, and Help / Back / Next at the bottom. Escape is Back (Cancel) and F1 opens the help page. Tab goes
// through the step's own controls in the order they were made, then along the button row from left to right
// (with any button a step put into the row in its place).
// A step object is made once and shown as often as the user comes back to it, so its members survive.
// The window's caption is "Orvanel"; its accessible name tells the step (AccessibleWindowName).
class StepFrame : public QDialog, public WizardStep {
    Q_OBJECT
public:
    explicit StepFrame(WizardContext& context, QWidget* parent = nullptr);

    // Shows the step modally with its step number: Ok when it closed with Next, Cancel with Back.
    StepResult RunStep(const std::string& stepNumber) override;

    // The title as shown, with the step number in place of "[X]".
    QString TitleText() const;
    QString MessageText() const;
    const std::string& StepNumber() const { return stepNumber_; }

    QPushButton* HelpButton() const { return help_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* NextButton() const { return next_; }

    static constexpr int kTitleBandHeight = 68;

    // The name assistive technology gives a step's window: every window's caption is "Orvanel", so the name adds
    // which step it is, from its title as shown ("Orvanel: Step 2. Which files would you like to include in this
    // backup?"). The line breaks of the title become spaces.
    static QString AccessibleWindowName(const QString& caption, const QString& title);

protected:
    // Runs before each showing, after the step number is set.
    virtual void Initialize() {}
    virtual void OnNext() { accept(); }
    virtual void OnBack() { reject(); }

    // The title with its "[X]" placeholder; shown at once with the current step number.
    void SetTitle(const QString& title);
    void SetMessage(const QString& text);
    // Called from Initialize: the step ends with `result` at once and is never shown.
    void FinishWithoutShowing(StepResult result) { immediateResult_ = result; }
    // The area between the explanation and the button row, for the step's own controls.
    QVBoxLayout* Body() const { return body_; }

    WizardContext& context_;

private:
    void UpdateTitle();
    void OrderButtonRow();

    std::string stepNumber_;
    std::optional<StepResult> immediateResult_;
    QString title_;
    QLabel* titleLabel_ = nullptr;
    QLabel* message_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
};
