/*
 * Splits a record text into its paths by finding each open tag and the next close tag after it.
 * Text between records is skipped.
 */
#include "catalogue/FileRecord.h"

std::vector<std::string_view> FileRecord::Paths(std::string_view text) {
    std::vector<std::string_view> paths;
    std::size_t pos = text.find(kOpen);
    while (pos != std::string_view::npos) {
        const std::size_t start = pos + kOpen.size();
        const std::size_t end = text.find(kClose, start);
        if (end == std::string_view::npos)
            break;
        paths.push_back(text.substr(start, end - start));
        pos = text.find(kOpen, end + kClose.size());
    }
    return paths;
}
