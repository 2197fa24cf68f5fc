#pragma once

#include <QPointer>
#include <QWidget>

// Gives the keyboard back to a step when a window it opened has closed: the folder chooser, a message box, the
// please-wait box. Made just before that window opens, it remembers the active window the new one is for (the
// window of `owner`) and the control in it that has the focus; when it goes, it makes that window active again,
// waiting up to kWaitMs for the window system to do so, and puts the focus back on that control, whatever the
// closed window answered. A window that was not active when it was made is left as it is.
//
// Without it the keyboard could be lost after a dialog: a window manager need not hand the focus back to the window
// under a closing dialog, and when its word that it did reaches Qt while the please-wait box is up, Qt hands the
// activation on to that box, which is gone by the time the window manager acts. The step then sat there with the
// window manager's focus but Qt's keys going nowhere: Alt+N and Tab did nothing until a click.
class FocusReturn {
public:
    explicit FocusReturn(QWidget* owner);
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

    static constexpr int kWaitMs = 1000;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};
