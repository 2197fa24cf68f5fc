#pragma once

#include "stepkit/StepFrame.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

inline QPushButton* Button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Walks the real wizard: whenever a new step is up, hands it to `act`, which presses its buttons.
class Walker {
public:
    explicit Walker(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(10);
    }

    std::vector<std::string> steps;
    std::vector<std::string> titles;

private:
    void Tick() {
        QWidget* w = qobject_cast<QDialog*>(QApplication::activeModalWidget()); // not the please-wait box
        if (!w || !w->isVisible() || w == last_)
            return;
        last_ = w;
        steps.push_back(w->objectName().toStdString());
        if (auto* frame = qobject_cast<StepFrame*>(w))
            titles.push_back(frame->TitleText().section(QLatin1Char('\n'), 0, 0).toStdString());
        if (steps.size() > 40) {
            ADD_FAILURE() << "the wizard does not end";
            static_cast<QDialog*>(w)->done(QDialog::Rejected);
            return;
        }
        act_(w);
    }

    std::function<void(QWidget*)> act_;
    QTimer timer_;
    QWidget* last_ = nullptr;
};

// What a person who goes on through the whole wizard does at each step: "Next", on the burn step "Create Disc Now"
// whenever it can be clicked (the step goes from disc to disc by itself, and closes after the last), and "Exit" on
// the done step. An action for Walker.
inline void GoOnThroughTheWizard(QWidget* w) {
    if (w->objectName() == "CBurn") {
        auto* create = new QTimer(w);
        QObject::connect(create, &QTimer::timeout, w, [w] {
            if (Button(w, "createDiscButton")->isEnabled())
                Button(w, "createDiscButton")->click();
        });
        create->start(20);
        return;
    }
    Button(w, w->objectName() == "DoneStep" ? "exitButton" : "nextButton")->click();
}
