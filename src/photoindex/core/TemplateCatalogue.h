#pragma once

#include "base/SettingsFile.h"

#include <string>
#include <vector>

// The photo index templates: each sub-folder of the template folder whose name does not begin with "." is one
// template, named by the folder. Read anew each time it is asked.
class TemplateCatalogue {
public:
    static constexpr const char* kDefaultTemplate = "Simple";

    // The template names, sorted byte-wise (the order a person finds them in). Empty when the folder is missing.
    static std::vector<std::string> List(const std::string& templateFolder);
    // The template the step selects first: IndexTemplate, else LastIndexTemplate, else "Simple".
    static std::string PreferredName(const SettingsFile& settings);
    // Where the named template's preview picture is.
    static std::string ScreenshotOf(const std::string& templateFolder, const std::string& name) {
        return templateFolder + "/" + name + "/screenshot.bmp";
    }
};
