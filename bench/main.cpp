// orvanel-bench: measures Orvanel's speed on real data. Each sub-command prints its figures as "name: value"
// lines.
#include "BenchSupport.h"
#include "base/IniFile.h"
#include "base/SettingsFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::Clock;
using bench::MakeTempFolder;
using bench::SecondsSince;

// settings [N]: N changes and N reads of the settings file, each of which reads (and, for a change, rewrites)
// the whole file as the wizard does.
int BenchSettings(const std::vector<std::string>& args) {
    // Without an argument n is 1000. A non-numeric argument gives atoi's 0, so the loop does not
    // run and the per-operation figure is guarded to 0.0.
    const int n = args.empty() ? 1000 : std::atoi(args[0].c_str());
    const std::string folder = MakeTempFolder();
    // A fresh temporary folder gives each run its own settings file, which EnsureExists creates
    // before timing starts.
    const std::string file = folder + "/ORV.INI";
    if (!SettingsFile(file).EnsureExists()) {
        std::fprintf(stderr, "cannot write the settings file %s\n", file.c_str());
        std::filesystem::remove_all(folder);
        return 1;
    }
    int failed = 0;
    const auto start = Clock::now();
    // i % 10 cycles through the ten keys Key0 to Key9, so the file stays at ten entries however
    // large n is. Each pass writes one key, then reads the same key back.
    for (int i = 0; i < n; ++i) {
        if (!IniFile::SetValue("Key" + std::to_string(i % 10), std::to_string(i), SettingsFile::kSection, file))
            ++failed;
        // The value read is not used; only the time spent reading counts.
        IniFile::GetValue("Key" + std::to_string(i % 10), SettingsFile::kSection, file);
    }
    const double seconds = SecondsSince(start);
    // The folder is removed before the failure check, so it goes on both paths.
    std::filesystem::remove_all(folder);
    if (failed > 0) {
        // Timings of changes that were never written would mean nothing.
        std::fprintf(stderr, "%d of %d changes of the settings file %s could not be written\n", failed, n,
                     file.c_str());
        return 1;
    }
    // For example, 1000 passes in 0.5 seconds print 500.0 microseconds per change and read.
    std::printf("operations: %d\nseconds: %.3f\nmicroseconds_per_change_and_read: %.1f\n", n, seconds,
                n ? seconds * 1e6 / n : 0.0);
    return 0;
}

} // namespace

// Each sub-command's entry point takes the words after the command name and returns the process's
// exit status.
int BenchScan(const std::vector<std::string>& args);
int BenchCount(const std::vector<std::string>& args);
int BenchMoved(const std::vector<std::string>& args);
int BenchCommit(const std::vector<std::string>& args);
int BenchIso(const std::vector<std::string>& args);
int BenchHeal(const std::vector<std::string>& args);
int BenchPlan(const std::vector<std::string>& args);
int BenchThumbs(const std::vector<std::string>& args);
int BenchVerify(const std::vector<std::string>& args);
int BenchRestore(const std::vector<std::string>& args);
int BenchFind(const std::vector<std::string>& args);
int BenchScale(const std::vector<std::string>& args);
int BenchSet(const std::vector<std::string>& args);
int BenchPhotos(const std::vector<std::string>& args);

namespace {

// run is called with the remaining arguments; usage is the line shown for this command when the
// command line is wrong.
struct Command {
    std::function<int(const std::vector<std::string>&)> run;
    const char* usage;
};

// The function-local static is built once, on first use. Being a map, it lists the commands in
// name order in the usage text, not in the order written here.
const std::map<std::string, Command>& Commands() {
    static const std::map<std::string, Command> commands = {
        {"settings", {BenchSettings, "settings [N]       N changes and reads of a settings file"}},
        {"scan", {BenchScan, "scan DIR           walk DIR and write its pending list"}},
        {"count", {BenchCount, "count HISTORY PENDING   new-photograph count of two record files"}},
        {"moved", {BenchMoved, "moved N MOVED           the folder step's count of N photographs, MOVED of them moved"}},
        {"commit", {BenchCommit, "commit HISTORY PENDING  commit copies of two record files"}},
        {"iso", {BenchIso, "iso DIR OUT.iso [--xorriso]  write DIR to an image through the disc-image drive"}},
        {"heal", {BenchHeal, "heal IMAGE PERCENT  give IMAGE recovery data, damage it and repair it"}},
        {"plan", {BenchPlan, "plan N | plan DIR BYTES  plan N made-up photos, or DIR's, onto discs of BYTES"}},
        {"thumbs", {BenchThumbs, "thumbs DIR OUT [THREADS]  thumbnails of every photo under DIR into OUT"}},
        {"scale", {BenchScale, "scale DIR [PHOTO_BYTES]  a large library through the steps' code: count, plan, commits"}},
        {"set", {BenchSet, "set DIR CAPACITY   a set with a photo index onto images of CAPACITY bytes, overlapped and not"}},
        {"photos", {BenchPhotos, "photos OUT N [WIDTH HEIGHT]  N JPEG photographs to run the set bench on"}},
        {"find", {BenchFind, "find N [QUERY...]  the find page of N made-up photos, searched in Chromium"}},
        {"verify", {BenchVerify, "verify IMAGE.iso   check an image against its checksum list, beside sha256sum"}},
        {"restore", {BenchRestore, "restore IMAGE DIR  restore every photograph of an image, beside osirrox"}},
    };
    return commands;
}

} // namespace

// A missing or unknown command prints every usage line and exits with 2, the same status the
// sub-commands give for bad arguments.
int main(int argc, char** argv) {
    if (argc < 2 || !Commands().count(argv[1])) {
        std::fprintf(stderr, "usage: orvanel-bench COMMAND [ARGS]\ncommands:\n");
        for (const auto& [name, command] : Commands())
            std::fprintf(stderr, "  %s\n", command.usage);
        return 2;
    }
    // at() cannot throw here because count() checked the name above; the sub-command's return
    // value becomes the exit status.
    return Commands().at(argv[1]).run(std::vector<std::string>(argv + 2, argv + argc));
}
