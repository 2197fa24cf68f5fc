#pragma once

#include <string>

// Replaces every occurrence of a placeholder such as "[BACKUP_FILE_COUNT]" in a message text.
inline std::string ReplaceAll(std::string text, const std::string& placeholder, const std::string& value) {
    if (placeholder.empty())
        return text;
    for (auto pos = text.find(placeholder); pos != std::string::npos; pos = text.find(placeholder, pos + value.size()))
        text.replace(pos, placeholder.size(), value);
    return text;
}
