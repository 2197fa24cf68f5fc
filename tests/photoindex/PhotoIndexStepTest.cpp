/*
 * Tests the photo index step of the wizard, CCreatePhotoIndex, using template folders and settings
 * that each test creates in its own temporary directory. Every test builds a Step, adds templates
 * with Template, may store settings, and then opens the step modally through RunStep("3").
 * RunModal calls back while the dialog is open; there the test reads or changes the widgets and
 * must end by clicking a button, so that RunStep returns. Show wraps this pattern. Stored settings
 * are checked through GetOwn, because the step writes its choice back as the choice changes.
 */
#include "photoindex/ui/CCreatePhotoIndex.h"

#include "controls/PicturePreview.h"

#include "support/ModalScript.h"
#include "support/Screenshot.h"
#include "support/TestWizard.h"

#include <QAccessible>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A wizard whose template folder is made by the test.
struct Step : TestWizard {
    // Paths rooted in the test's own directory, so the res folder that Template fills is the one
    // the step lists. The first and third arguments are the same folder.
    AppPaths own = AppPaths(dir / "orvanel", dir / "res", dir / "orvanel");
    // Reuses the base's messages, help, folders, clock and run objects, so tests can inspect run
    // and messages after the step. Only the paths differ.
    WizardContext ownContext{own, messages, help, folders, clock, run};

    // A template is a folder under res/Album Templates that holds default.htm. With
    // withScreenshot, the folder also gets a 64×48 solid dark cyan screenshot.bmp, which is what
    // gives the preview a picture.
    void Template(const std::string& name, bool withScreenshot = true) {
        dir.Write("res/Album Templates/" + name + "/default.htm", "<html></html>");
        if (withScreenshot) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            picture.save(QString::fromStdString(dir / ("res/Album Templates/" + name + "/screenshot.bmp")), "BMP");
        }
    }
    // A failed write fails the test but does not stop it.
    void SetOwn(const char* key, const std::string& value) { EXPECT_TRUE(ownContext.settings.Set(key, value)); }
    std::string GetOwn(const char* key) const { return ownContext.settings.Get(key); }
};

// Widget state as the dialog first appears, captured before the test's action runs.
struct Seen {
    QStringList names;
    QString selected;
    bool checked = false;
    bool listEnabled = false;
    bool previewShown = false;
    bool previewHasPicture = false;
};

// Records a Seen while the step is open, then runs act. When act is empty it clicks Back, so
// RunStep returns. RunStep's result is dropped.
Seen Show(CCreatePhotoIndex& step, const std::function<void(QWidget*)>& act = {}) {
    Seen seen;
    RunModal([&] { return step.RunStep("3"); },
             [&](QWidget* d) {
                 for (int i = 0; i < step.TemplateList()->count(); ++i)
                     seen.names << step.TemplateList()->item(i)->text();
                 if (step.TemplateList()->currentItem())
                     seen.selected = step.TemplateList()->currentItem()->text();
                 seen.checked = step.NoIndexBox()->isChecked();
                 seen.listEnabled = step.TemplateList()->isEnabled();
                 seen.previewShown = step.Preview()->isVisible();
                 seen.previewHasPicture = step.Preview()->HasPicture();
                 // The snapshot is taken before act, so it shows the opening state even when act
                 // changes the selection or the box.
                 if (act)
                     act(d);
                 else
                     ClickChild<QPushButton>(d, "backButton");
             });
    return seen;
}

