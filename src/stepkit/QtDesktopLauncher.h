#pragma once

#include "base/DesktopLauncher.h"

#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <functional>
#include <string>

// Opens the help page and links with the desktop's own handlers (the web browser, for pages and addresses). When
// the desktop cannot, Orvanel answers itself: the help page in a window of its own, a web address or file in a
// message whose text can be selected and copied. A request is never lost without a word.
class QtDesktopLauncher : public DesktopLauncher {
public:
    // Hands a URL to the desktop; true when it was opened. By default QDesktopServices::openUrl.
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit QtDesktopLauncher(std::string helpFile, UrlOpener opener = {});
    ~QtDesktopLauncher() override;

    // True when the desktop or Orvanel's own help window shows the page; false when the page cannot be read (the
    // window then says so).
    bool OpenHelp() override;
    // False when the desktop could not open `target` (the address is then shown in a message).
    bool Open(const std::string& target) override;

    // Orvanel's own help window ("helpWindow") and the last address message ("linkMessage"); null when none is open.
    QTextBrowser* HelpWindow() const { return helpWindow_; }
    QMessageBox* LinkMessage() const { return linkMessage_; }

private:
    bool ShowHelpWindow();
    void ShowAddress(const QString& address);

    std::string helpFile_;
    UrlOpener opener_;
    QPointer<QTextBrowser> helpWindow_;
    QPointer<QMessageBox> linkMessage_;
};
