/*
 * Checks how AppPaths::ForExecutable places its folders. A help.html beside the executable makes
 * that build folder hold both resources and data. An executable in usr/bin with usr/share/orvanel
 * takes its resources from share and writes into XDG_DATA_HOME/orvanel. An empty XDG_DATA_HOME
 * falls back to HOME/.local/share/orvanel. ScopedEnv sets each variable for one test and puts back
 * its earlier state.
 */
#include "base/AppPaths.h"

#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Remembers whether the variable existed, because unset and empty are restored differently.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old, hadOld_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (hadOld_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Stored as a pointer, so the name must outlive the object; the literals used here do.
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

TEST(AppPaths, BuildFolderHoldsEverything) {
    TempDir dir;
    dir.Write("build/help.html", "<html></html>");
    const AppPaths paths = AppPaths::ForExecutable(dir / "build/orvanel");
    EXPECT_EQ(paths.ProgramFolder(), dir / "build");
    EXPECT_EQ(paths.ResourceFolder(), dir / "build");
    EXPECT_EQ(paths.DataFolder(), dir / "build");
    EXPECT_EQ(paths.SettingsFile(), dir / "build/ORV.INI");
    EXPECT_EQ(paths.LogFolder(), dir / "build/LOG/");
    EXPECT_EQ(paths.TemplateFolder(), dir / "build/Album Templates");
    EXPECT_EQ(paths.HelpFile(), dir / "build/help.html");
}

TEST(AppPaths, InstalledCopyWritesIntoUserDataFolder) {
    TempDir dir;
    dir.Write("usr/share/orvanel/help.html", "<html></html>");
    dir.Mkdir("usr/bin");
    ScopedEnv xdg("XDG_DATA_HOME", dir / "data");
    const AppPaths paths = AppPaths::ForExecutable(dir / "usr/bin/orvanel");
    EXPECT_EQ(paths.ResourceFolder(), dir / "usr/share/orvanel");
    EXPECT_EQ(paths.DataFolder(), dir / "data/orvanel");
    EXPECT_EQ(paths.SettingsFile(), dir / "data/orvanel/ORV.INI");
    EXPECT_TRUE(paths.EnsureDataFolder());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data/orvanel"));
}

TEST(AppPaths, DefaultUserDataFolderIsUnderHome) {
    TempDir dir;
    ScopedEnv home("HOME", dir.Path());
    // An empty value must count as unset, so the HOME fallback applies.
    ScopedEnv xdg("XDG_DATA_HOME", "");
    const AppPaths paths = AppPaths::ForExecutable(dir / "bin/orvanel");
    EXPECT_EQ(paths.DataFolder(), dir / ".local/share/orvanel");
}

} // namespace
