/*
 * Runs the change-folder loop: it warns about losing the history, browses, refuses a folder
 * without photographs and stores the choice, then returns one of four outcomes. Chosen() holds a
 * folder only after Chosen or HistoryLost.
 */
#include "catalogue/core/FolderChoice.h"

#include "base/SettingsFile.h"
#include "catalogue/core/SelectionTexts.h"

FolderChoice::FolderChoice(std::string settingsFile, MessageService& messages, FolderBrowser& browser,
                           std::function<bool(const std::string&)> containsPhoto)
    : settingsFile_(std::move(settingsFile)), messages_(messages), browser_(browser),
      containsPhoto_(std::move(containsPhoto)) {}

FolderChoice::Outcome FolderChoice::Change() {
    for (;;) {
        const std::string folder = SettingsFile(settingsFile_).ImageFolder();
        const std::string lastDate = SettingsFile(settingsFile_).LastBackupDate();
        // A history counts only when both a folder and a last backup date are stored. The warning
        // is then asked again on every retry after a folder without photographs.
        const bool hasHistory = !folder.empty() && !lastDate.empty();
        if (hasHistory && !messages_.AskYesNo(SelectionTexts::kChangeFolderWarning))
            return Outcome::Unchanged;

        std::string chosen;
        // Both a cancel and an empty choice leave the settings untouched.
        if (!browser_.Browse(SelectionTexts::kBrowserPrompt, folder, chosen) || chosen.empty())
            return Outcome::Unchanged;

        if (!containsPhoto_(chosen)) {
            messages_.Inform(SelectionTexts::kNoPhotos);
            // Goes back to the warning and the chooser instead of returning.
            continue;
        }
        if (!SettingsFile(settingsFile_).SetImageFolder(chosen)) {
            messages_.Stop("Orvanel could not save your choice of folder in its settings file " + settingsFile_ +
                           ". Please check that the disk is not full and that you may write there.");
            return Outcome::NotStored;
        }
        chosen_ = chosen;
        if (hasHistory) {
            messages_.Inform(SelectionTexts::kHistoryDeleted);
            return Outcome::HistoryLost;
        }
        return Outcome::Chosen;
    }
}
