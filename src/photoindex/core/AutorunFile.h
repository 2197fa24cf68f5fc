#pragma once

#include <string>

// The disc's start-up file autorun.inf, read by the system's disc autorun and by the launcher AutoRunPro.exe,
// which opens the page named by Run1. The same file for every disc and every template.
class AutorunFile {
public:
    // Replaces `folder`/autorun.inf with kText; false when it could not be written.
    [[nodiscard]] static bool Write(const std::string& folder);

    static constexpr const char* kName = "autorun.inf";
    // Four lines and one empty line, CR LF between them, nothing after the last.
    static constexpr const char* kText = "[Autorun]\r\n"
                                         "open=AutoRunPro.exe\r\n"
                                         "\r\n"
                                         "[AutorunPro]\r\n"
                                         "Run1=photo index files\\default.htm";
};
