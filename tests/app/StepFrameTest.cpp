#include "stepkit/StepFrame.h"
#include "app/CBurnAnother.h"
#include "stepkit/CShowProgress.h"
#include "app/CStartupScreen.h"

#include "stepkit/WizardIcons.h"
#include "support/ModalScript.h"
#include "support/Screenshot.h"
#include "support/SimulatedRecordingLibrary.h"
#include "support/TempDir.h"
#include "support/TestWizard.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class SampleStep : public StepFrame {
public:
    explicit SampleStep(WizardContext& context) : StepFrame(context) {
        SetTitle(QStringLiteral("Step [X].\n\nWhere do you keep your digital photographs?"));
        SetMessage(QStringLiteral("Some explanation."));
    }
    void Initialize() override { ++initialized; }
    int initialized = 0;
};

using Services = TestWizard;

TEST(StepFrame, ShowsTitleWithStepNumberAndStandardButtons) {
    Services s;
    SampleStep step(s.context);
    QString title;
    const int result = RunModal([&] { return step.RunStep("3"); },
                                [&](QWidget* w) {
                                    title = step.TitleText();
                                    Screenshot(w, "step-frame");
                                    ClickChild<QPushButton>(w, "nextButton");
                                });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(title, QStringLiteral("Step 3.\n\nWhere do you keep your digital photographs?"));
    EXPECT_EQ(step.HelpButton()->text(), QStringLiteral("&Help"));
    EXPECT_EQ(step.BackButton()->text(), QStringLiteral("&Back"));
    EXPECT_EQ(step.NextButton()->text(), QStringLiteral("&Next"));
    const QFont font = step.findChild<QLabel*>(QStringLiteral("title"))->font();
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(step.windowTitle(), QStringLiteral("Orvanel"));
    EXPECT_EQ(step.initialized, 1);
}

TEST(StepFrame, KeysAndButtonsEndTheStep) {
    const struct {
        const char* name;
        std::function<void(QWidget*)> act;
        int result;
        int helpOpened;
    } cases[] = {
        {"Escape is Back", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, 2, 0},
        {"Back button", [](QWidget* w) { ClickChild<QPushButton>(w, "backButton"); }, 2, 0},
        {"Next mnemonic", [](QWidget* w) { QTest::keyClick(w, Qt::Key_N, Qt::AltModifier); }, 1, 0},
        {"Help then Next",
         [](QWidget* w) {
             ClickChild<QPushButton>(w, "helpButton");
             ClickChild<QPushButton>(w, "nextButton");
         },
         1, 1},
        {"F1 then Escape",
         [](QWidget* w) {
             QTest::keyClick(w, Qt::Key_F1);
             QTest::keyClick(w, Qt::Key_Escape);
         },
         2, 1},
    };
    Services s;
    SampleStep step(s.context); // one step object, shown again and again
    int showings = 0;
    for (const auto& c : cases) {
        s.help.opened = 0;
        const int result = RunModal([&] { return step.RunStep("1"); },
                                    [&](QWidget* w) {
                                        w->activateWindow();
                                        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(w);
                                        c.act(w);
                                    });
        ++showings;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(s.help.opened, c.helpOpened) << c.name;
        EXPECT_EQ(step.initialized, showings) << c.name;
    }
}

TEST(CStartupScreen, EscapeAndCloseAreIgnoredNextGoesOn) {
    Services s;
    CStartupScreen welcome(s.context, s.recorder);
    bool stillOpen = false;
    const int result = RunModal([&] { return welcome.RunStep(); },
                                [&](QWidget* w) {
                                    Screenshot(w, "welcome");
                                    QTest::keyClick(w, Qt::Key_Escape);
                                    w->close();
                                    stillOpen = w->isVisible();
                                    ClickChild<QPushButton>(w, "nextButton");
                                });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, 1);
}

TEST(CBurnAnother, ThreeWaysOut) {
    const struct {
        const char* button;
        int result;
        bool printCover;
    } cases[] = {
        {"anotherCopyButton", 2, false},
        {"printCoverButton", 1, true},
        {"exitButton", 1, false},
        {"Escape", 2, false}, // Escape makes another copy
    };
    Services s;
    CBurnAnother done(s.context);
    for (const auto& c : cases) {
        s.members.printCover = true; // each showing starts with the flag clear
        bool backVisible = true;
        const int result = RunModal([&] { return done.RunStep("6"); },
                                    [&](QWidget* w) {
                                        Screenshot(w, "done");
                                        backVisible = done.BackButton()->isVisible();
                                        if (std::string(c.button) == "Escape")
                                            QTest::keyClick(w, Qt::Key_Escape);
                                        else
                                            ClickChild<QPushButton>(w, c.button);
                                    });
        EXPECT_EQ(result, c.result) << c.button;
        EXPECT_EQ(s.members.printCover, c.printCover) << c.button;
        EXPECT_FALSE(backVisible);
        EXPECT_EQ(done.TitleText(), QStringLiteral("Step 6.\n\nDone! What next?"));
    }
}

TEST(CShowProgress, ShowsItsTextAtOnce) {
    CShowProgress box;
    box.SetText(QStringLiteral("Please wait while Orvanel builds a list of your digital photographs..."));
    box.ShowNow();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.Text(), QStringLiteral("Please wait while Orvanel builds a list of your digital photographs..."));
    Screenshot(&box, "please-wait");
    box.SetText(QStringLiteral("Found 12 photographs"));
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("pleaseWaitText"))->text(), QStringLiteral("Found 12 photographs"));
}

} // namespace
