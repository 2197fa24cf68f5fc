#include "photoindex/core/AutorunFile.h"

#include <cstdio>
#include <fstream>

bool AutorunFile::Write(const std::string& folder) {
    const std::string path = folder + "/" + kName;
    std::remove(path.c_str());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << kText;
    out.close();
    return static_cast<bool>(out);
}
