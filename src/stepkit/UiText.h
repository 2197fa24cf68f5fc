#pragma once

#include <QFile>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

// Conversions between Orvanel's UTF-8 texts and raw-byte paths and Qt's strings, and the shared fonts.

inline QString Qs(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
inline std::string Utf8(const QString& text) {
    return text.toStdString();
}
// Paths are raw bytes as the file system gives them; QFile's codec keeps names that are not UTF-8 intact.
inline QString QPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}
inline std::string RawPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
// A text folded for searching: the lower case of its NFC form (what the catalogue search compares).
inline std::string FoldedForSearch(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .normalized(QString::NormalizationForm_C)
        .toLower()
        .toUtf8()
        .toStdString();
}

// "Verdana" 13 px bold, the step titles' font.
inline QFont TitleFont() {
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}
