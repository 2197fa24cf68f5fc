/*
 * Collects each record's path into a vector of views that borrow from `text`.
 */
#include "catalogue/core/FileRecord.h"

std::vector<std::string_view> FileRecord::Paths(std::string_view text) {
    std::vector<std::string_view> paths;
    ForEachPath(text, [&](std::string_view path) { paths.push_back(path); });
    return paths;
}