// Each case lists template folders, stored settings, and what the step shows and stores once open.
// For example, in "names match case-sensitively" the stored "simple" matches neither folder, so
// the first folder, Dark, is selected and written back.
TEST(CCreatePhotoIndex, OpensWithTheStoredChoice) {
    const struct {
        const char* name;
        std::vector<std::string> templates;
        std::map<std::string, std::string> settings;
        QStringList listed;
        QString selected;
        bool checked;
        std::string requiredAfter; // IndexTemplateRequired once the step is open
        std::string templateAfter; // IndexTemplate once the step is open
    } cases[] = {
        {"no choice yet: an index, Simple first",
         {"Dark", "Simple", "Wide"},
         {},
         {"Dark", "Simple", "Wide"},
         "Simple",
         false,
         "1",
         "Simple"},
        {"no index chosen: box checked, choice still selected",
         {"Dark", "Simple"},
         {{"IndexTemplateRequired", "0"}, {"IndexTemplate", "Dark"}},
         {"Dark", "Simple"},
         "Dark",
         true,
         "0",
         "Dark"},
        {"last used says no index: not written yet",
         {"Simple"},
         {{"LastIndexTemplateUsed", "0"}},
         {"Simple"},
         "Simple",
         true,
         "",
         "Simple"},
        {"fallback template name",
         {"Dark", "Simple"},
         {{"LastIndexTemplate", "Dark"}},
         {"Dark", "Simple"},
         "Dark",
         false,
         "1",
         "Dark"},
        {"names match case-sensitively",
         {"Dark", "Simple"},
         {{"IndexTemplate", "simple"}},
         {"Dark", "Simple"},
         "Dark",
         false,
         "1",
         "Dark"},
        {"a template that is gone", {"Dark"}, {{"IndexTemplate", "Simple"}}, {"Dark"}, "Dark", false, "1", "Dark"},
    };
    // A fresh Step per case keeps templates and settings from leaking between cases.
    for (const auto& c : cases) {
        Step s;
        for (const auto& t : c.templates)
            s.Template(t);
        // A dot-folder holding default.htm and a loose file sit beside the templates in every
        // case. Neither appears in any expected list, so the listing must skip both.
        s.dir.Write("res/Album Templates/.hidden/default.htm", "x");
        s.dir.Write("res/Album Templates/notes.txt", "not a template");
        for (const auto& [key, value] : c.settings)
            s.SetOwn(key.c_str(), value);
        CCreatePhotoIndex step(s.ownContext);
        const Seen seen = Show(step);
        EXPECT_EQ(seen.names, c.listed) << c.name;
        EXPECT_EQ(seen.selected, c.selected) << c.name;
        EXPECT_EQ(seen.checked, c.checked) << c.name;
        // While the no-index box is checked, the list is disabled and the preview hidden;
        // otherwise both are active. The preview still holds a picture either way, because every
        // template here has a screenshot.
        EXPECT_EQ(seen.listEnabled, !c.checked) << c.name;
        EXPECT_EQ(seen.previewShown, !c.checked) << c.name;
        EXPECT_TRUE(seen.previewHasPicture) << c.name;
        EXPECT_EQ(s.GetOwn("IndexTemplateRequired"), c.requiredAfter) << c.name;
        EXPECT_EQ(s.GetOwn("IndexTemplate"), c.templateAfter) << c.name;
    }
}

TEST(CCreatePhotoIndex, ChoosingDecliningAndNext) {
    Step s;
    s.Template("Dark", false); // no preview picture: the preview stays empty
    s.Template("Simple");
    CCreatePhotoIndex step(s.ownContext);
    // Cleared first, so the final check proves that this run of the step set the flag.
    s.run.indexChoiceChanged = false;
    // Starts true, so the later EXPECT_FALSE fails if the callback never reaches the read.
    bool darkHasPicture = true;
    const auto result = RunModal([&] { return step.RunStep("3"); },
                                 [&](QWidget* d) {
                                     // Row 0 is Dark, which has no screenshot. Selecting it stores
                                     // IndexTemplate at once, before Next.
                                     step.TemplateList()->setCurrentRow(0);
                                     darkHasPicture = step.Preview()->HasPicture();
                                     EXPECT_EQ(s.GetOwn("IndexTemplate"), "Dark");
                                     // Each click flips the box and writes IndexTemplateRequired
                                     // immediately: "0" when checked, "1" when cleared. The list's
                                     // enabled state follows the box.
                                     step.NoIndexBox()->click();
                                     EXPECT_EQ(s.GetOwn("IndexTemplateRequired"), "0");
                                     EXPECT_FALSE(step.TemplateList()->isEnabled());
                                     step.NoIndexBox()->click();
                                     EXPECT_EQ(s.GetOwn("IndexTemplateRequired"), "1");
                                     Screenshot(d, "photo-index-step");
                                     ClickChild<QPushButton>(d, "nextButton");
                                 });
    // After Next the step reports Ok, and the last value written, "1", stands.
    EXPECT_EQ(result, StepResult::Ok);
    EXPECT_FALSE(darkHasPicture);
    EXPECT_TRUE(s.run.indexChoiceChanged);
    EXPECT_EQ(s.GetOwn("IndexTemplateRequired"), "1");
}

