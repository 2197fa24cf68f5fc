// Speed of the photo index's "Find a photo" page: its data for a large catalogue, and a search in Chromium.
#include "BenchSupport.h"
#include "disclayout/PhotoIndexPages.h"
#include "photoindex/core/FindPage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

// A made-up but lifelike catalogue: `count` photographs in folders of a year and an event (about 50 each, some
// with a day folder below), named as cameras and phones name them, backed up in several backups (the first holds
// half, five later ones the rest) onto DVDs of 900 photographs.
std::vector<CataloguedPhoto> Catalogue(long count) {
    static const char* const kEvents[] = {"Beach Holiday", "Christmas",   "Birthday Party", "Garden",  "Hiking Trip",
                                          "Wedding",       "School Play", "Ski Trip",       "Zoo",     "Grandma's 80th",
                                          "Summer Camp",   "Easter",      "New Year",       "Concert", "Road Trip"};
    static const char* const kPlaces[] = {"Cornwall", "Lake District", "M\xC3\xA1laga", "Z\xC3\xBCrich",
                                          "Brighton", "Krak\xC3\xB3w",  "Edinburgh",     "Lisbon"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    // Photographs per disc: within a backup, photograph i goes on disc i / 900 + 1.
    constexpr long kPerDisc = 900;
    std::vector<CataloguedPhoto> photos;
    photos.reserve(static_cast<std::size_t>(count));
    // The seed is fixed, so each run with the same count makes the same catalogue.
    std::uint64_t seed = 2463534242;
    // A shift-and-xor generator over `seed`; it draws the numbers in Pixel-style names, the sizes
    // and the checksum digits, so the order of the calls below decides every value.
    const auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    long done = 0;
    // Backups are made until `done` reaches count. The first takes count / 2, each later one
    // (count - count / 2 + 4) / 5, at least 1 each. For 1,000 photographs that is 500, then 100 in
    // each of backups 2 to 6.
    for (int backup = 1; done < count; ++backup) {
        const long inBackup = backup == 1 ? std::max(1L, count / 2) : std::max(1L, (count - count / 2 + 4) / 5);
        // The last backup is cut to what is left, so the total is exactly count.
        const long size = std::min(inBackup, count - done);
        // The operator order is backup * 3, then % 28, then + 1. Backup 1 gets day 4 and month
        // index 5, so its label is 04062026 and its words are "backup 1 of 4 June 2026".
        const int day = 1 + backup * 3 % 28, month = (backup * 5) % 12;
        char label[16], words[64];
        std::snprintf(label, sizeof label, "%02d%02d2026", day, month + 1);
        std::snprintf(words, sizeof words, "backup %d of %d %s 2026", backup, day, kMonths[month]);
        // Rounded up: 500 photographs need 1 disc, 1,800 need 2 and 1,801 need 3.
        const int discs = static_cast<int>((size + kPerDisc - 1) / kPerDisc);
        for (long i = 0; i < size; ++i, ++done) {
            // The folder number uses `done`, not `i`, so folders of 50 run on across backups.
            // Year, month, day, event and place cycle with different periods, which gives varied
            // folder names.
            const long folder = done / 50;
            const int year = 2005 + static_cast<int>(folder % 22);
            char path[256];
            int at = std::snprintf(path, sizeof path, "%d/%d-%02ld-%02ld %s %s/", year, year, folder % 12 + 1,
                                   folder % 28 + 1, kEvents[folder % 15], kPlaces[folder % 8]);
            // Every fourth folder gets a Day subfolder, which changes every 10 photographs over 5
            // days; `at` moves past it so the file name follows it.
            if (folder % 4 == 0)
                at += std::snprintf(path + at, sizeof path - at, "Day %ld/", done / 10 % 5 + 1);
            // The folder number also picks the naming style, so all photographs in one folder are
            // named alike.
            switch (folder % 4) {
            case 0:
                std::snprintf(path + at, sizeof path - at, "IMG_%04ld.JPG", done % 10000);
                break;
            case 1:
                std::snprintf(path + at, sizeof path - at, "DSC%05ld.JPG", done % 100000);
                break;
            case 2:
                std::snprintf(path + at, sizeof path - at, "PXL_%d%02ld%02ld_%06ld%03ld.jpg", year,
                              folder % 12 + 1, folder % 28 + 1, static_cast<long>(next() % 240000), done % 1000);
                break;
            default:
                std::snprintf(path + at, sizeof path - at, "P%07ld.JPG", done);
            }
            std::string sha;
            // Four 64-bit draws of 16 hex digits each give 64 hex digits, a checksum-shaped
            // string.
            for (int k = 0; k < 4; ++k) {
                char part[17];
                std::snprintf(part, sizeof part, "%016llx", static_cast<unsigned long long>(next()));
                sha += part;
            }
            // The disc number restarts at 1 in each backup. Sizes fall from 1,000,000 to 7,999,999
            // bytes.
            photos.push_back({words, label, static_cast<int>(i / kPerDisc) + 1, discs, path,
                              std::string("/home/anna/Pictures/") + path, 1'000'000 + next() % 7'000'000, sha});
        }
    }
    return photos;
}

// The stream is checked after close(), so a failed final flush also makes the result false.
bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// A value of -1 means the attribute was not found in the dumped page.
struct Search {
    double readyMs = -1, findMs = -1;
    long matches = -1;
};

// Loads find.htm?q=`query` in headless Chromium and reads back what the page measured of its search.
Search RunSearch(const std::string& page, const std::string& query, const std::string& folder) {
    // The Chromium profile is kept inside the temporary folder and is removed with it.
    const std::string dumped = folder + "/dom.html";
    // The page path and query go inside single quotes. BenchFind allows only characters that need
    // no escaping there or in the URL.
    const std::string command = "/usr/bin/chromium --headless --no-sandbox --disable-gpu --no-first-run "
                                "--disable-background-networking --disable-component-update --user-data-dir='" +
                                folder + "/profile' --dump-dom 'file://" + page + "?q=" + query + "' >'" + dumped +
                                "' 2>/dev/null";
    std::string dom;
    // If Chromium fails, `dom` stays empty and every field of the result stays at -1.
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(dumped, std::ios::binary);
        dom.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Search search;
    std::smatch m;
    // The page writes its own timings and match count as data- attributes, and --dump-dom exposes
    // them.
    if (std::regex_search(dom, m, std::regex(R"re(data-ready-ms="([0-9.]+)")re")))
        search.readyMs = std::stod(m[1]);
    if (std::regex_search(dom, m, std::regex(R"re(data-find-ms="([0-9.]+)")re")))
        search.findMs = std::stod(m[1]);
    if (std::regex_search(dom, m, std::regex(R"re(data-matches="([0-9]+)")re")))
        search.matches = std::stol(m[1]);
    return search;
}

// Takes a copy and sorts it. An even count gives the upper middle: {1, 2, 3, 4} gives 3. An empty
// list gives -1.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

// find N [QUERY...]: the find page of the last disc of a catalogue of N made-up photographs; its data's size, and,
// with Chromium, each query's search (the median of three page loads), timed inside the page from the start of
// the search to the list laid out. Without QUERY: "e" (nearly every photograph), "beach" (a folder word) and
// "img_2041" (a few).
int BenchFind(const std::vector<std::string>& args) {
    // atol gives 0 for text that is not a number, so such text is rejected here.
    if (args.empty() || std::atol(args[0].c_str()) < 1) {
        std::fprintf(stderr, "usage: orvanel-bench find N [QUERY...]\n");
        return 2;
    }
    const long count = std::atol(args[0].c_str());
    std::vector<std::string> queries(args.begin() + 1, args.end());
    if (queries.empty())
        queries = {"e", "beach", "img_2041"};
    for (const std::string& query : queries)
        if (query.empty() || query.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-.") != std::string::npos) {
            std::fprintf(stderr, "a QUERY is made of a-z, 0-9, _ - and .\n");
            return 2;
        }

    const std::vector<CataloguedPhoto> catalogue = Catalogue(count);
    // This disc: the last one of the catalogue.
    std::vector<PlannedPhoto> photos;
    // The last catalogue entry names the last disc: the one with the same backup and disc. The
    // disc number is passed counted from 0.
    for (const CataloguedPhoto& photo : catalogue)
        if (photo.backup == catalogue.back().backup && photo.disc == catalogue.back().disc)
            photos.push_back({photo.source, photo.discPath, photo.size, photo.disc - 1});
    const std::string title = "Disc " + std::to_string(catalogue.back().disc) + " of " +
                              std::to_string(catalogue.back().discs) + ", " + catalogue.back().backup;

    const auto start = bench::Clock::now();
    // Only the data is timed; building the page itself is not counted.
    const std::string data = FindPage::Data(title, catalogue, photos, catalogue.back().label);
    const double dataSeconds = bench::SecondsSince(start);
    const std::string page = FindPage::Page(title);

    const std::string folder = bench::MakeTempFolder("orvanel-bench-find");
    const std::string site = folder + "/Photo Index Files";
    std::filesystem::create_directories(site);
    if (!WriteFile(site + "/" + FindPage::kPage, page) || !WriteFile(site + "/" + FindPage::kData, data)) {
        std::fprintf(stderr, "cannot write the find page into %s\n", site.c_str());
        std::filesystem::remove_all(folder);
        return 1;
    }
    std::size_t discs = 0, backups = 0;
    // Disc and backup changes are counted between neighbouring entries. This relies on Catalogue
    // putting photographs in backup order, then disc order.
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        discs += i == 0 || catalogue[i].disc != catalogue[i - 1].disc || catalogue[i].backup != catalogue[i - 1].backup;
        backups += i == 0 || catalogue[i].backup != catalogue[i - 1].backup;
    }
    std::printf("photos: %zu\nbackups: %zu\ndiscs: %zu\ndata_bytes: %zu\nbytes_per_photo: %.1f\npage_bytes: %zu\n"
                "data_seconds: %.3f\n",
                catalogue.size(), backups, discs, data.size(), double(data.size()) / double(catalogue.size()),
                page.size(), dataSeconds);

    // Without Chromium the bench still succeeds, printing only the data figures.
    if (!std::filesystem::exists("/usr/bin/chromium")) {
        std::printf("chromium: not installed, no search timed\n");
        std::filesystem::remove_all(folder);
        return 0;
    }
    double slowest = 0;
    std::vector<double> ready;
    for (const std::string& query : queries) {
        std::vector<double> times;
        long matches = -1;
        // Three loads per query. A load that reports no find time ends the whole bench and removes
        // the folder.
        for (int run = 0; run < 3; ++run) {
            const Search search = RunSearch(site + "/" + FindPage::kPage, query, folder);
            if (search.findMs < 0) {
                std::fprintf(stderr, "the page did not search for %s\n", query.c_str());
                std::filesystem::remove_all(folder);
                return 1;
            }
            times.push_back(search.findMs);
            // Every load of every query adds to `ready`, so ready_ms is the median over all of
            // them.
            ready.push_back(search.readyMs);
            // The match count printed is the one from the last run.
            matches = search.matches;
        }
        const double median = Median(times);
        // The overall find_ms is the median of the slowest query.
        slowest = std::max(slowest, median);
        std::printf("find_ms.%s: %.1f\nmatches.%s: %ld\n", query.c_str(), median, query.c_str(), matches);
    }
    // ready_ms: from the start of the page's loading to its data read and prepared for searching.
    std::printf("ready_ms: %.1f\nfind_ms: %.1f\n", Median(ready), slowest);
    std::filesystem::remove_all(folder);
    return 0;
}
