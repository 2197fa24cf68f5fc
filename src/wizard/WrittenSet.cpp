/*
 * Builds the words used for a written disc set from its date, its number within the day, its disc
 * count and the discs written in this run.
 */
#include "wizard/WrittenSet.h"

#include "base/DateText.h"

std::string WrittenSet::BackupInWords(const std::string& date, int number) {
    // A number of 1 or less gives plain "backup"; 2 gives "backup 2".
    return (number > 1 ? "backup " + std::to_string(number) : std::string("backup")) + " of " + DateInWords(date);
}

namespace {

// "3", "1 to 3", "1 and 2": the written discs follow one another.
std::string Numbers(const std::vector<WrittenSet::Disc>& written) {
    // Reads only the first and last entries, so written must not be empty: discs 2, 3 and 4 give
    // "2 to 4".
    const int first = written.front().number;
    const int last = written.back().number;
    if (first == last)
        return std::to_string(first);
    return std::to_string(first) + (last == first + 1 ? " and " : " to ") + std::to_string(last);
}

} // namespace

std::string WrittenSet::DiscsInWords() const {
    if (written.empty())
        return "";
    return (written.size() == 1 ? "disc " : "discs ") + Numbers(written) + " of " + std::to_string(discs);
}

std::string WrittenSet::Title() const {
    if (written.empty())
        return "";
    if (written.size() == 1)
        return "Disc " + Numbers(written) + " of " + std::to_string(discs) + ", " + BackupInWords();
    // With several discs the set's total is left out.
    return "Discs " + Numbers(written) + ", " + BackupInWords();
}