// The step's title is wider than the title band: it wraps, and no line is cut off at the band's edge or bottom.
TEST(CCreatePhotoIndex, LongTitleWrapsInsideTheBand) {
    Step s;
    s.Template("Simple");
    CCreatePhotoIndex step(s.ownContext);
    // Stays false if the callback never runs, so the final check also catches a step that never
    // opened.
    bool fits = false;
    Show(step, [&](QWidget* d) {
        auto* title = d->findChild<QLabel*>(QStringLiteral("title"));
        const QRect area = title->contentsRect();
        // The title fits when word wrap is on, the height it needs at the content width is no more
        // than the content height, and its right edge lies inside its parent.
        fits = title->wordWrap() && title->heightForWidth(area.width()) <= area.height() &&
               title->geometry().right() < title->parentWidget()->width();
        // Nor does anything on the page lie over anything else.
        const QWidget* parts[] = {step.TemplateList(), step.Preview(), step.NoIndexBox(),
                                  d->findChild<QWidget*>(QStringLiteral("templatesLink")),
                                  d->findChild<QWidget*>(QStringLiteral("previewLabel"))};
        // Every ordered pair is checked, so a single overlap is reported twice, once from each
        // side.
        for (const QWidget* a : parts)
            for (const QWidget* b : parts)
                if (a != b && a->geometry().intersects(b->geometry()))
                    ADD_FAILURE() << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
        // The checkbox must be at least as wide as its size hint, or its text would be clipped.
        EXPECT_GE(step.NoIndexBox()->width(), step.NoIndexBox()->sizeHint().width());
        Screenshot(d, "photo-index-title");
        ClickChild<QPushButton>(d, "backButton");
    });
    EXPECT_TRUE(fits);
}

TEST(CCreatePhotoIndex, NoTemplatesMeansNoIndexAndNoTemplateName) {
    Step s; // the template folder does not exist
    CCreatePhotoIndex step(s.ownContext);
    QString message;
    // With no template folder, the step explains itself in MessageText. The text is read here,
    // before Next closes the dialog.
    const Seen seen = Show(step, [&](QWidget* d) {
        message = step.MessageText();
        ClickChild<QPushButton>(d, "nextButton");
    });
    EXPECT_TRUE(seen.names.isEmpty());
    EXPECT_TRUE(seen.checked);
    // The box is checked and cannot be cleared, since there is nothing to choose.
    EXPECT_FALSE(step.NoIndexBox()->isEnabled());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Orvanel found no photo index styles"))) << message.toStdString();
    // Next stores "0" and an empty template name instead of leaving the keys unset.
    EXPECT_EQ(s.GetOwn("IndexTemplateRequired"), "0");
    EXPECT_EQ(s.GetOwn("IndexTemplate"), "");
    // The explanation stays on the page: nothing reaches messages.shown.
    EXPECT_TRUE(s.messages.shown.empty());
}

} // namespace

namespace {

// What a screen reader finds on the step: the list of styles under its name with the chosen one selected, and the
// preview as a picture of the chosen style, which says so when the style has no picture.
TEST(CCreatePhotoIndex, NamesTheStyleListAndThePreviewForAScreenReader) {
    Step s;
    s.Template("Dark", false);
    s.Template("Simple");
    // No settings are stored, so Simple (row 1) is selected on opening, as in the first table
    // case.
    CCreatePhotoIndex step(s.ownContext);
    Show(step, [&](QWidget* d) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(step.TemplateList());
        EXPECT_EQ(list->role(), QAccessible::List);
        EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Photo index style"));
        ASSERT_EQ(list->childCount(), 2);
        EXPECT_EQ(list->child(0)->text(QAccessible::Name), QStringLiteral("Dark"));
        EXPECT_FALSE(list->child(0)->state().selected);
        EXPECT_TRUE(list->child(1)->state().selected);

        QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(step.Preview());
        EXPECT_EQ(preview->role(), QAccessible::Graphic);
        EXPECT_EQ(preview->text(QAccessible::Name), QStringLiteral("Preview of the chosen style"));
        // Simple has a picture, so the preview gives no description.
        EXPECT_EQ(preview->text(QAccessible::Description), QString());
        // Selecting Dark, which has no screenshot, makes the same interface's description explain
        // the missing picture.
        step.TemplateList()->setCurrentRow(0);
        EXPECT_EQ(preview->text(QAccessible::Description), QStringLiteral("This style has no preview picture."));
        ClickChild<QPushButton>(d, "backButton");
    });
}

} // namespace
