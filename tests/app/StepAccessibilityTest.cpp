#include "app/CStartupScreen.h"
#include "app/DoneStep.h"
#include "burn/ui/CChooseBurner.h"
#include "catalogue/ui/CChooseBackupType.h"
#include "catalogue/ui/CChooseFiles.h"
#include "controls/ImageButton.h"
#include "burn/ui/CBurn.h"
#include "burn/ui/RecordingEvents.h"
#include "covers/ui/CCreateCovers.h"
#include "photoindex/ui/CCreatePhotoIndex.h"
#include "restore/ui/CCheckDiscs.h"
#include "restore/ui/CChooseRestoreSource.h"
#include "restore/ui/CRestoreDiscs.h"
#include "restore/ui/CRestoreDone.h"

#include "StepMakers.h"
#include "support/ModalScript.h"
#include "support/TestWizard.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// What assistive technology finds on each step: Qt's accessible objects, which the desktop's AT-SPI bridge hands to
// a screen reader, walked here offscreen through QAccessible.

namespace {

// Everything under `root`, depth first, root included.
void Collect(QAccessibleInterface* root, std::vector<QAccessibleInterface*>& all) {
    if (!root || all.size() > 2000)
        return;
    all.push_back(root);
    for (int i = 0; i < root->childCount(); ++i)
        Collect(root->child(i), all);
}

std::vector<QAccessibleInterface*> Tree(QWidget* window) {
    std::vector<QAccessibleInterface*> all;
    Collect(QAccessible::queryAccessibleInterface(window), all);
    return all;
}

std::string Describe(QAccessibleInterface* iface) {
    std::string text =
        "role " + std::to_string(iface->role()) + " \"" + iface->text(QAccessible::Name).toStdString() + "\"";
    if (iface->object())
        text += " (" + iface->object()->objectName().toStdString() + ", " + iface->object()->metaObject()->className() +
                ")";
    return text;
}

// What a person can reach or work: anything that takes the focus, and the kinds of objects made for that.
bool Interactive(QAccessibleInterface* iface) {
    static const QAccessible::Role kWorkable[] = {
        QAccessible::Button,      QAccessible::ButtonMenu,   QAccessible::ButtonDropDown, QAccessible::CheckBox,
        QAccessible::RadioButton, QAccessible::ComboBox,     QAccessible::List,           QAccessible::ListItem,
        QAccessible::Link,        QAccessible::EditableText, QAccessible::SpinBox,        QAccessible::Slider,
        QAccessible::PageTab,     QAccessible::Table,        QAccessible::Tree,           QAccessible::TreeItem};
    return iface->state().focusable ||
           std::find(std::begin(kWorkable), std::end(kWorkable), iface->role()) != std::end(kWorkable);
}

// What can be reached or worked, and pictures, that have no name.
std::vector<std::string> Unnamed(QWidget* window) {
    std::vector<std::string> unnamed;
    for (QAccessibleInterface* iface : Tree(window))
        if ((Interactive(iface) || iface->role() == QAccessible::Graphic) &&
            iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.push_back(Describe(iface));
    return unnamed;
}

// Qt's own reports of focus that are not ours to change, each a second report of one control's focus: a tab widget
// says it has the focus when its tab bar (its focus proxy) has it, and so does the tab bar when its current page tab
// has it; the current page tab says so whether its tab bar has the focus or not; and a scroll area's viewport says
// so with its scroll area. Screen readers follow the focus events, which name the one control.
bool QtsSecondFocusReport(QAccessibleInterface* iface) {
    const QObject* object = iface->object();
    if (qobject_cast<const QTabWidget*>(object) || qobject_cast<const QTabBar*>(object))
        return true;
    if (object && object->objectName() == QStringLiteral("qt_scrollarea_viewport"))
        return true;
    if (iface->role() != QAccessible::PageTab || !iface->parent())
        return false;
    const auto* bar = qobject_cast<QTabBar*>(iface->parent()->object());
    return bar && !bar->hasFocus();
}

// The objects that say they have the keyboard focus; the one that does must belong to the focus widget (be its
// object, or one of its own children such as a list's item).
std::vector<QAccessibleInterface*> Focused(QWidget* window) {
    std::vector<QAccessibleInterface*> focused;
    for (QAccessibleInterface* iface : Tree(window))
        if (iface->state().focused && !QtsSecondFocusReport(iface))
            focused.push_back(iface);
    return focused;
}

bool BelongsToFocusWidget(QAccessibleInterface* iface) {
    QWidget* focus = QApplication::focusWidget();
    for (QAccessibleInterface* at = iface; focus && at; at = at->parent())
        if (at->object() == focus)
            return true;
    return false;
}

// Checks the one focused object at each stop of the focus as Tab moves it round the step.
void ExpectOneFocusedObjectAtEachTab(QWidget* dialog) {
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    QWidget* current = first;
    int stops = 0;
    do {
        const std::vector<QAccessibleInterface*> focused = Focused(dialog);
        std::string all;
        for (QAccessibleInterface* iface : focused)
            all += Describe(iface) + "; ";
        EXPECT_EQ(focused.size(), 1u) << "with the focus on " << current->objectName().toStdString() << ": " << all;
        if (focused.size() == 1) {
            EXPECT_TRUE(BelongsToFocusWidget(focused[0]))
                << Describe(focused[0]) << " is not " << current->objectName().toStdString();
        }
        QTest::keyClick(current, Qt::Key_Tab);
        current = QApplication::focusWidget();
    } while (current && current != first && current->window() == dialog && ++stops < 20);
}

void ExpectLinksAreLinks(QWidget* dialog, int expected) {
    int links = 0;
    for (ImageButton* button : dialog->findChildren<ImageButton*>()) {
        if (button->Url().isEmpty())
            continue;
        ++links;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Link) << button->objectName().toStdString();
        EXPECT_EQ(iface->text(QAccessible::Name), ImageButton::AccessibleNameFor(button->text()));
        EXPECT_EQ(iface->text(QAccessible::Description), button->Url());
    }
    EXPECT_EQ(links, expected);
}

struct AccessibleStepCase {
    const char* name;
    StepMaker make;
    std::function<void(TestWizard&)> prepare;
    const char* windowName; // for step number 2
    int links;
};

void PrintTo(const AccessibleStepCase& c, std::ostream* out) {
    *out << c.name;
}

// The burn step with its events bridge, which goes with it.
std::unique_ptr<WizardStep> MakeBurnStep(TestWizard& w) {
    auto* events = new RecordingEvents(w.recorder);
    auto step = std::make_unique<CBurn>(w.context, w.recorder, *events);
    events->setParent(step.get());
    return step;
}

void OnePhotograph(TestWizard& w) {
    w.run.listedPhotos = {w.dir.Write("photos/a.jpg", "x")};
    w.Set("LastUsedBurner", "/dev/sr0");
}

void TwoWriters(TestWizard& w) {
    w.recorder.SetDevices(
        {{"Optical writer (/dev/sr0)", "/dev/sr0"}, {"Disc image file (DVD+R)", RecordingLibrary::kDiscImageAddress}});
}

class StepAccessibility : public ::testing::TestWithParam<AccessibleStepCase> {};

// A screen reader user hears which step a window is, a name for everything that can be reached or worked, links as
// links, and one focused object wherever Tab puts the focus.
TEST_P(StepAccessibility, NamesEveryControlAndReportsOneFocus) {
    const AccessibleStepCase& c = GetParam();
    ASSERT_TRUE(LookAtStep(c.make, c.prepare, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Orvanel")); // the caption as the wizard has it
        EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog)->text(QAccessible::Name).toStdString(), c.windowName);
        EXPECT_EQ(Unnamed(dialog), std::vector<std::string>{});
        ExpectLinksAreLinks(dialog, c.links);
        ExpectOneFocusedObjectAtEachTab(dialog);
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepAccessibility,
    ::testing::Values(
        AccessibleStepCase{"Welcome",
                           [](TestWizard& w) { return std::make_unique<CStartupScreen>(w.context, w.recorder); },
                           NoPreparation, "Orvanel: Welcome", 1},
        AccessibleStepCase{"Folder", Make<CChooseFiles>(), NoPreparation,
                           "Orvanel: Step 2. Where do you keep your digital photographs?", 0},
        AccessibleStepCase{"BackupType", Make<CChooseBackupType>(), OneNewPhotograph,
                           "Orvanel: Step 2. Which files would you like to include in this backup?", 0},
        AccessibleStepCase{"PhotoIndex", Make<CCreatePhotoIndex>(), NoPreparation,
                           "Orvanel: Step 2. Would you like a web style photo index included on your backup disc?", 1},
        AccessibleStepCase{"Drive",
                           [](TestWizard& w) { return std::make_unique<CChooseBurner>(w.context, w.recorder); },
                           TwoWriters, "Orvanel: Step 2. Choose which drive you wish to use to create your backup.", 0},
        AccessibleStepCase{"Burn", MakeBurnStep, OnePhotograph,
                           "Orvanel: Step 2. You are now ready to create your backup.", 0},
        AccessibleStepCase{"Done", Make<DoneStep>(), NoPreparation, "Orvanel: Step 2. Done! What next?", 0},
        AccessibleStepCase{"Covers", Make<CCreateCovers>(), NoPreparation,
                           "Orvanel: Step 2. Print a photo index for your cd or dvd case(s).", 0},
        AccessibleStepCase{"RestoreSource",
                           [](TestWizard& w) -> std::unique_ptr<WizardStep> {
                               static OneDiscOpener opener;
                               return std::make_unique<CChooseRestoreSource>(w.context, w.recorder, opener);
                           },
                           NoPreparation, "Orvanel: Step 2. Which backup discs would you like to read?", 0},
        AccessibleStepCase{"CheckDiscs", MakeRestoreStep<CCheckDiscs>(), OneDiscGiven,
                           "Orvanel: Step 2. Would you like to check your discs first?", 0},
        AccessibleStepCase{"RestoreDiscs", MakeRestoreStep<CRestoreDiscs>(), OneDiscGiven,
                           "Orvanel: Step 2. Where should your photographs go?", 0},
        AccessibleStepCase{"RestoreDone", Make<CRestoreDone>(), NoPreparation,
                           "Orvanel: Step 2. Done! Your restore has ended.", 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
