/*
 * Checks keyboard access for every wizard step through one parameterised test. Each KeyboardCase
 * makes a step, says how to prepare the wizard and lists the expected Tab order. LookAtStep shows
 * the step; while its window is active, TabCycle presses Tab from the focused control until focus
 * comes back, and Mnemonics collects the Alt letter of each visible button and each label that has
 * a buddy. The test compares the cycle with the case, requires every control to have a letter and
 * reports each letter that two controls share.
 */
#include "app/DoneStep.h"
#include "app/CStartupScreen.h"
#include "catalogue/ui/CChooseBackupType.h"
#include "catalogue/ui/CChooseFiles.h"
#include "controls/ImageButton.h"
#include "covers/ui/CCreateCovers.h"
#include "photoindex/ui/CCreatePhotoIndex.h"
#include "restore/ui/CCheckDiscs.h"
#include "restore/ui/CChooseRestoreSource.h"
#include "restore/ui/CRestoreDiscs.h"
#include "restore/ui/CRestoreDone.h"

#include "StepMakers.h"
#include "support/ModalScript.h"
#include "support/TestWizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct KeyboardCase {
    const char* name;
    StepMaker make;
    // What each showing needs besides a first start.
    std::function<void(TestWizard&)> prepare;
    // The controls Tab visits, round and round, starting with the one that has the focus when the step shows.
    std::vector<std::string> tabCycle;
};

// gtest uses this overload to print a case by its name in failure messages and in place of its raw
// bytes.
void PrintTo(const KeyboardCase& c, std::ostream* out) {
    *out << c.name;
}

// Whatever Tab reaches from the control with the focus until it comes back to it.
std::vector<std::string> TabCycle(QWidget* dialog) {
    std::vector<std::string> cycle;
    // The walk starts from whichever control has the focus when the step shows, so each expected
    // cycle starts there too. With no focus the cycle is empty.
    QWidget* first = QApplication::focusWidget();
    if (!first)
        return cycle;
    QWidget* current = first;
    do {
        cycle.push_back(current->objectName().toStdString());
        QTest::keyClick(current, Qt::Key_Tab);
        current = QApplication::focusWidget();
    } while (current && current != first && current->window() == dialog && cycle.size() < 20);
    return cycle;
}

// The letters of the mnemonics on the step's visible buttons and labels, by control; links have none.
std::map<std::string, QString> Mnemonics(QWidget* dialog, std::vector<std::string>& without) {
    std::map<std::string, QString> letters;
    const auto note = [&](const QWidget* control, const QString& text) {
        // For "&Next" the mnemonic is Alt+N. The part after the last '+' is kept and lowered, so
        // the letter is "n"; text without an ampersand gives an empty letter.
        const QString letter = QKeySequence::mnemonic(text).toString().section(QLatin1Char('+'), -1).toLower();
        if (letter.isEmpty())
            without.push_back(control->objectName().toStdString());
        else
            letters[control->objectName().toStdString()] = letter;
    };
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        const auto* image = qobject_cast<const ImageButton*>(button);
        // Hidden buttons are skipped, and so are image buttons with a URL, which act as links and
        // carry no mnemonic.
        if (button->isVisible() && !(image && !image->Url().isEmpty()))
            note(button, button->text());
    }
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisible() && label->buddy())
            note(label, label->text());
    return letters;
}

class StepKeyboard : public ::testing::TestWithParam<KeyboardCase> {};

// A keyboard user goes through each step's controls with Tab in the order they stand on the page, the button row
// last and from left to right; and every button, choice and labelled field has a letter of its own for Alt.
TEST_P(StepKeyboard, TabFollowsThePageAndEveryControlHasItsOwnMnemonic) {
    const KeyboardCase& c = GetParam();
    std::vector<std::string> cycle;
    std::map<std::string, QString> mnemonics;
    std::vector<std::string> without;
    ASSERT_TRUE(LookAtStep(c.make, c.prepare, [&](QWidget* dialog) {
        cycle = TabCycle(dialog);
        mnemonics = Mnemonics(dialog, without);
    }));

    EXPECT_EQ(cycle, c.tabCycle);
    EXPECT_EQ(without, std::vector<std::string>{});
    std::map<QString, std::string> owners;
    for (const auto& [control, letter] : mnemonics) {
        // The first control with a letter owns it. A later control with the same letter fails
        // emplace and is reported together with the owner.
        const auto [other, added] = owners.emplace(letter, control);
        EXPECT_TRUE(added) << control << " and " << other->second << " share Alt+" << letter.toStdString();
    }
}

// Each case's name becomes the suffix of its test name through the last lambda.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepKeyboard,
    ::testing::Values(
        KeyboardCase{"Welcome",
                     [](TestWizard& w) { return std::make_unique<CStartupScreen>(w.context, w.recorder); },
                     NoPreparation,
                     {"backupChoice", "websiteLink", "nextButton"}},
        KeyboardCase{"Folder",
                     Make<CChooseFiles>(),
                     NoPreparation,
                     {"nextButton", "changeFolderButton", "helpButton", "backButton"}},
        KeyboardCase{"BackupType",
                     Make<CChooseBackupType>(),
                     OneNewPhotograph,
                     {"nextButton", "allFilesChoice", "helpButton", "backButton"}},
        KeyboardCase{"PhotoIndex",
                     Make<CCreatePhotoIndex>(),
                     NoPreparation,
                     {"nextButton", "templateList", "templatesLink", "noIndexBox", "helpButton", "backButton"}},
        KeyboardCase{"Done",
                     Make<DoneStep>(),
                     NoPreparation,
                     {"exitButton", "helpButton", "anotherCopyButton", "printCoverButton"}},
        KeyboardCase{"Covers",
                     Make<CCreateCovers>(),
                     NoPreparation,
                     {"nextButton", "cdCaseChoice", "coverTitleEdit", "helpButton", "printButton"}},
        KeyboardCase{"RestoreSource",
                     [](TestWizard& w) -> std::unique_ptr<WizardStep> {
                         // The opener is static, so it stays valid after this lambda returns and
                         // is shared by every showing of this step.
                         static OneDiscOpener opener;
                         return std::make_unique<CChooseRestoreSource>(w.context, w.recorder, opener);
                     },
                     NoPreparation,
                     {"nextButton", "qt_tabwidget_tabbar", "imagesChoice", "addImagesButton", "imageList",
                      "chooseFolderButton", "folderEdit", "driveList", "helpButton", "backButton"}},
        KeyboardCase{"CheckDiscs",
                     MakeRestoreStep<CCheckDiscs>(),
                     OneDiscGiven,
                     {"checkButton", "resultsList", "helpButton", "backButton", "nextButton"}},
        KeyboardCase{"RestoreDiscs",
                     MakeRestoreStep<CRestoreDiscs>(),
                     OneDiscGiven,
                     {"startButton", "statusArea", "helpButton", "backButton", "newFolderChoice", "targetEdit"}},
        KeyboardCase{"RestoreDone", Make<CRestoreDone>(), NoPreparation, {"nextButton", "helpButton", "backButton"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
