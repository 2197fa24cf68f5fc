#pragma once

#include "base/BackupType.h"
#include "wizard/WrittenSet.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The ways through the wizard. The welcome leads to the first step of the way the user chose; each way numbers its
// steps from 1.
enum class WizardPath { Backup, Restore };

// What the restore path reads discs from.
enum class RestoreMedium { Images, Folder, Drive };

// A photograph found in the catalogue and chosen for a restore: the disc that holds it and where on that disc.
struct FoundPhoto {
    std::string label;    // of its disc: "13122026_2_3OF3"
    std::string discPath; // from the disc's root: "Photos/2019/IMG_1.jpg"
    friend bool operator==(const FoundPhoto&, const FoundPhoto&) = default;
};

// What the steps of one run hand to each other: the choices and flags the wizard driver reads and writes, and the
// lists of the backup. One instance lives for the whole run, so they survive while the user goes back and forth.
class BackupRun {
public:
    // The way through the wizard the user took at the welcome.
    WizardPath path = WizardPath::Backup;
    // The unfinished backup the user chose at start-up to finish (its id in the backup catalogue); 0 for none.
    std::int64_t finishBackup = 0;
    // The settings file could not be read at start-up and was set aside: the backup counts as a first one, but the
    // backup history stays as it is.
    bool keepHistory = false;
    // Folder step: the user picked a folder that holds photographs. Set at start-up.
    bool folderPicked = true;
    // Backup-type step: what this backup writes; nothing until the step first set it.
    std::optional<BackupType> backupType;
    // Backup-type step closed itself at once because the backup counts as a first backup.
    bool typeStepSkipped = false;
    // Set by the folder change reset when the folder step changed the designated folder.
    bool folderChanged = false;
    // Photo index step: the user toggled the no-photo-index choice. Set at start-up.
    bool indexChoiceChanged = true;
    // Drive step: how many writers it listed; with exactly one it closes itself.
    int listedWriters = 0;
    // Burn step: rebuild the disc contents before the next disc. Set at start-up.
    bool selectionChanged = true;
    // Burn step: the backup type it was handed.
    BackupType burnBackupType = BackupType::All;
    // Burn step: how many discs its last showing made (and checked, when checks are on), and whether they were
    // disc images; for the done step's words.
    int discsWritten = 0;
    bool discImages = false;
    // Burn step: the backup it wrote, and which of its discs, with their labels or image files.
    WrittenSet writtenSet;
    // Burn step: why photographs of those discs have no thumbnail in their photo index, a sentence each.
    std::vector<std::string> withoutThumbnail;
    // Done step: the user chose to print a case cover.
    bool printCover = false;
    // Cover-image step: its montages are made.
    bool coverImagesFinished = false;

    // Restore path, source step: what to read, in the order given: disc image files, a mounted disc's folder, or a
    // drive's address; further discs of a set are asked for in the same kind.
    std::vector<std::string> restoreSources;
    RestoreMedium restoreMedium = RestoreMedium::Images;
    // Restore path, source step: the photographs chosen from a search of the catalogue; when there are any, only
    // they are restored (and the discs given may be none: those that hold them are asked for).
    std::vector<FoundPhoto> restoreOnly;
    // Restore path, restore step: where it restored to, and what it did, in plain words, for the done step.
    std::string restoredInto;
    std::string restoreSummary;

    // Folder and backup-type steps: every photograph of the designated folder as their last listing found it
    // (full paths, in listing order). The pending list file holds the same list, for what persists between runs.
    std::vector<std::string> listedPhotos;
    // Folder and backup-type steps: the photographs of `listedPhotos` that their count found new or changed since
    // their last disc (in listing order); unset when they did not count. The burn step takes them rather than count
    // again, as long as no disc was recorded since.
    std::optional<std::vector<std::string>> newPhotos;
    // Burn step: every photograph of the backup (full paths, sorted).
    std::vector<std::string> backupFiles;
    // Every photograph that went onto a disc (or disc image) in this run, whichever showing of the burn step wrote
    // it. Only these join the backup history when the run ends.
    std::set<std::string> writtenPhotos;
    // Cover-image step: the photographs its montages are made of.
    std::vector<std::string> coverImageSources;
    // Cover-image step: the pictures it made, for the cover step.
    std::vector<std::string> coverImages;

    // On the way from the done step to the covers: the cover-image step works on the backup's photographs.
    void CopyBackupFileListToCoverImages() { coverImageSources = backupFiles; }
};
