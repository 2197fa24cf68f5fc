#include "restore/ui/CChooseRestoreSource.h"

#include "stepkit/Task.h"
#include "stepkit/UiText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CChooseRestoreSource::CChooseRestoreSource(WizardContext& context, RecordingLibrary& recorder, QWidget* parent)
    : StepFrame(context, parent), recorder_(recorder) {
    setObjectName(QStringLiteral("CChooseRestoreSource"));
    SetTitle(QStringLiteral("Step [X].\n\nWhich backup discs would you like to read?"));
    SetMessage(QStringLiteral("Choose the disc image files of your backup, the folder of a disc the computer shows, "
                              "or the disc in a drive. For a backup on several discs, Orvanel asks for each disc "
                              "it needs."));

    auto* grid = new QGridLayout;
    images_ = new QRadioButton(QStringLiteral("Disc &image files:"), this);
    images_->setObjectName(QStringLiteral("imagesChoice"));
    images_->setChecked(true);
    auto* add = new QPushButton(QStringLiteral("&Add disc images..."), this);
    add->setObjectName(QStringLiteral("addImagesButton"));
    imageList_ = new QListWidget(this);
    imageList_->setObjectName(QStringLiteral("imageList"));
    imageList_->setAccessibleName(QStringLiteral("Disc image files"));
    imageList_->setMaximumHeight(70);
    folder_ = new QRadioButton(QStringLiteral("A disc's &folder:"), this);
    folder_->setObjectName(QStringLiteral("folderChoice"));
    folderEdit_ = new QLineEdit(this);
    folderEdit_->setObjectName(QStringLiteral("folderEdit"));
    folderEdit_->setAccessibleName(QStringLiteral("The disc's folder"));
    auto* choose = new QPushButton(QStringLiteral("Choose f&older..."), this);
    choose->setObjectName(QStringLiteral("chooseFolderButton"));
    drive_ = new QRadioButton(QStringLiteral("The disc in the &drive:"), this);
    drive_->setObjectName(QStringLiteral("driveChoice"));
    driveList_ = new QComboBox(this);
    driveList_->setObjectName(QStringLiteral("driveList"));
    driveList_->setAccessibleName(QStringLiteral("Drive"));

    grid->addWidget(images_, 0, 0);
    grid->addWidget(add, 0, 1);
    grid->addWidget(imageList_, 1, 0, 1, 2);
    grid->addWidget(folder_, 2, 0);
    grid->addWidget(choose, 2, 1);
    grid->addWidget(folderEdit_, 3, 0, 1, 2);
    grid->addWidget(drive_, 4, 0);
    grid->addWidget(driveList_, 4, 1);
    Body()->addLayout(grid);
    Body()->addStretch(1);

    connect(add, &QPushButton::clicked, this, [this] { AddImages(); });
    connect(choose, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    connect(folderEdit_, &QLineEdit::textEdited, this, [this] { folder_->setChecked(true); });
    connect(driveList_, &QComboBox::activated, this, [this] { drive_->setChecked(true); });
}

void CChooseRestoreSource::Initialize() {
    if (!drivesListed_)
        ListDrives();
}

void CChooseRestoreSource::ListDrives() {
    drivesListed_ = true;
    std::vector<DeviceEntry> devices;
    Task::RunModal(this, QStringLiteral("Looking for drives..."), [&](std::stop_token, TaskProgress&) {
        if (recorder_.GetDevices(devices).code != RecordingLibrary::kOk)
            devices.clear();
    });
    driveList_->clear();
    for (const DeviceEntry& device : devices)
        if (device.address != RecordingLibrary::kDiscImageAddress)
            driveList_->addItem(Qs(device.text), QPath(device.address));
    drive_->setEnabled(driveList_->count() > 0);
    driveList_->setEnabled(driveList_->count() > 0);
}

void CChooseRestoreSource::AddImages() {
    std::vector<std::string> files;
    if (!context_.folders.BrowseFiles("Choose the disc images of your backup", context_.paths.DiscImageFolder(),
                                      "Disc images (*.iso);;All files (*)", files))
        return;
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

void CChooseRestoreSource::OnNext() {
    BackupRun& run = context_.run;
    run.restoreSources.clear();
    if (images_->isChecked()) {
        run.restoreMedium = RestoreMedium::Images;
        for (int i = 0; i < imageList_->count(); ++i)
            run.restoreSources.push_back(RawPath(imageList_->item(i)->text()));
    } else if (folder_->isChecked()) {
        run.restoreMedium = RestoreMedium::Folder;
        if (!folderEdit_->text().isEmpty())
            run.restoreSources.push_back(RawPath(folderEdit_->text()));
    } else {
        run.restoreMedium = RestoreMedium::Drive;
        if (driveList_->currentIndex() >= 0)
            run.restoreSources.push_back(RawPath(driveList_->currentData().toString()));
    }
    if (run.restoreSources.empty()) {
        context_.messages.Stop(images_->isChecked() ? "Please add the disc images of your backup first."
                                                     : "Please choose the folder of your backup disc first.");
        return;
    }
    accept();
}
