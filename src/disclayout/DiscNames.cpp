#include "disclayout/DiscNames.h"

#include <array>
#include <cstdint>
#include <locale.h>
#include <wctype.h>

namespace {

constexpr std::string_view kForbidden = "\"*/:;<>?\\|";

// The character that starts at `at`: its code point and, in `length`, its bytes. -1 and a length of 1 for a byte
// that starts no valid UTF-8 character (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF,
// or cut off by the end).
long Decode(std::string_view text, std::size_t at, std::size_t& length) {
    length = 1;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return lead;
    std::size_t count = 0;
    long point = 0;
    long least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2, point = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3, point = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4, point = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    if (at + count > text.size())
        return -1;
    for (std::size_t i = 1; i < count; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return -1;
        point = (point << 6) | (next & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return -1;
    length = count;
    return point;
}

void Encode(long point, std::string& out) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

bool Forbidden(long point) {
    return point < 0x20 || (point < 0x80 && kForbidden.find(static_cast<char>(point)) != std::string_view::npos);
}

std::size_t Units(long point) {
    return point > 0xFFFF ? 2 : 1;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// CON, PRN, AUX, NUL, COM0-9 and LPT0-9, in any case, as the whole name or before its first ".".
bool DeviceName(std::string_view name) {
    std::string base(name.substr(0, name.find('.')));
    for (char& c : base)
        c = AsciiUpper(c);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (base == device)
            return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '0' &&
           base[3] <= '9';
}

// A file's extension as a replacement keeps it: the last "." and 1 to kMaxExtension ASCII letters and digits after
// it, not at the name's start; "" when there is none.
std::string_view ExtensionOf(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    const std::string_view after = name.substr(dot + 1);
    if (after.empty() || after.size() > DiscNames::kMaxExtension)
        return {};
    for (const char c : after)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return {};
    return name.substr(dot);
}

// The locale whose case mapping is Unicode's (glibc's C.UTF-8); none when the system lacks it, and then only ASCII
// letters change case.
locale_t UnicodeCase() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

namespace DiscNames {

bool Holds(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxBytes)
        return false;
    std::size_t units = 0;
    for (std::size_t at = 0, length = 0; at < name.size(); at += length) {
        const long point = Decode(name, at, length);
        if (point < 0 || Forbidden(point))
            return false;
        units += Units(point);
    }
    return units <= kMaxUnits && name.back() != '.' && name.back() != ' ' && !DeviceName(name);
}

std::string ShortHash(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (int shift = 28; shift >= 0; shift -= 4)
        text += kHex[(hash >> shift) & 0xF];
    return text;
}

std::string Replacement(std::string_view name, Kind kind, unsigned attempt) {
    const std::string_view extension = kind == Kind::File ? ExtensionOf(name) : std::string_view();
    std::string suffix = "~" + ShortHash(name);
    if (attempt > 0)
        suffix += "-" + std::to_string(attempt + 1);
    suffix += extension;
    // The suffix is ASCII: a byte is a UTF-16 code unit.
    const std::size_t unitsLeft = kMaxUnits - suffix.size();
    const std::size_t bytesLeft = kMaxBytes - suffix.size();

    const std::string_view stem = name.substr(0, name.size() - extension.size());
    std::string kept;
    std::size_t units = 0;
    for (std::size_t at = 0, length = 0; at < stem.size(); at += length) {
        const long point = Decode(stem, at, length);
        const bool replaced = point < 0 || Forbidden(point);
        const std::size_t bytes = replaced ? 1 : length;
        const std::size_t pointUnits = replaced ? 1 : Units(point);
        if (units + pointUnits > unitsLeft || kept.size() + bytes > bytesLeft)
            break;
        if (replaced)
            kept += '_';
        else
            kept.append(stem.substr(at, length));
        units += pointUnits;
    }
    return kept + suffix;
}

std::string WindowsKey(std::string_view name) {
    const locale_t locale = UnicodeCase();
    std::string key;
    key.reserve(name.size());
    for (std::size_t at = 0, length = 0; at < name.size(); at += length) {
        const long point = Decode(name, at, length);
        if (point < 0) {
            key += name[at];
        } else if (point < 0x80) {
            key += AsciiUpper(static_cast<char>(point));
        } else if (!locale) {
            key.append(name.substr(at, length));
        } else {
            Encode(static_cast<long>(towupper_l(static_cast<wint_t>(point), locale)), key);
        }
    }
    return key;
}

} // namespace DiscNames
