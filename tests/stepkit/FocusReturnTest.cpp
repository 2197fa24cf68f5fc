/*
 * Checks that a modal step gets its active window and focused control back after it opens a folder
 * chooser, a message box or the please-wait box. FromAStep runs a dialog whose queued start
 * focuses the second button, starts a 5 ms poll, calls the opener, then records whether the step
 * is active and focused and closes it. The poll passes the first other visible modal widget to the
 * answer callback, once. A 10-second timer rejects or hides any modal still up, so a stuck window
 * cannot hang the run. Parameterised suites repeat the check for each possible answer.
 */
#include "stepkit/QtFolderBrowser.h"
#include "stepkit/QtMessageService.h"
#include "stepkit/Task.h"

#include "support/TempDir.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// A step that opens the folder chooser, a message box or the please-wait box has the keyboard again when that
// window closes, whatever it answered: its window is active and the focus is on the control that had it.

namespace {

// What FromAStep saw: whether another modal opened and, once it closed, whether the step was
// active and the second button had the focus.
struct AfterwardsSeen {
    bool opened = false;
    bool active = false;
    bool focusBack = false;
};

// Shows a modal step with two buttons, the focus on the second (not the default), and calls `open` from it; while
// the window `open` shows is up, `answer` gets it. Afterwards the step is looked at and closed.
AfterwardsSeen FromAStep(const std::function<void()>& open, const std::function<void(QWidget*)>& answer) {
    QDialog step;
    auto* row = new QHBoxLayout(&step);
    auto* first = new QPushButton(QStringLiteral("&First"), &step);
    auto* second = new QPushButton(QStringLiteral("&Second"), &step);
    row->addWidget(first);
    row->addWidget(second);
    // The focus goes on the second button, not the default, so focus that merely falls back to the
    // default is not counted as returned.
    first->setDefault(true);

    AfterwardsSeen seen;
    QTimer poll;
    // Fires inside the opened window's own event loop; seen.opened keeps answer from running more
    // than once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* opened = QApplication::activeModalWidget();
        if (opened && opened != &step && opened->isVisible() && !seen.opened) {
            seen.opened = true;
            answer(opened);
        }
    });
    // Queued so it runs after step.exec() has shown the dialog; open() blocks until its window
    // closes.
    QTimer::singleShot(0, &step, [&] {
        step.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&step));
        second->setFocus(Qt::TabFocusReason);
        // Started before open() because open() does not return until its window closes, and the
        // poll must answer that window.
        poll.start(5);
        open();
        poll.stop();
        seen.active = step.isActiveWindow();
        seen.focusBack = QApplication::focusWidget() == second;
        step.reject();
    });
    QTimer safety;
    // The safety net fires once, after 10 seconds, only if something is still stuck.
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        // Closes modal widgets one by one until none is active, the step included, so exec()
        // returns.
        while (QWidget* modal = QApplication::activeModalWidget())
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->hide();
    });
    safety.start(10000);
    // Returns after the queued lambda rejects the step, or after the safety timer closes it.
    step.exec();
    return seen;
}

// Counts accessible objects in the whole tree whose state is focused.
int FocusedObjects(QAccessibleInterface* iface) {
    int count = iface->state().focused ? 1 : 0;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i))
            count += FocusedObjects(child);
    return count;
}

struct FolderAnswer {
    const char* name;
    bool choose;
};

// Makes gtest print the case's name instead of its raw bytes.
void PrintTo(const FolderAnswer& c, std::ostream* out) {
    *out << c.name;
}

class FolderChooserGivesTheKeyboardBack : public ::testing::TestWithParam<FolderAnswer> {};

