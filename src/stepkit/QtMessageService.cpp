#include "stepkit/QtMessageService.h"

#include "stepkit/FocusReturn.h"
#include "stepkit/UiText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

MessageService::Answer QtMessageService::Show(const std::string& text, const std::string& caption, Icon icon,
                                              Buttons buttons) {
    QMessageBox::Icon boxIcon = QMessageBox::Information;
    switch (icon) {
    case Icon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case Icon::Warning:
        boxIcon = QMessageBox::Warning;
        break;
    case Icon::Stop:
        boxIcon = QMessageBox::Critical;
        break;
    case Icon::Question:
        boxIcon = QMessageBox::Question;
        break;
    }
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    if (buttons == Buttons::OkCancel || buttons == Buttons::GoOnOrStop)
        standard = QMessageBox::Ok | QMessageBox::Cancel;
    else if (buttons == Buttons::YesNo)
        standard = QMessageBox::Yes | QMessageBox::No;

    QWidget* owner =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    const FocusReturn focusBack(owner);
    QMessageBox box(boxIcon, Qs(caption), Qs(text), standard, owner);
    box.setObjectName(QStringLiteral("messageBox"));
    // Qt gives the box's row of buttons one of them as its focus proxy, so that the row says it has the keyboard
    // focus whenever that button has it: assistive technology would find two focused objects.
    if (auto* row = box.findChild<QDialogButtonBox*>())
        row->setFocusProxy(nullptr);
    // Going on or stopping a set: Escape and the close button stop, as the Cancel button does.
    if (buttons == Buttons::GoOnOrStop) {
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Stop after this disc"));
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}
