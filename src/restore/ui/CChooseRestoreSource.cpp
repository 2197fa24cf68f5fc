/*
 * A wizard page that chooses what a restore reads: disc image files, a disc's folder or a drive,
 * and, on a second tab, single photographs found in a catalogue search. Drives are listed once, on
 * the first showing. The catalogue is loaded only when a search runs and is kept until what it
 * would be read from changes. OnNext writes the sources, the kind of medium and the picked
 * photographs into the run context and releases the loaded rows. An event filter sends Enter in
 * the search box to Search and keeps the keyboard on the search box when its tab's shortcut is
 * pressed again.
 */
#include "restore/ui/CChooseRestoreSource.h"

#include "base/DateText.h"
#include "stepkit/Task.h"
#include "stepkit/UiText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <sys/stat.h>

namespace {

// The item data that say which photograph a match is.
constexpr int kLabelRole = Qt::UserRole;
// The disc's label and the photograph's disc path are stored as UTF-8 bytes on column 0 of each
// match and read back in OnNext.
constexpr int kDiscPathRole = Qt::UserRole + 1;

} // namespace

CChooseRestoreSource::CChooseRestoreSource(WizardContext& context, RecordingLibrary& recorder,
                                           Restore::DiscOpener& opener, QWidget* parent)
    : StepFrame(context, parent), recorder_(recorder), opener_(opener) {
    setObjectName(QStringLiteral("CChooseRestoreSource"));
    SetTitle(QStringLiteral("Step [X].\n\nWhich backup discs would you like to read?"));
    SetMessage(QStringLiteral("Choose the disc image files of your backup, the folder of a disc the computer shows, "
                              "or the disc in a drive; or find the photographs you are looking for. Orvanel asks "
                              "for each further disc it needs."));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("sourceTabs"));
    tabs_->setAccessibleName(QStringLiteral("Discs or Find a photo"));

    // The discs.
    auto* discs = new QWidget(tabs_);
    auto* grid = new QGridLayout(discs);
    images_ = new QRadioButton(QStringLiteral("Disc &image files:"), discs);
    images_->setObjectName(QStringLiteral("imagesChoice"));
    // Disc images are the default choice until another is clicked or used.
    images_->setChecked(true);
    auto* add = new QPushButton(QStringLiteral("&Add disc images..."), discs);
    add->setObjectName(QStringLiteral("addImagesButton"));
    imageList_ = new QListWidget(discs);
    imageList_->setObjectName(QStringLiteral("imageList"));
    imageList_->setAccessibleName(QStringLiteral("Disc image files"));
    // Limits the list to about two rows, so the other choices stay in view.
    imageList_->setMaximumHeight(54);
    folder_ = new QRadioButton(QStringLiteral("A disc's &folder:"), discs);
    folder_->setObjectName(QStringLiteral("folderChoice"));
    // Made in the order they stand on the page, which is the order Tab takes: the button beside the choice, then
    // the folder's line below them.
    auto* choose = new QPushButton(QStringLiteral("Choose f&older..."), discs);
    choose->setObjectName(QStringLiteral("chooseFolderButton"));
    folderEdit_ = new QLineEdit(discs);
    folderEdit_->setObjectName(QStringLiteral("folderEdit"));
    folderEdit_->setAccessibleName(QStringLiteral("The disc's folder"));
    drive_ = new QRadioButton(QStringLiteral("The disc in the &drive:"), discs);
    drive_->setObjectName(QStringLiteral("driveChoice"));
    driveList_ = new QComboBox(discs);
    driveList_->setObjectName(QStringLiteral("driveList"));
    driveList_->setAccessibleName(QStringLiteral("Drive"));
    driveList_->view()->setAccessibleName(QStringLiteral("Drives"));
    grid->addWidget(images_, 0, 0);
    grid->addWidget(add, 0, 1);
    grid->addWidget(imageList_, 1, 0, 1, 2);
    grid->addWidget(folder_, 2, 0);
    grid->addWidget(choose, 2, 1);
    grid->addWidget(folderEdit_, 3, 0, 1, 2);
    grid->addWidget(drive_, 4, 0);
    grid->addWidget(driveList_, 4, 1);
    // The empty last row takes the spare height, keeping the choices at the top.
    grid->setRowStretch(5, 1);
    tabs_->addTab(discs, QStringLiteral("Dis&cs"));

    // The search.
    auto* find = new QWidget(tabs_);
    auto* findLayout = new QVBoxLayout(find);
    auto* findRow = new QHBoxLayout;
    auto* findLabel = new QLabel(QStringLiteral("Find:"), find);
    findEdit_ = new QLineEdit(find);
    findEdit_->setObjectName(QStringLiteral("findEdit"));
    findEdit_->setAccessibleName(QStringLiteral("Part of a photograph's name or folder"));
    findEdit_->setPlaceholderText(QStringLiteral("part of its name or folder"));
    findLabel->setBuddy(findEdit_);
    auto* search = new QPushButton(QStringLiteral("&Search"), find);
    search->setObjectName(QStringLiteral("searchButton"));
    findRow->addWidget(findLabel);
    findRow->addWidget(findEdit_, 1);
    findRow->addWidget(search);
    found_ = new QTreeWidget(find);
    found_->setObjectName(QStringLiteral("foundList"));
    found_->setAccessibleName(QStringLiteral("Photographs found: choose those to restore"));
    found_->setHeaderLabels({QStringLiteral("Photograph"), QStringLiteral("On"), QStringLiteral("Size"),
                             QStringLiteral("Date")});
    found_->setRootIsDecorated(false);
    found_->setUniformRowHeights(true);
    // Ctrl and Shift select several matches; the selection is what gets restored.
    found_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    found_->header()->resizeSection(0, 170);
    found_->header()->resizeSection(1, 130);
    found_->header()->resizeSection(2, 60);
    foundText_ = new QLabel(find);
    foundText_->setObjectName(QStringLiteral("foundText"));
    foundText_->setWordWrap(true);
    findLayout->addLayout(findRow);
    findLayout->addWidget(found_, 1);
    findLayout->addWidget(foundText_);
    tabs_->addTab(find, QStringLiteral("Find a &photo"));

    Body()->addWidget(tabs_, 1);

    connect(add, &QPushButton::clicked, this, [this] { AddImages(); });
    connect(choose, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    // textEdited fires only on the user's typing, so ChooseFolder's setText does not trigger it
    // and checks the choice itself.
    connect(folderEdit_, &QLineEdit::textEdited, this, [this] { folder_->setChecked(true); });
    // activated fires only when the user picks a drive, not when ListDrives fills the list.
    connect(driveList_, &QComboBox::activated, this, [this] { drive_->setChecked(true); });
    connect(search, &QPushButton::clicked, this, [this] { Search(); });
    // Choosing the search page (Alt+P) puts the keyboard in its search box.
    connect(tabs_, &QTabWidget::currentChanged, this, [this, find](int) {
        if (tabs_->currentWidget() == find)
            findEdit_->setFocus();
    });
    // Alt+P on the search page already shown puts the keyboard in the box too (the tab's own shortcut changes
    // nothing then).
    tabs_->tabBar()->installEventFilter(this);
    // Kept for the event filter, which cannot see the local `find`.
    findPage_ = find;
    // Enter in the search box searches; it must not reach the page's default button (Next).
    findEdit_->installEventFilter(this);
    connect(found_, &QTreeWidget::itemSelectionChanged, this, [this] { ShowPicked(); });
}

