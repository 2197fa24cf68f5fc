/*
 * Builds the last step of a backup. It offers three large choices (another copy, a case cover,
 * exit), plus a button for long sets, and shows a congratulation text that names what was written.
 * Initialize runs each time the step is shown: it clears the run's print flag and rebuilds the
 * message from the run. Another copy ends the step with reject, while print and exit both accept,
 * so print first sets run.printCover to tell the two apart. Congratulations and SetLines are
 * static and read only their arguments, and ShowSetList shows SetLines in a modal window.
 */
#include "app/DoneStep.h"

#include "base/ListedLines.h"
#include "base/TextReplace.h"
#include "controls/ImageButton.h"
#include "stepkit/UiText.h"
#include "stepkit/WizardIcons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives all three choices the same look: the icon on the left, a darkened derived icon, and a
// height of at least 46 pixels.
QPushButton* LargeButton(QWidget* parent, const QString& name, const QString& text, WizardIcon icon) {
    auto* button = new ImageButton(text, parent);
    button->setObjectName(name);
    button->SetIcon(LoadWizardIcon(icon), ImageButton::Derived::Darkened);
    button->SetAlign(ImageButton::IconLeft);
    button->SetMargins(12, 3);
    button->setFlat(false);
    button->setMinimumHeight(46);
    return button;
}

} // namespace

DoneStep::DoneStep(WizardContext& context, QWidget* parent) : StepFrame(context, parent) {
    setObjectName(QStringLiteral("DoneStep"));
    SetTitle(QStringLiteral("Step [X].\n\nDone! What next?"));
    // This is a first message for one disc. Initialize replaces it with the run's own message each
    // time the step opens.
    SetMessage(QString::fromStdString(Congratulations(1, false)));
    // Back and Next are hidden, so the large buttons are the only ways on from this step.
    BackButton()->hide();
    NextButton()->hide();

    auto* another = LargeButton(this, QStringLiteral("anotherCopyButton"), QStringLiteral("Create &another copy"),
                                WizardIcon::Next);
    auto* print = LargeButton(this, QStringLiteral("printCoverButton"),
                              QStringLiteral("&Print a photo index for my disc case."), WizardIcon::Print);
    auto* exit =
        LargeButton(this, QStringLiteral("exitButton"), QStringLiteral("E&xit the application."), WizardIcon::Exit);
    // A long set is listed, a line a disc, in a window of its own: the step has no room for it.
    setButton_ = new QPushButton(QStringLiteral("Which disc holds &what..."), this);
    setButton_->setObjectName(QStringLiteral("setListButton"));
    // Stays hidden until Initialize finds more than kNamedDiscs discs written.
    setButton_->hide();
    auto* setRow = new QHBoxLayout;
    setRow->addWidget(setButton_);
    setRow->addStretch(1);
    Body()->addLayout(setRow);
    Body()->addWidget(another);
    Body()->addWidget(print);
    Body()->addWidget(exit);
    Body()->addStretch(1);
    // Exit is the default button, so pressing Enter leaves.
    exit->setDefault(true);

    connect(another, &QPushButton::clicked, this, [this] { reject(); });
    connect(setButton_, &QPushButton::clicked, this, [this] { ShowSetList(); });
    // printCover is set before accept, because accept alone cannot tell print from exit.
    connect(print, &QPushButton::clicked, this, [this] {
        context_.run.printCover = true;
        accept();
    });
    connect(exit, &QPushButton::clicked, this, [this] { accept(); });
}

