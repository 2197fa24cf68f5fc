#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// A sheet of paper by its name and its size, upright (width <= height), in millimetres.
struct PaperSize {
    std::string name; // "A4", "Letter", ...; empty for a size that has no name
    double widthMm = 0;
    double heightMm = 0;
};

// The paper sizes known by name, as libpaper and PAPERSIZE spell them ("a4", "letter", "legal", ...), in any letter
// case; nothing for a name Orvanel does not know.
std::optional<PaperSize> PaperNamed(std::string_view name);

// What the system says about its paper, read through an interface so that tests can answer it.
class PaperSettings {
public:
    virtual ~PaperSettings() = default;
    // The PAPERSIZE environment variable; nothing when it is not set.
    virtual std::optional<std::string> PapersizeVariable() const = 0;
    // The text of /etc/papersize; nothing when there is no such file or it cannot be read.
    virtual std::optional<std::string> PapersizeFile() const = 0;
    // The paper of the locale's LC_PAPER category as (width, height) in millimetres; nothing when the locale
    // cannot be loaded.
    virtual std::optional<std::pair<int, int>> LocalePaper() const = 0;
};

// The settings of this computer: the environment, /etc/papersize and the C library's locale data.
class SystemPaperSettings final : public PaperSettings {
public:
    std::optional<std::string> PapersizeVariable() const override;
    std::optional<std::string> PapersizeFile() const override;
    std::optional<std::pair<int, int>> LocalePaper() const override;
};

// The paper the system uses: the one PAPERSIZE names, else the first name in /etc/papersize (lines starting with
// "#" are comments), else the locale's LC_PAPER size (by its name when it is a known size), else A4. A name that is
// empty or unknown is passed over for the next source.
PaperSize SystemPaper(const PaperSettings& settings);
