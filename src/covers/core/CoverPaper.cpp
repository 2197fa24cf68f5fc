/*
 * Works out the system's paper by asking a PaperSettings source in a fixed order: the PAPERSIZE
 * variable, then the first name in /etc/papersize, then the locale's LC_PAPER size in millimetres,
 * and finally A4. Names go through PaperNamed, which trims them and lowers their case before
 * matching the kPapers table. That table also serves the locale match, so both lookups share one
 * list of sizes. SystemPaperSettings reads the real environment, file and locale. SystemPaper
 * takes the interface, so another source can answer instead.
 */
#include "covers/core/CoverPaper.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <langinfo.h>
#include <locale.h>
#include <sstream>

namespace {

// One row of the paper table: the lookup key, the display name and the upright size in millimetres
// (every row has width <= height).
struct NamedPaper {
    const char* key; // lower case, as PAPERSIZE spells it
    const char* name;
    double widthMm;
    double heightMm;
};

// Tabloid and Ledger share one size, so the locale match in SystemPaper, which returns the first
// row that matches, answers Tabloid for that size.
constexpr NamedPaper kPapers[] = {
    {"a3", "A3", 297, 420},
    {"a4", "A4", 210, 297},
    {"a5", "A5", 148, 210},
    {"b4", "B4", 250, 353},
    {"b5", "B5", 176, 250},
    {"letter", "Letter", 215.9, 279.4},
    {"legal", "Legal", 215.9, 355.6},
    {"executive", "Executive", 184.15, 266.7},
    {"tabloid", "Tabloid", 279.4, 431.8},
    {"ledger", "Ledger", 279.4, 431.8},
    {"halfletter", "Half Letter", 139.7, 215.9},
};

// Each byte is passed as an unsigned char because std::tolower is undefined for negative values
// other than EOF.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string Trimmed(std::string_view text) {
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// The first word of the first line that is neither empty nor a comment.
std::string FirstName(const std::string& file) {
    std::istringstream lines(file);
    for (std::string line; std::getline(lines, line);) {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed.front() == '#')
            continue;
        // find_first_of gives npos when the line has no space or tab, and substr then keeps the
        // whole trimmed line.
        return trimmed.substr(0, trimmed.find_first_of(" \t"));
    }
    return {};
}

} // namespace

std::optional<PaperSize> PaperNamed(std::string_view name) {
    // Example: " Letter\n" trims to "Letter" and lowers to "letter", which matches the row for
    // Letter at 215.9 by 279.4.
    const std::string key = Lower(Trimmed(name));
    for (const NamedPaper& paper : kPapers)
        if (key == paper.key)
            return PaperSize{paper.name, paper.widthMm, paper.heightMm};
    return std::nullopt;
}

std::optional<std::string> SystemPaperSettings::PapersizeVariable() const {
    if (const char* value = std::getenv("PAPERSIZE"))
        return std::string(value);
    return std::nullopt;
}

std::optional<std::string> SystemPaperSettings::PapersizeFile() const {
    std::ifstream in("/etc/papersize", std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::pair<int, int>> SystemPaperSettings::LocalePaper() const {
    // The locale the environment names for LC_PAPER (LC_ALL, LC_PAPER, LANG), loaded beside the program's own.
    const locale_t paper = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
    if (!paper)
        return std::nullopt;
    // glibc answers these two items with a number in place of the text pointer.
    const auto number = [&](nl_item item) {
        return static_cast<int>(
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(item, paper))));
    };
    const std::pair<int, int> size(number(_NL_PAPER_WIDTH), number(_NL_PAPER_HEIGHT));
    // The locale is freed before the checks, so every path after a successful newlocale releases
    // it.
    freelocale(paper);
    // A zero or negative side counts as no answer, and SystemPaper then falls back to A4.
    if (size.first <= 0 || size.second <= 0)
        return std::nullopt;
    return size;
}

PaperSize SystemPaper(const PaperSettings& settings) {
    // The nested ifs let both an unset variable and an unknown name fall through to the next
    // source.
    if (const auto variable = settings.PapersizeVariable())
        if (const auto paper = PaperNamed(*variable))
            return *paper;
    if (const auto file = settings.PapersizeFile())
        if (const auto paper = PaperNamed(FirstName(*file)))
            return *paper;
    if (const auto locale = settings.LocalePaper()) {
        // Sorting the pair lets a landscape answer match the upright table. Example: (279, 216)
        // becomes 216 by 279, which is within 1 mm of Letter on each side (0.1 and 0.4).
        const double width = std::min(locale->first, locale->second);
        const double height = std::max(locale->first, locale->second);
        // The locale gives whole millimetres: Letter is 216 by 279.
        for (const NamedPaper& paper : kPapers)
            if (std::abs(paper.widthMm - width) < 1 && std::abs(paper.heightMm - height) < 1)
                return PaperSize{paper.name, paper.widthMm, paper.heightMm};
        // A size with no match in the table comes back with an empty name and the locale's own
        // whole millimetres.
        return PaperSize{std::string(), width, height};
    }
    // The table has an "a4" row, so this lookup always yields a value.
    return *PaperNamed("a4");
}