bool CChooseRestoreSource::eventFilter(QObject* watched, QEvent* event) {
    // Queued, so the check runs after the tab bar has handled its shortcut; if the shortcut
    // changed the tab, currentChanged already gave the box focus.
    if (watched == tabs_->tabBar() && event->type() == QEvent::Shortcut)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (tabs_->currentWidget() == findPage_)
                    findEdit_->setFocus();
            },
            Qt::QueuedConnection);
    // Both Return and the keypad's Enter search; returning true consumes the key.
    if (watched == findEdit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Search();
            return true;
        }
    }
    return StepFrame::eventFilter(watched, event);
}

void CChooseRestoreSource::Initialize() {
    // Only once per page: listing drives runs a modal task.
    if (!drivesListed_)
        ListDrives();
    // Back from the end of a restore ("Other discs"): the matches chosen then are restored; what comes next is chosen
    // afresh.
    if (!context_.run.restoreSummary.empty()) {
        context_.run.restoreSummary.clear();
        found_->clearSelection();
    }
}

// Set before looking, so a listing that failed is not tried again on a later showing.
void CChooseRestoreSource::ListDrives() {
    drivesListed_ = true;
    std::vector<DeviceEntry> devices;
    Task::RunModal(this, QStringLiteral("Looking for drives..."), [&](std::stop_token, TaskProgress&) {
        // Any error from the library leaves the list empty, which disables the drive choice below.
        if (recorder_.GetDevices(devices).code != RecordingLibrary::kOk)
            devices.clear();
    });
    driveList_->clear();
    for (const DeviceEntry& device : devices)
        if (device.address != RecordingLibrary::kDiscImageAddress)
            driveList_->addItem(Qs(device.text), QPath(device.address));
    // With no drive found, neither the choice nor the list can be used.
    drive_->setEnabled(driveList_->count() > 0);
    driveList_->setEnabled(driveList_->count() > 0);
}

