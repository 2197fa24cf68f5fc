#pragma once

#include <string>

// Copies a file or a whole folder tree. Failures are raised as CFExeption.
class FileCopier {
public:
    // Copies `source` (a file or a folder) into `destination`:
    // - file to file: the copy takes the destination's name; without the overwrite flag an existing file is not
    //   replaced, and the copy's name is changed by CopyName until it is free;
    // - file to folder: the copy keeps its name inside the folder;
    // - folder to folder: the folder is copied as a sub-folder of the destination (merging into one of the
    //   same name), and nothing happens when the destination is the folder that holds the source already.
    // A missing source or destination raises "<path> not found"; a folder onto a file "Wrong operation".
    void Copy(const std::string& source, const std::string& destination);

    // The next name for a copy of a file named `stem` (the name without its extension):
    // "x" -> "Copy of x" -> "Copy (1) of x" -> "Copy (2) of x" ...
    static std::string CopyName(const std::string& stem);

    void SetOverwrite(bool overwrite) { overwrite_ = overwrite; }
    bool Overwrite() const { return overwrite_; }
    bool AskBeforeDeletingReadOnly() const { return askBeforeDeletingReadOnly_; }
    const std::string& ErrorText() const { return errorText_; }

private:
    void CopyFile(const std::string& source, std::string destination);
    void CopyTree(const std::string& source, const std::string& destination, int depth);
    [[noreturn]] void Fail(const std::string& text);

    std::string errorText_ = "No error";
    bool askBeforeDeletingReadOnly_ = true;
    bool overwrite_ = false;
};
