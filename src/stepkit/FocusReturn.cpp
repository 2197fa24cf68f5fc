#include "stepkit/FocusReturn.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

FocusReturn::FocusReturn(QWidget* owner) : window_(owner ? owner->window() : nullptr) {
    if (!window_ || !window_->isActiveWindow()) {
        window_ = nullptr;
        return;
    }
    focus_ = window_->focusWidget();
}

FocusReturn::~FocusReturn() {
    if (!window_ || !window_->isVisible())
        return;
    // A window that opened meanwhile and is still up (a message box after the please-wait box) keeps the focus.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window_)
        return;
    // Recorded as the window's focus control at once, and given the focus when the window is active.
    if (focus_ && focus_->window() == window_ && focus_->isVisible() && focus_->isEnabled())
        focus_->setFocus(Qt::ActiveWindowFocusReason);
    if (window_->isActiveWindow())
        return;
    window_->activateWindow();

    // The window system answers with an event; the keys the user types meanwhile wait for the window.
    QEventLoop loop;
    QTimer check;
    const QDeadlineTimer deadline(kWaitMs);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!window_ || window_->isActiveWindow() || deadline.hasExpired())
            loop.quit();
    });
    check.start(5);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