TEST_P(FolderChooserGivesTheKeyboardBack, ToTheStepThatOpenedIt) {
    TempDir dir;
    dir.Write("photos/a.jpg", "x");
    const std::string folder = dir / "photos";
    QtFolderBrowser browser;
    bool chosen = false;
    std::string path;
    const AfterwardsSeen seen = FromAStep([&] { chosen = browser.Browse("Where?", folder, path); },
                                          [&](QWidget* opened) {
                                              auto* chooser = qobject_cast<QFileDialog*>(opened);
                                              ASSERT_NE(chooser, nullptr);
                                              // The Cancelled case rejects the chooser, so Browse
                                              // is expected to return false.
                                              if (!GetParam().choose) {
                                                  chooser->reject();
                                                  return;
                                              }
                                              // The Chosen case sets the folder and accepts, so
                                              // Browse is expected to return true with that path.
                                              chooser->setDirectory(QString::fromStdString(folder));
                                              static_cast<QDialog*>(chooser)->accept();
                                          });
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(chosen, GetParam().choose);
    if (GetParam().choose) {
        EXPECT_EQ(path, folder);
    }
    EXPECT_TRUE(seen.active);
    EXPECT_TRUE(seen.focusBack);
}

// The name lambda turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Answers, FolderChooserGivesTheKeyboardBack,
                         ::testing::Values(FolderAnswer{"Chosen", true}, FolderAnswer{"Cancelled", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MessageCase {
    const char* name;
    MessageService::Buttons buttons;
    Qt::Key key;
    MessageService::Answer answer;
};

void PrintTo(const MessageCase& c, std::ostream* out) {
    *out << c.name;
}

class MessageBoxGivesTheKeyboardBack : public ::testing::TestWithParam<MessageCase> {};

// While it is up, the box has one focused object (its row of buttons does not claim the focus of its button).
TEST_P(MessageBoxGivesTheKeyboardBack, ToTheStepThatShowedIt) {
    const MessageCase& c = GetParam();
    QtMessageService messages;
    MessageService::Answer answer{};
    int focusedInTheBox = -1;
    const AfterwardsSeen seen = FromAStep(
        [&] { answer = messages.Show("Are you sure?", "Orvanel", MessageService::Icon::Question, c.buttons); },
        [&](QWidget* box) {
            // Waits until the box is active and the focus is inside it, then counts its focused
            // accessible objects and presses the case's key on the focused widget.
            EXPECT_TRUE(QTest::qWaitForWindowActive(box));
            // The box is active before its button has the focus; on a loaded machine that can take a moment.
            EXPECT_TRUE(QTest::qWaitFor([box] {
                QWidget* focused = QApplication::focusWidget();
                return focused && box->isAncestorOf(focused);
            }));
            focusedInTheBox = FocusedObjects(QAccessible::queryAccessibleInterface(box));
            QTest::keyClick(QApplication::focusWidget(), c.key);
        });
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(focusedInTheBox, 1);
    EXPECT_TRUE(seen.active);
    EXPECT_TRUE(seen.focusBack);
}

// Return, Y, N and Escape are each expected to give the matching answer from the box's buttons.
INSTANTIATE_TEST_SUITE_P(
    Answers, MessageBoxGivesTheKeyboardBack,
    ::testing::Values(MessageCase{"Ok", MessageService::Buttons::Ok, Qt::Key_Return, MessageService::Answer::Ok},
                      MessageCase{"Yes", MessageService::Buttons::YesNo, Qt::Key_Y, MessageService::Answer::Yes},
                      MessageCase{"No", MessageService::Buttons::YesNo, Qt::Key_N, MessageService::Answer::No},
                      MessageCase{"Cancel", MessageService::Buttons::OkCancel, Qt::Key_Escape,
                                  MessageService::Answer::Cancel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PleaseWaitBoxGivesTheKeyboardBack, ToTheStepThatWaited) {
    const AfterwardsSeen seen = FromAStep(
        [] {
            // The step is the active window and becomes the parent. The work sleeps 100 ms so the
            // box stays up long enough for the poll to see it.
            Task::RunModal(QApplication::activeWindow(), QStringLiteral("Please wait..."),
                           [](std::stop_token, TaskProgress&) { QThread::msleep(100); });
        },
        [](QWidget* box) { EXPECT_TRUE(QTest::qWaitForWindowActive(box)); });
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.active);
    EXPECT_TRUE(seen.focusBack);
}

} // namespace
