#pragma once

#include <string>

// A file in the log folder (the program's LOG folder), always handled whole. A bare file name is completed with
// the log folder on use. Contents are raw bytes.
class LogFolderFile {
public:
    // A file object with no path yet; the owner sets a bare name such as "db.txt" with SetPath.
    explicit LogFolderFile(std::string logFolder);
    LogFolderFile(std::string logFolder, const std::string& name);

    void SetPath(const std::string& path) { path_ = path; }
    // The path as used: the given path, with the log folder in front when it does not hold it already.
    std::string FullPath() const;
    const std::string& Folder() const { return folder_; }

    // Creates the file or cuts it to zero length.
    [[nodiscard]] bool Truncate();
    // Creates the log folder when it is missing, then truncates.
    [[nodiscard]] bool CreateFolderAndTruncate();
    // Adds the text at the end of the file (creating it when missing). What the file held is never lost: a
    // failed or short write is undone and reported with false.
    [[nodiscard]] bool Append(const std::string& text);
    // The whole file, or "" when it cannot be read.
    std::string ReadAll() const;
    // The whole file into `contents`; false when it cannot be read (so a caller can tell an empty file from an
    // unreadable one).
    [[nodiscard]] bool ReadAll(std::string& contents) const;
    // Adds text to the buffer only.
    void Write(const std::string& text) { buffer_ += text; }
    // Appends the buffer and empties it. When the append fails the buffer is kept and false returned.
    [[nodiscard]] bool Flush();
    const std::string& Buffer() const { return buffer_; }

private:
    std::string folder_;
    std::string path_;
    std::string buffer_;
};