void CChooseRestoreSource::AddImages() {
    std::vector<std::string> files;
    if (!context_.folders.BrowseFiles("Choose the disc images of your backup", context_.paths.DiscImageFolder(),
                                      "Disc images (*.iso);;All files (*)", files))
        return;
    // A file already listed under exactly the same path is not added twice.
    for (const std::string& file : files)
        if (imageList_->findItems(QPath(file), Qt::MatchExactly).isEmpty())
            imageList_->addItem(QPath(file));
    images_->setChecked(true);
}

void CChooseRestoreSource::ChooseFolder() {
    std::string folder;
    if (!context_.folders.Browse("Choose the folder of your backup disc", RawPath(folderEdit_->text()), folder))
        return;
    folderEdit_->setText(QPath(folder));
    folder_->setChecked(true);
}

// Reads only the choice that is checked: every listed image, the folder unless its line is empty,
// or the current drive's path; nothing when no drive is current.
std::vector<std::string> CChooseRestoreSource::ChosenSources() const {
    std::vector<std::string> sources;
    if (images_->isChecked()) {
        for (int i = 0; i < imageList_->count(); ++i)
            sources.push_back(RawPath(imageList_->item(i)->text()));
    } else if (folder_->isChecked()) {
        if (!folderEdit_->text().isEmpty())
            sources.push_back(RawPath(folderEdit_->text()));
    } else if (driveList_->currentIndex() >= 0) {
        sources.push_back(RawPath(driveList_->currentData().toString()));
    }
    return sources;
}

// The data folder's catalogue when there is one (it knows every backup made here), else the fullest one the chosen
// discs carry; read again only when what it is read from changed. False, the user told why, when there is none.
bool CChooseRestoreSource::LoadCatalogue() {
    // The data folder's catalogue counts as present when stat succeeds; its cache key is then an
    // empty source list, so it is read once and reused after that.
    const std::string file = context_.paths.CatalogueFile();
    struct stat info {};
    const bool own = ::stat(file.c_str(), &info) == 0;
    const std::vector<std::string> from = own ? std::vector<std::string>{} : ChosenSources();
    // The same sources as the last successful load: the rows in memory are used again.
    if (rowsLoaded_ && from == rowsFrom_)
        return true;
    // Without a catalogue of its own and without chosen discs there is nothing to read.
    if (!own && from.empty()) {
        context_.messages.Stop("There is no catalogue to search yet: no backup was made on this computer. Choose a "
                               "backup disc on the Discs page first; Orvanel searches the catalogue it carries.");
        return false;
    }
    // Emptied first, so a failed read leaves no rows from before.
    rows_ = {};
    std::string error;
    bool loaded = false;
    Task::RunModal(this, QStringLiteral("Reading the catalogue..."), [&](std::stop_token, TaskProgress&) {
        if (own) {
            loaded = Restore::LoadCatalogue(file, rows_, error);
            return;
        }
        // The opened discs are kept alive in `opened` while the catalogue is read through the
        // pointers in `given`, and are closed when the task ends; a disc that fails to open is
        // left out and its error kept.
        std::vector<std::unique_ptr<Restore::OpenedDisc>> opened;
        std::vector<Restore::GivenDisc> given;
        for (const std::string& source : from)
            if (std::unique_ptr<Restore::OpenedDisc> disc = opener_.Open(source, error)) {
                given.push_back({source, &disc->Source()});
                opened.push_back(std::move(disc));
            }
        loaded = Restore::FullestCatalogue(given, {}, rows_);
    });
    if (!loaded) {
        // The most recent error text wins; without one the message says whether the data folder's
        // catalogue or the discs failed.
        context_.messages.Stop(!error.empty() ? error
                               : own          ? "The catalogue " + file + " could not be read."
                                              : "The chosen discs carry no catalogue to search.");
        return false;
    }
    rowsLoaded_ = true;
    rowsFrom_ = from;
    return true;
}

