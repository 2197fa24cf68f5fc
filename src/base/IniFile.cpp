/*
 * Reads and writes the settings file as a list of IniRecord, one for each header or key line, with
 * plain comment lines attached to the record below them. Each accessor loads the whole file
 * through Load, which is capped by size, and works on the records. Every change is written back
 * whole through Save, which uses AtomicFile. Parse and Format convert between text and records,
 * and Format always writes CR LF. Comment lines after the last record do not survive a load and
 * save.
 */
#include "base/IniFile.h"

#include "base/AtomicFile.h"

#include <filesystem>
#include <fstream>

namespace {

// Trims spaces, tabs, CR and LF at both ends; a line of blanks only gives "".
std::string Strip(const std::string& s) {
    const char* blanks = " \t\r\n";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// Returns the first match in file order, so a key repeated later in its section is never seen.
const IniRecord* FindRecord(const std::vector<IniRecord>& records, const std::string& key, const std::string& section) {
    for (const auto& r : records)
        if (r.Section == section && r.Key == key)
            return &r;
    return nullptr;
}

} // namespace

std::vector<IniRecord> IniFile::Parse(const std::string& text) {
    std::vector<IniRecord> records;
    std::string comments;
    std::string currentSection;
    // Another editor may have saved the file with a UTF-8 byte order mark, and with LF or CR line ends: all of
    // them read as the same settings (they are written back in Orvanel's own format).
    std::size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (pos < text.size()) {
        // A CR LF pair counts as two line ends; the empty text between them is skipped below as a
        // blank line.
        auto end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Strip(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty())
            continue;

        IniRecord record;
        // A marked line holding neither "[" nor "=" is a plain comment. Otherwise it is a
        // commented-out header or key and stays a record with its marker, so "#Theme=dark" gives
        // Marker '#', Key "Theme" and Value "dark".
        if (line[0] == '#' || line[0] == ';') {
            if (line.find('[') == std::string::npos && line.find('=') == std::string::npos) {
                comments += line + "\r\n";
                continue;
            }
            record.Marker = line[0];
            line = Strip(line.substr(1));
        }

        if (!line.empty() && line[0] == '[') {
            // A header only when the line begins with "[": a value such as a folder path may hold brackets.
            const auto close = line.find(']');
            // "[Backup] x" gives "Backup"; "[Backup" with no closing bracket also gives "Backup".
            currentSection = close == std::string::npos ? line.substr(1) : line.substr(1, close - 1);
            record.Section = currentSection;
        } else if (const auto eq = line.find('='); eq != std::string::npos) {
            record.Section = currentSection;
            // Only the whole line is trimmed, so "a = b" gives Key "a " and Value " b".
            record.Key = line.substr(0, eq);
            record.Value = line.substr(eq + 1);
        } else {
            // Neither a header nor a key line: keep its text with the comments of the next line rather than
            // turning it into an empty section header.
            comments += (record.Marker == ' ' ? std::string() : std::string(1, record.Marker)) + line + "\r\n";
            continue;
        }
        // Comment lines gathered since the previous record move onto this one.
        record.Comments = std::move(comments);
        comments.clear();
        records.push_back(std::move(record));
    }
    return records; // comments after the last line are dropped
}

std::string IniFile::Format(const std::vector<IniRecord>& records) {
    std::string text;
    for (const auto& r : records) {
        text += r.Comments;
        // Each line starts with its marker, a space for a live line; Parse trims that space away
        // on reading.
        text += r.Marker;
        if (r.Key.empty())
            text += "[" + r.Section + "]";
        else
            text += r.Key + "=" + r.Value;
        text += "\r\n";
    }
    return text;
}

bool IniFile::TooLarge(const std::string& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // A missing or unsized file is not counted as too large; Load then fails when opening it.
    return !ec && size > kMaxBytes;
}

bool IniFile::Load(const std::string& file, std::vector<IniRecord>& records) {
    if (TooLarge(file))
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    // The limit holds while reading too, should the file have grown since its size was looked at.
    std::string text;
    char chunk[16 * 1024];
    // A short last chunk sets the fail flag, but gcount still holds its bytes, so they are
    // appended. The loop ends when gcount is 0.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxBytes)
            return false;
    }
    // Only bad marks a read error; eof and fail are expected from the short final read.
    if (in.bad())
        return false;
    records = Parse(text);
    return true;
}

bool IniFile::Save(const std::string& file, const std::vector<IniRecord>& records) {
    return AtomicFile::Replace(file, Format(records));
}

bool IniFile::Create(const std::string& file) {
    return Save(file, {});
}

bool IniFile::AddSection(const std::string& section, const std::string& file) {
    std::vector<IniRecord> records;
    if (!Load(file, records))
        return false;
    IniRecord header;
    header.Section = section;
    records.push_back(header);
    return Save(file, records);
}

std::vector<IniRecord> IniFile::GetRecord(const std::string& key, const std::string& section, const std::string& file) {
    std::vector<IniRecord> records;
    if (!Load(file, records))
        return {};
    if (const auto* r = FindRecord(records, key, section))
        return {*r};
    return {};
}

std::string IniFile::GetValue(const std::string& key, const std::string& section, const std::string& file) {
    const auto found = GetRecord(key, section, file);
    return found.empty() ? std::string() : found.front().Value;
}

bool IniFile::SetValue(const std::string& key, const std::string& value, const std::string& section,
                       const std::string& file) {
    // A line break would split the value into separate lines when the file is parsed again.
    const auto breaksLine = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    if (breaksLine(key) || breaksLine(value) || breaksLine(section))
        return false;

    std::vector<IniRecord> records;
    if (!Load(file, records))
        return false;

    IniRecord added;
    added.Section = section;
    added.Key = key;
    added.Value = value;

    // The first record of the section, normally its header, marks where a new key goes. [Main]
    // followed by A=1, with B set, becomes [Main], B, A=1. A commented-out line with the same key
    // is updated in place and stays commented out.
    auto firstOfSection = records.end();
    bool done = false;
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (it->Section != section)
            continue;
        if (firstOfSection == records.end())
            firstOfSection = it;
        if (it->Key == key) {
            it->Value = value;
            done = true;
            break;
        }
    }
    if (!done) {
        if (firstOfSection != records.end()) {
            records.insert(firstOfSection + 1, added);
        } else {
            // A missing section gets its header and the key at the end of the file.
            IniRecord header;
            header.Section = section;
            records.push_back(header);
            records.push_back(added);
        }
    }
    return Save(file, records);
}

bool IniFile::RecordExists(const std::string& key, const std::string& section, const std::string& file) {
    return !GetRecord(key, section, file).empty();
}

bool IniFile::SectionExists(const std::string& section, const std::string& file) {
    std::vector<IniRecord> records;
    if (!Load(file, records))
        return false;
    // A commented-out header or key of the section counts too.
    for (const auto& r : records)
        if (r.Section == section)
            return true;
    return false;
}