std::string DoneStep::Congratulations(int discs, bool images, const std::vector<std::string>& withoutThumbnail,
                                      const WrittenSet& set) {
    // The phrase follows the count and the kind: two images give "into the disc images", and one
    // disc gives "onto the disc".
    const char* where = images ? (discs > 1 ? "into the disc images" : "into the disc image")
                               : (discs > 1 ? "onto the discs" : "onto the disc");
    std::string text = std::string("Congratulations, your digital photographs have been backed up ") + where +
                       " successfully!";
    // A set of more than kNamedDiscs (3) discs is only described in words, with no names. So four
    // discs take this branch, while three discs are named one by one below.
    if (set.written.size() > kNamedDiscs) {
        text += "\n\nYour " + set.BackupInWords() + " was written " +
                (images ? "as " + ReplaceAll(set.DiscsInWords(), "disc", "disc image") : "on " + set.DiscsInWords()) +
                ".";
    } else if (!set.written.empty()) {
        // Which discs of which backup, and how to tell them: by their labels, or the images by their files.
        // One wrapped line, so that the step's buttons keep their place: labels, or the images' file names and
        // their folder.
        std::string names;
        std::string folder;
        // The separators give "A", then "A and B", then "A, B and C": the first entry has none,
        // the last has " and ", and the rest have ", ".
        for (std::size_t i = 0; i < set.written.size(); ++i) {
            const WrittenSet::Disc& disc = set.written[i];
            const std::size_t slash = disc.image.rfind('/');
            // For images, folder keeps the folder of the last image whose path has a slash. The
            // name listed is whatever follows the last slash.
            if (images && slash != std::string::npos)
                folder = disc.image.substr(0, slash);
            names += (i == 0 ? "" : i + 1 == set.written.size() ? " and " : ", ") +
                     (images ? disc.image.substr(slash == std::string::npos ? 0 : slash + 1) : disc.label);
        }
        const std::string discsText = set.DiscsInWords();
        text += "\n\nYour " + set.BackupInWords() + " was written " +
                (images ? "as " + ReplaceAll(discsText, "disc", "disc image") + ": " + names +
                              (folder.empty() ? "" : ", in " + folder)
                        : "on " + discsText + ", labelled " + names) +
                ".";
    }
    // The wording follows the count: 1 gives "One photograph has ... it is", while 5 gives "5
    // photographs have ... they are".
    if (!withoutThumbnail.empty()) {
        const std::size_t count = withoutThumbnail.size();
        text += "\n\n" + (count == 1 ? std::string("One photograph has") : std::to_string(count) + " photographs have") +
                " no picture in the photo index (its page shows \"No preview\"), though " +
                (count == 1 ? "it is" : "they are") + " backed up all the same:" + ListedLines(withoutThumbnail, 3);
    }
    // A long set's button ("Which disc holds what...") takes the question's room: the buttons ask it.
    return set.written.size() > kNamedDiscs ? text : text + "\n\nWhat would you like to do now?";
}

std::vector<std::string> DoneStep::SetLines(const WrittenSet& set) {
    // Writes one line per written disc, numbered against set.discs, so disc 7 of a 40-disc set
    // reads "7 of 40". The contents follow after a colon only when there are any.
    std::vector<std::string> lines;
    for (const WrittenSet::Disc& disc : set.written) {
        const std::string number = std::to_string(disc.number) + " of " + std::to_string(set.discs);
        std::string line;
        // This is decided disc by disc, by whether the disc has an image path, and not by the
        // run-wide images flag that Congratulations uses.
        if (!disc.image.empty()) {
            const std::size_t slash = disc.image.rfind('/');
            // Only the file name after the last slash is shown. A path with no slash is shown
            // whole.
            line = "Disc image " + number + ", " + disc.image.substr(slash == std::string::npos ? 0 : slash + 1);
        } else {
            line = "Disc " + number + ", labelled " + disc.label;
        }
        lines.push_back(line + (disc.contents.empty() ? "" : ": " + disc.contents));
    }
    return lines;
}

void DoneStep::Initialize() {
    // Cleared each time the step opens, so a cover asked for on an earlier pass does not carry
    // over after coming back from the cover steps.
    context_.run.printCover = false;
    // Uses the same threshold as Congratulations, so the button appears exactly when the text
    // leaves the discs unnamed.
    setButton_->setVisible(context_.run.writtenSet.written.size() > kNamedDiscs);
    SetMessage(QString::fromStdString(
        Congratulations(context_.run.discsWritten, context_.run.discImages, context_.run.withoutThumbnail,
                        context_.run.writtenSet)));
}

void DoneStep::ShowSetList() {
    // The dialog lives on the stack, and its widgets are its children, so all of them go when this
    // method returns.
    QDialog list(this);
    list.setObjectName(QStringLiteral("setListWindow"));
    // The window's title is the backup described in words from the set's date and number.
    list.setWindowTitle(Qs(WrittenSet::BackupInWords(context_.run.writtenSet.date, context_.run.writtenSet.number)));
    auto* layout = new QVBoxLayout(&list);
    auto* text = new QPlainTextEdit(&list);
    text->setObjectName(QStringLiteral("setList"));
    text->setAccessibleName(QStringLiteral("The discs written, and what each holds"));
    text->setReadOnly(true);
    std::string lines;
    for (const std::string& line : SetLines(context_.run.writtenSet))
        lines += line + "\n";
    text->setPlainText(Qs(lines));
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &list);
    layout->addWidget(text);
    layout->addWidget(close);
    // Close emits rejected, which ends the modal loop and returns from exec.
    connect(close, &QDialogButtonBox::rejected, &list, &QDialog::reject);
    list.resize(640, 420);
    list.exec();
}