void CChooseRestoreSource::Search() {
    // Blanks around the text are trimmed; blanks alone count as empty.
    const std::string query = Utf8(findEdit_->text().trimmed());
    if (query.empty()) {
        context_.messages.Stop("Please type a part of the photograph's name or folder first.");
        findEdit_->setFocus();
        return;
    }
    if (!LoadCatalogue())
        return;
    // Folded as the search page folds text, in the catalogue's order.
    const std::vector<Restore::Chosen> matches = Restore::Matching(rows_, query, FoldedForSearch);
    found_->clear();
    const QLocale locale;
    // Only the first kListedMatches are listed; the text below says how many more there were.
    for (std::size_t i = 0; i < matches.size() && i < static_cast<std::size_t>(kListedMatches); ++i) {
        const Restore::Chosen& match = matches[i];
        const QString when =
            match.entry.modified > 0
                ? QDateTime::fromMSecsSinceEpoch(match.entry.modified / 1'000'000).toString(QStringLiteral("yyyy-MM-dd"))
                : QString();
        auto* item = new QTreeWidgetItem(
            found_, {QPath(match.entry.discPath),
                     Qs("disc " + std::to_string(match.disc.disc) + " of " + std::to_string(match.disc.of) +
                        ", backup of " + DateInWords(match.disc.date)),
                     locale.formattedDataSize(static_cast<qint64>(match.entry.size), 1, QLocale::DataSizeSIFormat),
                     when});
        item->setData(0, kLabelRole, QByteArray::fromStdString(match.disc.label));
        item->setData(0, kDiscPathRole, QByteArray::fromStdString(match.entry.discPath));
        item->setToolTip(0, item->text(0));
        item->setToolTip(1, Qs(Restore::DiscInWords(match.disc) + " (" + Restore::LabelInWords(match.disc) + ")"));
    }
    // Clearing the list left no selection, so this shows the found count; the text is replaced
    // below when nothing matched or the list was cut short.
    ShowPicked();
    if (found_->topLevelItemCount() > 0) {
        // NoUpdate makes the first row current without selecting it, so nothing is picked until
        // the user chooses.
        found_->setCurrentItem(found_->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        found_->setFocus();
    }
    if (matches.empty())
        foundText_->setText(QStringLiteral("Nothing in the catalogue matches \"%1\".").arg(Qs(query)));
    else if (matches.size() > static_cast<std::size_t>(kListedMatches))
        foundText_->setText(QStringLiteral("%1 photographs match; the first %2 are listed. Type more of the name to "
                                           "find fewer.")
                                .arg(matches.size())
                                .arg(kListedMatches));
}

void CChooseRestoreSource::ShowPicked() {
    const int picked = static_cast<int>(found_->selectedItems().size());
    const int listed = found_->topLevelItemCount();
    // A selection takes precedence over the count of rows listed.
    if (picked > 0)
        foundText_->setText(picked == 1 ? QStringLiteral("1 photograph chosen: only it will be restored.")
                                        : QStringLiteral("%1 photographs chosen: only they will be restored.").arg(picked));
    else if (listed > 0)
        foundText_->setText(QStringLiteral("%1 found. Choose those to restore (Ctrl or Shift for several), then "
                                           "click Next.")
                                .arg(listed));
    else
        foundText_->clear();
}

void CChooseRestoreSource::OnNext() {
    BackupRun& run = context_.run;
    // The discs page's sources are written even when photographs were picked from the search.
    run.restoreSources = ChosenSources();
    run.restoreMedium = images_->isChecked()   ? RestoreMedium::Images
                        : folder_->isChecked() ? RestoreMedium::Folder
                                               : RestoreMedium::Drive;
    run.restoreOnly.clear();
    // Each picked row gives back the label and disc path stored on it in Search.
    for (const QTreeWidgetItem* item : found_->selectedItems())
        run.restoreOnly.push_back({item->data(0, kLabelRole).toByteArray().toStdString(),
                                   item->data(0, kDiscPathRole).toByteArray().toStdString()});
    // Picked photographs alone are enough to go on; with neither sources nor picks the page stays.
    if (run.restoreSources.empty() && run.restoreOnly.empty()) {
        context_.messages.Stop(images_->isChecked() ? "Please add the disc images of your backup first."
                                                     : "Please choose the folder of your backup disc first.");
        return;
    }
    // The restore reads the catalogue it needs itself: the search's copy (200,000 photographs take some 100 MB)
    // is let go of, and read again should the user come back to search.
    rows_ = {};
    // With the flag cleared, the next search reads the catalogue again even from the same sources.
    rowsLoaded_ = false;
    accept();
}
