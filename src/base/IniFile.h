#pragma once

#include "base/IniRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// The settings file: an INI-style text file with CR LF line breaks, read whole on every access and written whole
// on every change. Reading also accepts LF and CR line breaks and a leading UTF-8 byte order mark, as other
// editors write them; writing always gives CR LF and no byte order mark. Nothing is cached between calls. Section and
// key matching is exact and case-sensitive; the marker of a commented-out line is not taken into account.
class IniFile {
public:
    // Orvanel's own settings take a few hundred bytes. A file larger than this was not written by Orvanel (or was
    // filled by something else), and reading it whole on every access would take seconds and much memory: it is
    // not read at all.
    static constexpr std::uintmax_t kMaxBytes = 1024 * 1024;

    // Whether the file exists and is larger than kMaxBytes; it is not opened.
    static bool TooLarge(const std::string& file);
    // Parses the file into records; false when it cannot be read or is larger than kMaxBytes.
    [[nodiscard]] static bool Load(const std::string& file, std::vector<IniRecord>& records);
    // Replaces the file with the records. The new contents are written beside the file and renamed over it, so
    // the file holds either its old or its new contents at every instant. False when that fails.
    [[nodiscard]] static bool Save(const std::string& file, const std::vector<IniRecord>& records);
    // An empty file (an existing one is emptied).
    [[nodiscard]] static bool Create(const std::string& file);
    // Appends a header line for the section, without checking whether it exists already.
    [[nodiscard]] static bool AddSection(const std::string& section, const std::string& file);

    static std::vector<IniRecord> GetRecord(const std::string& key, const std::string& section,
                                            const std::string& file);
    // The value, or "" when the key is absent or the file cannot be read.
    static std::string GetValue(const std::string& key, const std::string& section, const std::string& file);
    // Sets an existing key in place, or inserts a new key right under its section's header (adding the section
    // at the end when it is missing). False, with nothing written, when the file cannot be read or written, or
    // when the key or value holds a line break (it could not be read back as written).
    [[nodiscard]] static bool SetValue(const std::string& key, const std::string& value, const std::string& section,
                                       const std::string& file);
    static bool RecordExists(const std::string& key, const std::string& section, const std::string& file);
    static bool SectionExists(const std::string& section, const std::string& file);

    // Parsing and formatting of the text itself, for callers that hold the contents already.
    static std::vector<IniRecord> Parse(const std::string& text);
    static std::string Format(const std::vector<IniRecord>& records);
};
