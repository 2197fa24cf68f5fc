/*
 * Parses catalogue.js with a small JSON reader of its own and rebuilds the catalogue from it, so
 * tests can compare what the find page would read with what the build was given. Read cuts the
 * object out of the file and hands it to Parser, whose Document walks it by recursive descent over
 * one shared cursor. Photos then resolves each photograph's row through the backups, discs,
 * folders and sourceFolders tables by index. Json keeps arrays and objects in file order, and
 * lookups that miss add a test failure instead of stopping the test.
 */
#pragma once

// Reads the find page's data file, catalogue.js, the way docs/find-a-photo.md tells anyone to, without Orvanel's
// code: the JSON object from the file's first "{" to its last "}", each string turned back into the bytes it
// stands for (a lone surrogate U+DC80 to U+DCFF is the byte it ends in), the photographs' rows into catalogue
// entries through the tables they point into.
#include "disclayout/PhotoIndexPages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace catalogue_file {

// One parsed value, of which only the members its kind uses are filled: text for strings, items
// for arrays, fields for objects in the order they appear, with duplicate names kept.
struct Json {
    enum class Kind { Null, Boolean, Number, String, Array, Object } kind = Kind::Null;
    long long number = 0; // the file holds integers only
    std::string text;     // a string's bytes
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> fields;

    // A linear search that returns the first field of that name. A missing one adds a test failure
    // and returns a shared Null value, so a chained lookup such as none["x"] goes on with 0 and ""
    // instead of crashing.
    const Json& operator[](const std::string& name) const {
        for (const auto& [field, value] : fields)
            if (field == name)
                return value;
        ADD_FAILURE() << "no field " << name;
        static const Json none;
        return none;
    }
};

// A recursive-descent reader over text_, which it holds by reference, so the string must outlive
// the parser; at_ is the one cursor that every method advances.
class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    // The whole text must be one value with nothing but whitespace after it: "{} x" gives nothing,
    // because at_ stops before the x.
    std::optional<Json> Document() {
        auto value = Value();
        Space();
        if (!value || at_ != text_.size())
            return std::nullopt;
        return value;
    }

private:
    void Space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    // Skips whitespace first, so a caller can expect a delimiter after any spacing; the cursor
    // moves only when the character matches.
    bool Take(char c) {
        Space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool Word(const std::string& word) {
        if (text_.compare(at_, word.size(), word) != 0)
            return false;
        at_ += word.size();
        return true;
    }
    // Exactly four hex digits: strtoul must stop at the fourth, so "00e" followed by a quote fails
    // and at_ stays where it was.
    std::optional<unsigned> Hex4() {
        if (at_ + 4 > text_.size())
            return std::nullopt;
        const std::string digits = text_.substr(at_, 4);
        char* end = nullptr;
        const unsigned long value = std::strtoul(digits.c_str(), &end, 16);
        if (end != digits.c_str() + 4)
            return std::nullopt;
        at_ += 4;
        return static_cast<unsigned>(value);
    }
    // Encodes a code point up to U+10FFFF. For example, 0xE9 gives 0xC3 (0xC0 | 0xE9 >> 6) and
    // then 0xA9 (0x80 | 0x29).
    static void Utf8(std::string& out, unsigned c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Raw bytes below 0x20 fail, since JSON does not allow them inside a string; any other raw
    // byte, including those of 0x80 and above, is copied as it is.
    std::optional<std::string> String() {
        if (!Take('"'))
            return std::nullopt;
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            const char c = text_[at_++];
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size())
                return std::nullopt;
            const char e = text_[at_++];
            // The two strings line up by position: an escape letter found at k in simple stands
            // for the character at k in meant.
            const std::string simple = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
            if (const auto k = simple.find(e); k != std::string::npos) {
                out += meant[k];
                continue;
            }
            if (e != 'u')
                return std::nullopt;
            auto unit = Hex4();
            if (!unit)
                return std::nullopt;
            if (*unit >= 0xD800 && *unit <= 0xDBFF && Word("\\u")) {
                const auto low = Hex4();
                if (!low || *low < 0xDC00 || *low > 0xDFFF)
                    return std::nullopt;
                Utf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
            } else if (*unit >= 0xDC80 && *unit <= 0xDCFF) {
                out += static_cast<char>(*unit & 0xFF); // a byte that is not UTF-8
            } else if (*unit >= 0xD800 && *unit <= 0xDFFF) {
                return std::nullopt;
            } else {
                Utf8(out, *unit);
            }
        }
        // Running out of text before the closing quote fails; otherwise the quote is consumed
        // here.
        if (at_ >= text_.size())
            return std::nullopt;
        ++at_;
        return out;
    }
    // Chooses the kind by the first character after any whitespace; true and false both give
    // Kind::Boolean.
    std::optional<Json> Value() {
        Space();
        Json value;
        if (at_ >= text_.size())
            return std::nullopt;
        const char c = text_[at_];
        if (c == '"') {
            auto text = String();
            if (!text)
                return std::nullopt;
            value.kind = Json::Kind::String;
            value.text = std::move(*text);
        } else if (c == '[' || c == '{') {
            ++at_;
            const char close = c == '[' ? ']' : '}';
            value.kind = c == '[' ? Json::Kind::Array : Json::Kind::Object;
            // An empty array or object closes at once. After that, a comma must separate the
            // elements, so a trailing comma fails: Value then meets the closing bracket.
            if (Take(close))
                return value;
            do {
                std::string name;
                // In an object each value comes after a quoted name and a colon; in an array name
                // stays empty and is not used.
                if (value.kind == Json::Kind::Object) {
                    auto field = String();
                    if (!field || !Take(':'))
                        return std::nullopt;
                    name = std::move(*field);
                }
                auto item = Value();
                if (!item)
                    return std::nullopt;
                if (value.kind == Json::Kind::Object)
                    value.fields.emplace_back(std::move(name), std::move(*item));
                else
                    value.items.push_back(std::move(*item));
            } while (Take(','));
            if (!Take(close))
                return std::nullopt;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            char* end = nullptr;
            value.kind = Json::Kind::Number;
            // strtoll takes as many digits as follow, and at_ jumps to where it stopped.
            value.number = std::strtoll(text_.c_str() + at_, &end, 10);
            at_ = static_cast<std::size_t>(end - text_.c_str());
        } else if (Word("true") || Word("false")) {
            value.kind = Json::Kind::Boolean;
        } else if (Word("null")) {
            value.kind = Json::Kind::Null;
        } else {
            return std::nullopt;
        }
        return value;
    }

    const std::string& text_;
    std::size_t at_ = 0;
};

