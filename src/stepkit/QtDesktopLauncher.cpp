/*
 * Tries the opener first and falls back to its own windows: a text browser for the help page, and
 * a message with selectable text for an address. Both are parented to the active modal widget or
 * active window and delete themselves on close. The QPointer members then read null.
 */
#include "stepkit/QtDesktopLauncher.h"

#include "stepkit/UiText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextBrowser>

namespace {

// The window Orvanel's own windows belong to: the open step, so that its modality does not block them.
QWidget* Owner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

QtDesktopLauncher::QtDesktopLauncher(std::string helpFile, UrlOpener opener)
    : helpFile_(std::move(helpFile)), opener_(std::move(opener)) {
    if (!opener_)
        opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

// Deleting a QPointer that is already null does nothing, so a window the user closed is not
// deleted twice.
QtDesktopLauncher::~QtDesktopLauncher() {
    delete helpWindow_;
    delete linkMessage_;
}

bool QtDesktopLauncher::OpenHelp() {
    if (opener_(QUrl::fromLocalFile(QPath(helpFile_))))
        return true;
    return ShowHelpWindow();
}

bool QtDesktopLauncher::Open(const std::string& target) {
    // A path to an existing file opens the file; anything else is taken as a web address.
    const QUrl url = QUrl::fromUserInput(Qs(target), QDir::currentPath());
    if (opener_(url))
        return true;
    // A local file is shown as its path, anything else as the text that was given.
    ShowAddress(url.isLocalFile() ? url.toLocalFile() : Qs(target));
    return false;
}

bool QtDesktopLauncher::ShowHelpWindow() {
    const QString file = QPath(helpFile_);
    const bool readable = QFileInfo(file).isReadable();
    // Made once and reused while it is open; after the user closes it, it is deleted and the next
    // call makes a new one.
    if (!helpWindow_) {
        helpWindow_ = new QTextBrowser(Owner());
        helpWindow_->setWindowFlag(Qt::Window);
        helpWindow_->setAttribute(Qt::WA_DeleteOnClose);
        helpWindow_->setObjectName(QStringLiteral("helpWindow"));
        helpWindow_->setWindowTitle(QStringLiteral("Orvanel Help"));
        helpWindow_->resize(640, 560);
    }
    // An unreadable file still gets the window, which shows its path, so the request is answered
    // either way.
    if (readable) {
        helpWindow_->setSource(QUrl::fromLocalFile(file));
    } else {
        helpWindow_->setPlainText(
            QStringLiteral("The help page could not be read:\n%1").arg(QDir::toNativeSeparators(file)));
    }
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
    return readable;
}

void QtDesktopLauncher::ShowAddress(const QString& address) {
    // Only one address message is up at a time: a new request replaces the previous box.
    delete linkMessage_;
    linkMessage_ = new QMessageBox(QMessageBox::Information, QStringLiteral("Orvanel"),
                                   QStringLiteral("Orvanel could not open this address. You can copy it into your "
                                                  "web browser:\n\n%1")
                                       .arg(address),
                                   QMessageBox::Ok, Owner());
    linkMessage_->setObjectName(QStringLiteral("linkMessage"));
    linkMessage_->setAttribute(Qt::WA_DeleteOnClose);
    linkMessage_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // open() shows the box window-modal and returns at once, so Open does not wait for the user.
    linkMessage_->open();
}
