#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// Runs `show` (which opens a modal dialog and returns its result) while `interact` acts on the dialog once it is
// up. A dialog still open after a few seconds is closed with Cancel, so a failed step never hangs the test.
inline int RunModal(const std::function<int()>& show, const std::function<void(QWidget*)>& interact) {
    QTimer::singleShot(0, [interact] { interact(QApplication::activeModalWidget()); });
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->done(QDialog::Rejected);
    });
    safety.start(5000);
    return show();
}

// Clicks the child widget with the given object name.
template <typename Button>
inline bool ClickChild(QWidget* parent, const char* objectName) {
    auto* button = parent ? parent->findChild<Button*>(QString::fromLatin1(objectName)) : nullptr;
    if (!button)
        return false;
    button->click();
    return true;
}
