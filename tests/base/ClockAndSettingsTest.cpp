#include "base/SettingsFile.h"
#include "base/SystemClock.h"

#include "support/FixedClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, WritesBothDateFormatsWithLeadingZeros) {
    const struct {
        CalendarDate day;
        const char* disc;
        const char* backup;
    } cases[] = {
        {{1, 2, 2025}, "01022025", "01/02/2025"},
        {{24, 12, 2026}, "24122026", "24/12/2026"},
        {{9, 10, 999}, "09100999", "09/10/0999"},
    };
    for (const auto& c : cases) {
        const FixedClock clock(c.day);
        EXPECT_EQ(clock.DiscDate(), c.disc);
        EXPECT_EQ(clock.BackupDate(), c.backup);
    }
    const std::string today = SystemClock().BackupDate();
    ASSERT_EQ(today.size(), 10u);
    EXPECT_EQ(today[2], '/');
    EXPECT_EQ(today[5], '/');
}

// Each typed setter writes the key the rest of Orvanel (and an existing settings file) reads under that name.
TEST(SettingsFile, TypedAccessUsesTheFilesKeys) {
    TempDir dir;
    const SettingsFile settings(dir / "ORV.INI");
    EXPECT_EQ(settings.ImageFolder(), ""); // no file yet: everything reads as empty
    EXPECT_FALSE(settings.SetImageFolder("/photos"));
    ASSERT_TRUE(settings.EnsureExists());
    EXPECT_EQ(TempDir::Read(settings.Path()), " [Settings]\r\n LastUsedBurner=\r\n");

    ASSERT_TRUE(settings.SetImageFolder("/home/me/[2019] Trip"));
    ASSERT_TRUE(settings.SetLastBackupDate("24/12/2026"));
    ASSERT_TRUE(settings.SetLastBackup(BackupType::OnlyNew));
    ASSERT_TRUE(settings.SetLastUsedBurner("/dev/sr0"));
    ASSERT_TRUE(settings.SetIndexTemplateRequired(true));
    ASSERT_TRUE(settings.SetIndexTemplate("Simple"));
    const struct {
        const char* key;
        std::string typed;
        const char* value;
    } cases[] = {
        {"ImageFolder", settings.ImageFolder(), "/home/me/[2019] Trip"},
        {"LastBackupDate", settings.LastBackupDate(), "24/12/2026"},
        {"LastUsedBurner", settings.LastUsedBurner(), "/dev/sr0"},
        {"IndexTemplate", settings.IndexTemplate(), "Simple"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.typed, c.value) << c.key;
        EXPECT_EQ(settings.Get(c.key), c.value) << c.key;
    }
    EXPECT_EQ(settings.LastBackup(), BackupType::OnlyNew);
    EXPECT_EQ(settings.Get("LastBackup"), "2");
    EXPECT_EQ(settings.IndexTemplateRequired(), true);
    EXPECT_EQ(settings.Get("IndexTemplateRequired"), "1");
    ASSERT_TRUE(settings.SetIndexTemplateRequired(false));
    EXPECT_EQ(settings.IndexTemplateRequired(), false);
    EXPECT_EQ(settings.Get("IndexTemplateRequired"), "0");
    ASSERT_TRUE(settings.SetLastBackup(BackupType::All));
    EXPECT_EQ(settings.Get("LastBackup"), "1");
    // What is not one of the values read as nothing.
    for (const char* value : {"", "3", "yes"}) {
        ASSERT_TRUE(settings.Set("LastBackup", value));
        ASSERT_TRUE(settings.Set("IndexTemplateRequired", value));
        EXPECT_FALSE(settings.LastBackup()) << value;
        EXPECT_FALSE(settings.IndexTemplateRequired()) << value;
    }

    // Keys the program never writes are read as the user wrote them.
    dir.Write("ORV.INI", " [Settings]\r\n FileFilter=*.tif\r\n CoverText=Summer\r\n LastIndexTemplate=Dark\r\n"
                         " LastIndexTemplateUsed=1\r\n DiscImageType=CD-R\r\n DiscImageCapacity=1000\r\n");
    EXPECT_EQ(settings.FileFilter(), "*.tif");
    EXPECT_EQ(settings.CoverText(), "Summer");
    EXPECT_EQ(settings.LastIndexTemplate(), "Dark");
    EXPECT_EQ(settings.LastIndexTemplateUsed(), "1");
    EXPECT_EQ(settings.DiscImageType(), "CD-R");
    EXPECT_EQ(settings.DiscImageCapacity(), "1000");
}

// RecoveryPercent, as the user writes it into ORV.INI (CR LF lines, a blank before each): 10 when unset, 0 for none;
// anything else that is no whole number from 0 to 100 is refused in words that name it, and 10 is used.
TEST(SettingsFile, RecoveryPercentIsAWholeNumberUpToAHundred) {
    TempDir dir;
    const SettingsFile settings(dir / "ORV.INI");
    const struct {
        const char* line; // nullptr: no such line
        unsigned percent;
        bool refused;
    } cases[] = {
        {nullptr, 10, false}, {"RecoveryPercent=", 10, false}, {"RecoveryPercent=0", 0, false},
        {"RecoveryPercent=25", 25, false}, {"RecoveryPercent=100", 100, false}, {"RecoveryPercent=101", 10, true},
        {"RecoveryPercent=-5", 10, true}, {"RecoveryPercent=ten", 10, true}, {"RecoveryPercent=7.5", 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "(none)");
        dir.Write("ORV.INI", std::string(" [Settings]\r\n LastUsedBurner=\r\n") + (c.line ? std::string(" ") + c.line + "\r\n" : ""));
        std::string refused;
        EXPECT_EQ(settings.RecoveryPercent(&refused), c.percent);
        EXPECT_EQ(settings.RecoveryPercent(), c.percent);
        if (c.refused) {
            EXPECT_NE(refused.find(std::string(c.line) + " in " + settings.Path()), std::string::npos) << refused;
            EXPECT_NE(refused.find("10%"), std::string::npos) << refused;
        } else {
            EXPECT_EQ(refused, "");
        }
    }
}

} // namespace
