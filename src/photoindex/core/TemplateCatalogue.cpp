/*
 * Lists the template folders that can be chosen, and picks which template name to prefer from the
 * settings.
 */
#include "photoindex/core/TemplateCatalogue.h"

#include <algorithm>
#include <filesystem>

std::vector<std::string> TemplateCatalogue::List(const std::string& templateFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error opening or reading the folder ends the listing with whatever was found so far.
    for (std::filesystem::directory_iterator it(templateFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // Hidden entries, non-folders and entries whose type cannot be read are skipped.
        if (!name.empty() && name[0] != '.' && it->is_directory(typeError))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string TemplateCatalogue::PreferredName(const SettingsFile& settings) {
    std::string name = settings.IndexTemplate();
    if (name.empty())
        name = settings.LastIndexTemplate();
    // Falls back from the chosen template to the last one used, then to kDefaultTemplate.
    return name.empty() ? kDefaultTemplate : name;
}
