#include "app/CommandLine.h"

#include "base/Vendor.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

CommandLine Parse(const QStringList& args) {
    return CommandLine::Parse(QStringList{QStringLiteral("orvanel")} + args);
}

} // namespace

TEST(CommandLine, NoArgumentsRunsTheWizardWithTheUsualFolders) {
    const CommandLine line = Parse({});
    EXPECT_TRUE(line.RunWizard());
    EXPECT_EQ(line.ExitCode(), 0);
    EXPECT_TRUE(line.DataFolder().isEmpty());
    const AppPaths usual = AppPaths::ForExecutable("/opt/orvanel/bin/orvanel");
    EXPECT_EQ(line.Paths("/opt/orvanel/bin/orvanel").DataFolder(), usual.DataFolder());
}

TEST(CommandLine, VersionPrintsTheProjectVersion) {
    const CommandLine line = Parse({QStringLiteral("--version")});
    EXPECT_FALSE(line.RunWizard());
    EXPECT_EQ(line.ExitCode(), 0);
    EXPECT_EQ(line.Output(), QStringLiteral("Orvanel %1\n").arg(QLatin1String(kVersion)));
    EXPECT_EQ(line.Output(), QStringLiteral("Orvanel " ORVANEL_VERSION "\n"));
}

TEST(CommandLine, HelpListsTheOptionsAndEndsWell) {
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        SCOPED_TRACE(option.toStdString());
        const CommandLine line = Parse({option});
        EXPECT_FALSE(line.RunWizard());
        EXPECT_EQ(line.ExitCode(), 0);
        EXPECT_TRUE(line.Output().contains(QStringLiteral("--data-dir")));
        EXPECT_TRUE(line.Output().contains(QStringLiteral("--version")));
    }
}

// Wrong command lines never start the wizard: they print the problem and the usage, and end with 2.
TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    const struct {
        QStringList args;
        const char* problem;
    } cases[] = {
        {{QStringLiteral("--frobnicate")}, "frobnicate"},
        {{QStringLiteral("-x")}, "x"},
        {{QStringLiteral("--data-dir")}, "data-dir"},
        {{QStringLiteral("--data-dir=")}, "data-dir"},
        {{QStringLiteral("--data-dir"), QStringLiteral("/tmp/a"), QStringLiteral("stray")}, "stray"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CommandLine line = Parse(c.args);
        EXPECT_FALSE(line.RunWizard());
        EXPECT_EQ(line.ExitCode(), 2);
        EXPECT_TRUE(line.IsError());
        EXPECT_TRUE(line.Output().contains(QLatin1String(c.problem))) << line.Output().toStdString();
        EXPECT_TRUE(line.Output().contains(QStringLiteral("--data-dir"))) << "the usage is shown";
    }
}

TEST(CommandLine, DataDirPutsEverythingWrittenIntoThatFolder) {
    for (const QStringList& args : {QStringList{QStringLiteral("--data-dir"), QStringLiteral("/tmp/orv-data/")},
                                    QStringList{QStringLiteral("--data-dir=/tmp/orv-data")}}) {
        const CommandLine line = Parse(args);
        ASSERT_TRUE(line.RunWizard());
        const AppPaths paths = line.Paths("/opt/orvanel/bin/orvanel");
        EXPECT_EQ(paths.DataFolder(), "/tmp/orv-data");
        EXPECT_EQ(paths.SettingsFile(), "/tmp/orv-data/ORV.INI");
        EXPECT_EQ(paths.LogFolder(), "/tmp/orv-data/LOG/");
        EXPECT_EQ(paths.DiscImageFolder(), "/tmp/orv-data/Disc Images");
        // What it only reads stays where it was.
        EXPECT_EQ(paths.ResourceFolder(), AppPaths::ForExecutable("/opt/orvanel/bin/orvanel").ResourceFolder());
    }
}

TEST(CommandLine, ARelativeDataDirIsTakenFromTheCurrentFolder) {
    const CommandLine line = Parse({QStringLiteral("--data-dir"), QStringLiteral("backup-data")});
    ASSERT_TRUE(line.RunWizard());
    EXPECT_EQ(line.DataFolder(), QDir::current().absoluteFilePath(QStringLiteral("backup-data")));
}
