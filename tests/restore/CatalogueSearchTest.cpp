#include "restore/core/CatalogueSearch.h"

#include "stepkit/UiText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Restore::CatalogueSearch;

// The search of the find page: every word in the folder or the name, without regard to case, composed alike.
TEST(CatalogueSearch, MatchesAsTheFindPageDoes) {
    struct Case {
        const char* query;
        const char* discPath;
        bool matches;
    };
    const Case cases[] = {
        {"beach", "Photos/2019/Beach/IMG_1.jpg", true},
        {"beach 2019", "Photos/2019/Beach/IMG_1.jpg", true},
        {"  BEACH   img_1 ", "Photos/2019/Beach/IMG_1.jpg", true},
        {"beach 2020", "Photos/2019/Beach/IMG_1.jpg", false},
        {"img_2", "Photos/2019/Beach/IMG_1.jpg", false},
        // A word with a "/" may run from the folder into the name; one without may not.
        {"beach/img", "Photos/2019/Beach/IMG_1.jpg", true},
        {"beachimg", "Photos/2019/Beach/IMG_1.jpg", false},
        // Composed alike: "é" as one character matches "e" and a combining accent, and the other way round.
        {"caf\xC3\xA9", "Photos/cafe\xCC\x81/a.jpg", true},
        {"cafe\xCC\x81", "Photos/caf\xC3\xA9/a.jpg", true},
        {"CAF\xC3\x89", "Photos/caf\xC3\xA9/a.jpg", true},
        {"\xC3\x84PFEL", "Photos/\xC3\xA4pfel.jpg", true},
        {"cafe", "Photos/caf\xC3\xA9/a.jpg", false},
        // A query that composes to ASCII (the Kelvin sign is "K") meets a plain ASCII path.
        {"\xE2\x84\xAA" "ELVIN", "Photos/kelvin.jpg", true},
        // A name that is not UTF-8 can still be found by its other letters.
        {"caf", "Photos/caf\xE9.jpg", true},
        {"", "Photos/a.jpg", false},
        {"   ", "Photos/a.jpg", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CatalogueSearch(c.query, FoldedForSearch).Matches(c.discPath), c.matches) << c.query << " in " << c.discPath;
    // Without a fold given, ASCII letters still meet whatever their case.
    EXPECT_TRUE(CatalogueSearch("BEACH img").Matches("Photos/2019/Beach/IMG_1.jpg"));
    EXPECT_FALSE(CatalogueSearch("beach").Matches("Photos/2019/Bay/IMG_1.jpg"));
}

} // namespace
