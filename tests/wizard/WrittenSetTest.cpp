/*
 * Checks how a WrittenSet of a three-disc backup words its written discs and its title: single and
 * paired discs, runs of discs, and an empty set.
 */
#include "wizard/WrittenSet.h"

#include <gtest/gtest.h>

TEST(WrittenSet, SpeaksOfTheDiscsOfTheBackupTheRunWrote) {
    const struct {
        int number;
        std::vector<int> written;
        const char* discs;
        const char* title;
    } cases[] = {
        {1, {1}, "disc 1 of 3", "Disc 1 of 3, backup of 13 December 2026"},
        {1, {1, 2, 3}, "discs 1 to 3 of 3", "Discs 1 to 3, backup of 13 December 2026"},
        {1, {2, 3}, "discs 2 and 3 of 3", "Discs 2 and 3, backup of 13 December 2026"},
        {2, {3}, "disc 3 of 3", "Disc 3 of 3, backup 2 of 13 December 2026"},
        {1, {}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The backup number shows in the title only when it is not 1, as "backup 2 of".
        WrittenSet set{"2026-12-13", c.number, 3, {}};
        for (int disc : c.written)
            set.written.push_back({disc, "13122026_1_" + std::to_string(disc) + "OF3", "", ""});
        EXPECT_EQ(set.DiscsInWords(), c.discs);
        EXPECT_EQ(set.Title(), c.title);
    }
}
