#pragma once

#include "base/BackupType.h"

#include <optional>
#include <string>

// The settings file ORV.INI and its keys, all in the section "Settings". A SettingsFile is only the file's path:
// every getter reads the file anew and every setter rewrites it (through IniFile), so two steps never see
// different values. A missing key, or a file that cannot be read, reads as "". Setters return false, with nothing
// written, when the file could not be read or written.
class SettingsFile {
public:
    static constexpr const char* kSection = "Settings";
    static constexpr const char* kImageFolder = "ImageFolder";
    static constexpr const char* kFileFilter = "FileFilter";
    static constexpr const char* kLastBackupDate = "LastBackupDate";
    static constexpr const char* kLastBackup = "LastBackup";
    static constexpr const char* kLastUsedBurner = "LastUsedBurner";
    static constexpr const char* kIndexTemplateRequired = "IndexTemplateRequired";
    static constexpr const char* kIndexTemplate = "IndexTemplate";
    static constexpr const char* kLastIndexTemplate = "LastIndexTemplate";
    static constexpr const char* kLastIndexTemplateUsed = "LastIndexTemplateUsed";
    static constexpr const char* kCoverText = "CoverText";
    // The disc-image drive's medium: its type ("DVD+R", "CD-R", ...) and a capacity in bytes that overrides it.
    static constexpr const char* kDiscImageType = "DiscImageType";
    static constexpr const char* kDiscImageCapacity = "DiscImageCapacity";
    // "0" turns off reading each disc back after it was written; anything else (or nothing) leaves it on.
    static constexpr const char* kVerifyDiscs = "VerifyDiscs";
    // The recovery data each disc gets after its file system, in percent of it: 1 to 100, 0 for none.
    static constexpr const char* kRecoveryPercent = "RecoveryPercent";
    static constexpr const char* kNextDiscAhead = "NextDiscAhead";
    static constexpr unsigned kDefaultRecoveryPercent = 10;
    static constexpr unsigned kMostRecoveryPercent = 100;

    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

    // When no settings file exists, or an empty one (a first start on a full disk leaves that), creates the
    // first-run file: the section and LastUsedBurner with an empty value. A file with contents is left alone.
    // False when the file could not be made.
    [[nodiscard]] bool EnsureExists() const;
    // Whether the file is too large to be Orvanel's (see IniFile::kMaxBytes). Such a file is never read: every
    // getter gives "" and every setter fails, leaving it as it is.
    bool TooLarge() const;
    // Whether the file is there but holds no settings Orvanel can read: it is empty, holds bytes no text file
    // holds, or has no "Settings" section. (A file that is too large is TooLarge, not this.)
    bool Unreadable() const;
    // Renames an unreadable file to Path() + ".unreadable" (replacing an older one), so that a new one can be made
    // without losing it. The name it now has, or "" when it could not be renamed.
    std::string SetAside() const;

    std::string Get(const std::string& key) const;
    [[nodiscard]] bool Set(const std::string& key, const std::string& value) const;

    // The designated photo folder.
    std::string ImageFolder() const { return Get(kImageFolder); }
    [[nodiscard]] bool SetImageFolder(const std::string& folder) const { return Set(kImageFolder, folder); }
    // The extension filter as written; see FileFilter for its default.
    std::string FileFilter() const { return Get(kFileFilter); }
    // "%d/%m/%Y" of the last completed backup set; empty before the first backup.
    std::string LastBackupDate() const { return Get(kLastBackupDate); }
    [[nodiscard]] bool SetLastBackupDate(const std::string& date) const { return Set(kLastBackupDate, date); }
    // The type of the last completed backup set, kept as "1" (all files) and "2" (only new files); nothing when
    // there was none, or when the file holds something else.
    std::optional<BackupType> LastBackup() const;
    [[nodiscard]] bool SetLastBackup(BackupType type) const;
    // The address of the chosen writer drive.
    std::string LastUsedBurner() const { return Get(kLastUsedBurner); }
    [[nodiscard]] bool SetLastUsedBurner(const std::string& address) const { return Set(kLastUsedBurner, address); }
    // Whether the discs get a photo index, kept as "1" and "0"; nothing before the user has been asked.
    std::optional<bool> IndexTemplateRequired() const;
    // The discs get a photo index.
    bool IndexWanted() const { return IndexTemplateRequired() == true; }
    [[nodiscard]] bool SetIndexTemplateRequired(bool required) const {
        return Set(kIndexTemplateRequired, required ? "1" : "0");
    }
    std::string IndexTemplate() const { return Get(kIndexTemplate); }
    [[nodiscard]] bool SetIndexTemplate(const std::string& name) const { return Set(kIndexTemplate, name); }
    std::string LastIndexTemplate() const { return Get(kLastIndexTemplate); }
    std::string LastIndexTemplateUsed() const { return Get(kLastIndexTemplateUsed); }
    std::string CoverText() const { return Get(kCoverText); }
    std::string DiscImageType() const { return Get(kDiscImageType); }
    std::string DiscImageCapacity() const { return Get(kDiscImageCapacity); }
    bool VerifyDiscs() const { return Get(kVerifyDiscs) != "0"; }
    // RecoveryPercent; kDefaultRecoveryPercent when unset. A value that is not a whole number from 0 to
    // kMostRecoveryPercent counts as unset, and `refused` (when given) gets a sentence that names it and says what
    // is used instead.
    unsigned RecoveryPercent(std::string* refused = nullptr) const;
    // NextDiscAhead: whether the next disc's thumbnails are made while a disc of a set is written, "1" always and
    // "0" never; nothing (or anything else) leaves it to Orvanel, which does when it helps.
    std::optional<bool> NextDiscAhead() const {
        const std::string value = Get(kNextDiscAhead);
        return value == "1" ? std::optional<bool>(true) : value == "0" ? std::optional<bool>(false) : std::nullopt;
    }

private:
    std::string path_;
};
