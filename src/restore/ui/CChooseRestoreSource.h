#pragma once

#include "burn/core/RecordingLibrary.h"
#include "restore/core/DiscSet.h"
#include "restore/core/SetRestore.h"
#include "stepkit/StepFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

// The first step of checking and restoring: what to read, on two pages. "Discs": disc image files (chosen through
// the file chooser), the folder of a disc the computer shows, or the disc in one of the drives the recording layer
// lists. "Find a photo": a search over the catalogue (the data folder's, else the one the chosen disc carries) that
// lists which disc of which backup holds each match, with its size and date; the matches chosen there are all that
// is restored, and no disc need be given (the restore asks for those that hold them). Next hands the choice to the
// run (BackupRun::restoreSources, restoreMedium, restoreOnly); nothing chosen is refused in words.
class CChooseRestoreSource : public StepFrame {
    Q_OBJECT
public:
    CChooseRestoreSource(WizardContext& context, RecordingLibrary& recorder, Restore::DiscOpener& opener,
                         QWidget* parent = nullptr);

    // At most this many matches are listed; a search that finds more says so.
    static constexpr int kListedMatches = 2000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Initialize() override;
    void OnNext() override;

private:
    void AddImages();
    void ChooseFolder();
    void ListDrives();
    std::vector<std::string> ChosenSources() const;
    void Search();
    bool LoadCatalogue();
    void ShowPicked();

    RecordingLibrary& recorder_;
    Restore::DiscOpener& opener_;
    // The catalogue searched, and what it was read from ("" for the data folder's).
    Restore::CatalogueRows rows_;
    bool rowsLoaded_ = false;
    std::vector<std::string> rowsFrom_;
    QTabWidget* tabs_ = nullptr;
    QWidget* findPage_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QTreeWidget* found_ = nullptr;
    QLabel* foundText_ = nullptr;
    QRadioButton* images_ = nullptr;
    QRadioButton* folder_ = nullptr;
    QRadioButton* drive_ = nullptr;
    QListWidget* imageList_ = nullptr;
    QLineEdit* folderEdit_ = nullptr;
    QComboBox* driveList_ = nullptr;
    bool drivesListed_ = false;
};
