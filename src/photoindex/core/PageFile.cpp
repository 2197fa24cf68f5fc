/*
 * Converts page text to CR LF line ends plus one closing line end and writes it in binary mode, so
 * the stream adds no conversion of its own.
 */
#include "photoindex/core/PageFile.h"

#include <cstdio>
#include <fstream>

std::string PageFile::WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR already before the LF is kept single: "a\nb\r\n" becomes "a\r\nb\r\n\r\n".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    if (!text.empty() && text.back() == '\r')
        out += '\n'; // the closing line end completes a text that ends in CR
    else
        out += "\r\n";
    return out;
}

bool PageFile::Write(const std::string& path, const std::string& text) {
    std::remove(path.c_str());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << WithCrLf(text);
    out.close();
    return static_cast<bool>(out);
}
