#include "app/CoverReprint.h"

#include "support/TempDir.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::string TextOfPdf(const std::string& pdf) {
    std::string text;
    if (FILE* pipe = popen(("pdftotext '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

QStringList Args(std::initializer_list<std::string> args) {
    QStringList list{QStringLiteral("orvanel")};
    for (const auto& a : args)
        list << QString::fromStdString(a);
    return list;
}

// A person who lost a case insert prints it again from the command line, into a PDF, with a montage of a folder.
TEST(CoverReprint, PrintsEachKindIntoAPdf) {
    TempDir dir;
    for (int i = 0; i < 3; ++i) {
        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 100, 200, 220));
        photo.save(QString::fromStdString(dir.Write("photos/p" + std::to_string(i) + ".jpg", "")), "JPEG");
    }
    for (const std::string kind : {"cd", "slim-cd", "dvd", "slim-dvd"}) {
        const std::string pdf = dir / (kind + ".pdf");
        EXPECT_EQ(ReprintCover(Args({"--print-cover", kind, "--title", "Summer & Sea", "--photos", dir / "photos",
                                     "--pdf", pdf}),
                               dir / "bin/orvanel"),
                  0)
            << kind;
        ASSERT_TRUE(std::filesystem::exists(pdf)) << kind;
        // The slimline CD sheet is drawn as one picture; the others keep their text as text.
        if (kind != "slim-cd") {
            EXPECT_NE(TextOfPdf(pdf).find("Summer & Sea"), std::string::npos) << kind;
        }
        // The montage is on the page: Qt keeps a photograph in a PDF as a JPEG stream.
        EXPECT_NE(TempDir::Read(pdf).find("/DCTDecode"), std::string::npos) << kind;
    }
}

TEST(CoverReprint, BadArgumentsGetTheUsageAndFail) {
    TempDir dir;
    const std::vector<std::vector<std::string>> cases = {
        {"--print-cover", "bluray", "--title", "x", "--pdf", dir / "a.pdf"},
        {"--print-cover", "cd", "--pdf", dir / "a.pdf"},
        {"--print-cover", "cd", "--title", "x"},
        {"--print-cover", "cd", "--title", "x", "--pdf", dir / "a.pdf", "--printer", "office"},
        {"--print-cover", "cd", "--title", "x", "--photos", dir / "missing", "--pdf", dir / "a.pdf"},
        {"--print-cover", "cd", "--title", "x", "--pdf", dir / "a.pdf", "stray"},
        {"--print-cover", "cd", "--colour", "red"},
    };
    for (const auto& c : cases) {
        QStringList args{QStringLiteral("orvanel")};
        for (const auto& a : c)
            args << QString::fromStdString(a);
        EXPECT_EQ(ReprintCover(args, dir / "bin/orvanel"), 2) << args.join(' ').toStdString();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "a.pdf"));
}

} // namespace
