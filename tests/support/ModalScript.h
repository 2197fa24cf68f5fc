#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// Runs `show` (which opens a modal dialog and returns its result) and, once the dialog is up, hands it to
// `interact`. A dialog still open after a few seconds is closed with Cancel, so a failed step never hangs the
// test.
template <typename Show> auto RunModal(Show show, const std::function<void(QWidget*)>& interact) -> decltype(show()) {
    QTimer poll;
    bool done = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The please-wait box is modal too while work runs behind it; the step is the dialog.
        QWidget* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (done || !dialog || !dialog->isVisible())
            return;
        done = true;
        poll.stop();
        interact(dialog);
    });
    poll.start(5);
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->done(QDialog::Rejected);
    });
    safety.start(10000);
    return show();
}

// Clicks the child widget with the given object name.
template <typename Button> inline bool ClickChild(QWidget* parent, const char* objectName) {
    auto* button = parent ? parent->findChild<Button*>(QString::fromLatin1(objectName)) : nullptr;
    if (!button)
        return false;
    button->click();
    return true;
}
