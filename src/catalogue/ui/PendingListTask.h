#pragma once

#include "stepkit/WizardContext.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// Lists the designated folder into the run (and the pending list file) and, when asked, counts the new
// (or changed) photographs, off the GUI thread while the please-wait box shows how many photographs were found. Tells the user about folders that
// could not be read, photographs that cannot be listed, and a pending list that could not be written, since
// each of these leaves photographs out of the backup.
class PendingListTask {
public:
    struct Result {
        bool written = false;
        std::size_t photos = 0;
        // The photographs listed, in listing order.
        std::vector<std::string> listed;
        // New or changed since the last backup (moved photographs are neither), and how many of them changed.
        std::size_t newPhotos = 0;
        std::size_t changedPhotos = 0;
        // Which they are, when they were counted.
        std::optional<std::vector<std::string>> newList;
        // The designated folder is not there: nothing was listed or counted, and the step says so itself.
        bool folderMissing = false;
    };
    static Result Run(QWidget* owner, WizardContext& context, bool countNew);
};
