/*
 * Wraps the static QFileDialog choosers. Each parents its dialog to the active modal widget and
 * holds a FocusReturn across the call, whose destructor hands the keyboard back once the dialog
 * has closed.
 */
#include "stepkit/QtFolderBrowser.h"

#include "stepkit/FocusReturn.h"
#include "stepkit/UiText.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

bool QtFolderBrowser::Browse(const std::string& prompt, const std::string& start, std::string& chosen) {
    QString from = QPath(start);
    // With no start folder, the chooser opens in the user's pictures folder.
    if (from.isEmpty())
        from = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QWidget* owner = QApplication::activeModalWidget();
    // Made before the dialog opens, so it records the window and its focused control while that
    // window is still active.
    const FocusReturn focusBack(owner);
    const QString folder = QFileDialog::getExistingDirectory(owner, Qs(prompt), from, QFileDialog::ShowDirsOnly);
    // An empty result means the user cancelled; chosen is then left as it was.
    if (folder.isEmpty())
        return false;
    chosen = RawPath(folder);
    return true;
}

bool QtFolderBrowser::BrowseFiles(const std::string& prompt, const std::string& start, const std::string& filter,
                                  std::vector<std::string>& chosen) {
    QString from = QPath(start);
    if (from.isEmpty())
        from = QDir::homePath();
    QWidget* owner = QApplication::activeModalWidget();
    const FocusReturn focusBack(owner);
    const QStringList files = QFileDialog::getOpenFileNames(owner, Qs(prompt), from, Qs(filter));
    chosen.clear();
    for (const QString& file : files)
        chosen.push_back(RawPath(file));
    return !chosen.empty();
}

bool QtFolderBrowser::SaveFile(const std::string& prompt, const std::string& suggested, const std::string& filter,
                               std::string& chosen) {
    QWidget* owner = QApplication::activeModalWidget();
    const FocusReturn focusBack(owner);
    const QString file = QFileDialog::getSaveFileName(owner, Qs(prompt), QPath(suggested), Qs(filter));
    if (file.isEmpty())
        return false;
    chosen = RawPath(file);
    return true;
}
