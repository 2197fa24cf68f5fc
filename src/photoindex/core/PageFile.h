#pragma once

#include <string>

// Writes a generated page: the page text and one closing line end, every line end written as CR LF (a template
// saved with CR LF keeps one CR per line; it does not get two).
class PageFile {
public:
    // False when the file could not be written; whatever it held before is replaced.
    [[nodiscard]] static bool Write(const std::string& path, const std::string& text);
    // `text` with a line end added and every LF or CR LF made CR LF.
    static std::string WithCrLf(const std::string& text);
};