// The object of a catalogue.js; nothing when it is not one.
inline std::optional<Json> Read(const std::string& file) {
    // Everything before the first "{" and after the last "}" is dropped, such as the leading
    // comment and the variable assignment around the object.
    const auto open = file.find('{');
    const auto close = file.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    const std::string object = file.substr(open, close + 1 - open);
    // The parser reads object, which lives until this statement ends, so the reference it holds
    // stays valid while Document runs.
    auto json = Parser(object).Document();
    if (json && json->kind != Json::Kind::Object)
        return std::nullopt;
    return json;
}

// Turns a parsed integer into an index into one of the tables.
inline std::size_t At(const Json& number) {
    return static_cast<std::size_t>(number.number);
}

// The catalogue the object holds, in its order.
inline std::vector<CataloguedPhoto> Photos(const Json& data) {
    std::vector<CataloguedPhoto> photos;
    const Json &backups = data["backups"], &discs = data["discs"], &folders = data["folders"];
    const Json& sourceFolders = data["sourceFolders"];
    // A row holds, by position: disc index, folder index, file name, size, SHA-256, source folder
    // index and, when the name on the computer differs from the one on the disc, that name.
    for (const Json& row : data["photos"].items) {
        if (row.items.size() < 6 || row.items.size() > 7) {
            ADD_FAILURE() << "a photograph's row has " << row.items.size() << " fields";
            continue;
        }
        // .at throws std::out_of_range for an index past the end of its table.
        const Json& disc = discs.items.at(At(row.items[0]));
        CataloguedPhoto photo;
        photo.backup = backups.items.at(At(disc["backup"])).text;
        photo.label = disc["label"].text;
        photo.disc = static_cast<int>(disc["disc"].number);
        photo.discs = static_cast<int>(disc["of"].number);
        photo.discPath = folders.items.at(At(row.items[1])).text + row.items[2].text;
        photo.size = static_cast<std::uint64_t>(row.items[3].number);
        photo.sha256 = row.items[4].text;
        // Without a seventh field the source keeps the disc's file name: the row [0, 1, "a.jpg",
        // 12, s, 2] gives discPath folders[1] + "a.jpg" and source sourceFolders[2] + "a.jpg".
        photo.source = sourceFolders.items.at(At(row.items[5])).text + row.items[row.items.size() == 7 ? 6 : 2].text;
        photos.push_back(std::move(photo));
    }
    return photos;
}

} // namespace catalogue_file

// Lets gtest print each field of a CataloguedPhoto when a comparison of catalogues fails.
inline void PrintTo(const CataloguedPhoto& p, std::ostream* os) {
    *os << "{" << testing::PrintToString(p.backup) << ", " << testing::PrintToString(p.label) << ", " << p.disc
        << "/" << p.discs << ", " << testing::PrintToString(p.discPath) << ", " << testing::PrintToString(p.source)
        << ", " << p.size << ", " << p.sha256 << "}";
}
