/*
 * Builds the done step's page: the title and message, three tall buttons, and Back and Next
 * hidden, so only these buttons end the step. Another copy rejects the dialog, while printing and
 * leaving both accept it. Those two differ only in printCover, which Initialize clears and only
 * the print button sets.
 */
#include "app/CBurnAnother.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The buttons are parented to the step and get object names, so they can be found by name.
QPushButton* LargeButton(QWidget* parent, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumHeight(40);
    return button;
}

} // namespace

CBurnAnother::CBurnAnother(WizardContext& context, QWidget* parent) : StepFrame(context, parent) {
    setObjectName(QStringLiteral("CBurnAnother"));
    SetTitle(QStringLiteral("Step [X].\n\nDone! What next?"));
    SetMessage(QStringLiteral("Congratulations, your digital photographs have been backed up onto the disc "
                              "successfully!\n\nWhat would you like to do now?"));
    BackButton()->hide();
    NextButton()->hide();

    auto* another = LargeButton(this, QStringLiteral("anotherCopyButton"), QStringLiteral("Create &another copy"));
    auto* print =
        LargeButton(this, QStringLiteral("printCoverButton"), QStringLiteral("Print a photo index for my disc case."));
    auto* exit = LargeButton(this, QStringLiteral("exitButton"), QStringLiteral("Exit the application."));
    Body()->addWidget(another);
    Body()->addWidget(print);
    Body()->addWidget(exit);
    Body()->addStretch(1);
    // As the default button, exit is what Enter triggers.
    exit->setDefault(true);

    // Reject carries "another copy" back as a result distinct from the two accepting buttons.
    connect(another, &QPushButton::clicked, this, [this] { reject(); });
    connect(print, &QPushButton::clicked, this, [this] {
        context_.members.printCover = true;
        accept();
    });
    connect(exit, &QPushButton::clicked, this, [this] { accept(); });
}

void CBurnAnother::Initialize() {
    context_.members.printCover = false;
}
