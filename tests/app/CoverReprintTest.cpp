#include "app/CoverReprint.h"
#include "app/CommandLine.h"

#include "support/TempDir.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What a program printed and how it ended.
struct Ran {
    int exitCode = -1;
    std::string out, err;
};

Ran RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    Ran run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.err = "did not end within a minute";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128 + 9;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

std::string Tool(const char* tool, const QStringList& args) {
    return RunProgram(QString::fromLatin1(tool), args, QProcessEnvironment::systemEnvironment()).out;
}

std::string TextOfPdf(const std::string& pdf) {
    return Tool("pdftotext", {QString::fromStdString(pdf), QStringLiteral("-")});
}

// The photographs of a folder: three plain colours.
void Photos(const TempDir& dir, const std::string& folder) {
    for (int i = 0; i < 3; ++i) {
        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 100, 200, 220));
        photo.save(QString::fromStdString(dir.Write(folder + "/p" + std::to_string(i) + ".jpg", "")), "JPEG");
    }
}

// A montage of one colour, as the wizard leaves it in a data folder.
void Montages(const std::string& dataFolder, Qt::GlobalColor colour) {
    QImage montage(150, 150, QImage::Format_RGB32);
    montage.fill(colour);
    fs::create_directories(dataFolder + "/Cover Files");
    for (const char* file : {"/Cover Files/front.jpg", "/Cover Files/dvd.jpg"})
        montage.save(QString::fromStdString(dataFolder + file), "JPEG");
}

// The colour in the middle of the CD front booklet (0.5 inch from the top and left, 4.735 inch wide) and at the
// middle of the paper's width, where it is, of the PDF's first page.
QColor BookletMiddle(const std::string& pdf, const std::string& prefix) {
    Tool("pdftoppm", {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QString::fromStdString(pdf),
                      QString::fromStdString(prefix)});
    const QImage page(QString::fromStdString(prefix + "-1.png"));
    if (page.isNull())
        return {};
    return page.pixelColor(static_cast<int>(72 * (0.5 + 4.735 / 2)), static_cast<int>(72 * (0.5 + 4.735 * 0.75)));
}

bool Blue(const QColor& colour) {
    return colour.blue() > 180 && colour.red() < 80 && colour.green() < 80;
}

int ReprintArgs(const std::vector<std::string>& args, const std::string& program) {
    std::vector<std::string> line{"orvanel"};
    line.insert(line.end(), args.begin(), args.end());
    const CommandLine parsed = CommandLine::Parse(line);
    if (parsed.What() != CommandLine::Action::PrintCover) {
        ADD_FAILURE() << parsed.Output();
        return -1;
    }
    return ReprintCover(parsed.Cover(), parsed.Paths(program));
}

// A person who lost a case insert prints it again from the command line, into a PDF, with a montage of a folder.
TEST(CoverReprint, PrintsEachKindIntoAPdf) {
    TempDir dir;
    Photos(dir, "photos");
    for (const std::string kind : {"cd", "slim-cd", "dvd", "slim-dvd", "bluray"}) {
        const std::string pdf = dir / (kind + ".pdf");
        EXPECT_EQ(ReprintArgs({"--print-cover", kind, "--title", "Summer & Sea", "--photos", dir / "photos", "--pdf",
                               pdf, "--data-dir", dir / "data"},
                              dir / "bin/orvanel"),
                  0)
            << kind;
        ASSERT_TRUE(fs::exists(pdf)) << kind;
        // Every kind keeps its text as text.
        EXPECT_NE(TextOfPdf(pdf).find("Summer & Sea"), std::string::npos) << kind;
        // The montage is on the page: Qt keeps a photograph in a PDF as a JPEG stream.
        EXPECT_NE(TempDir::Read(pdf).find("/DCTDecode"), std::string::npos) << kind;
        // The PDF is sound by a checker of its own.
        EXPECT_NE(Tool("qpdf", {QStringLiteral("--check"), QString::fromStdString(pdf)}).find("No syntax or stream"),
                  std::string::npos)
            << kind;
    }
    // The montages were made in a folder of the process's own, not in the data folder, and it is gone.
    EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST(CoverReprint, WithoutPhotosTheDataFoldersMontageIsOnTheInsert) {
    TempDir dir;
    Montages(dir / "data", Qt::blue);
    ASSERT_EQ(
        ReprintArgs({"--print-cover", "cd", "--title", "Again", "--pdf", dir / "cd.pdf", "--data-dir", dir / "data"},
                    dir / "bin/orvanel"),
        0);
    EXPECT_TRUE(Blue(BookletMiddle(dir / "cd.pdf", dir / "page")));
}

TEST(CoverReprint, AMissingPhotoFolderOrAnUnwritablePdfIsToldBeforeAnythingIsMade) {
    TempDir dir;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReprintArgs({"--print-cover", "cd", "--title", "x", "--photos", dir / "missing", "--pdf", dir / "a.pdf",
                           "--data-dir", dir / "data"},
                          dir / "bin/orvanel"),
              2);
    EXPECT_EQ(ReprintArgs(
                  {"--print-cover", "cd", "--title", "x", "--pdf", dir / "no folder/a.pdf", "--data-dir", dir / "data"},
                  dir / "bin/orvanel"),
              1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("orvanel: there is no folder " + dir / "missing" + " for --photos"), std::string::npos) << said;
    EXPECT_NE(said.find("orvanel: The folder " + dir / "no folder" +
                        " does not exist, so Orvanel cannot save the "
                        "case insert as " +
                        dir / "no folder/a.pdf."),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("QPainter"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(dir / "a.pdf"));
}

// The built program, run as a person runs it.
class OrvanelProgram : public ::testing::Test {
protected:
    OrvanelProgram() {
        fs::create_directories(dir / "tmp");
        fs::create_directories(dir / "run");
        fs::permissions(dir / "run", fs::perms::owner_all);
        // No display of any kind, and a temporary folder of the test's own.
        environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PAPERSIZE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(dir / "tmp"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir / "run"));
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(dir / "home"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dir / "home/data"));
    }

    Ran Orvanel(const std::vector<std::string>& args) const {
        QStringList list;
        for (const auto& a : args)
            list << QString::fromStdString(a);
        return RunProgram(QStringLiteral(ORVANEL_EXECUTABLE), list, environment);
    }

    TempDir dir;
    QProcessEnvironment environment;
};

// On a text console or over ssh there is no display: the help, the version and a reprint need none, and a wrong
// option ends with 2 and a short usage on standard error.
TEST_F(OrvanelProgram, AnswersWithoutADisplay) {
    Ran run = Orvanel({"--help"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, CommandLine::HelpText());
    EXPECT_EQ(run.err, "");

    run = Orvanel({"--version"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Orvanel " ORVANEL_VERSION "\n");

    run = Orvanel({"--frobnicate"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("orvanel: unknown option: --frobnicate\nUsage: orvanel", 0), 0u) << run.err;

    Montages(dir / "data", Qt::blue);
    run = Orvanel(
        {"--print-cover", "dvd", "--title", "Summer 2026", "--pdf", dir / "insert.pdf", "--data-dir", dir / "data"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "Qt's notes stay off the terminal";
    EXPECT_NE(TextOfPdf(dir / "insert.pdf").find("Summer 2026"), std::string::npos);
}

TEST_F(OrvanelProgram, APdfPathInAFolderThatDoesNotExistIsNamed) {
    const Ran run = Orvanel(
        {"--print-cover", "cd", "--title", "x", "--pdf", dir / "nowhere/insert.pdf", "--data-dir", dir / "data"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "orvanel: The folder " + dir / "nowhere" +
                           " does not exist, so Orvanel cannot save the case insert as " +
                           dir / "nowhere/insert.pdf.\n");
}

// The temporary folders of reprints that were killed are removed at the next start; those of a reprint still
// running, and folders that are not Orvanel's, stay.
TEST_F(OrvanelProgram, FoldersLeftByAKilledReprintAreRemovedAtTheNextStart) {
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string tmp = dir / "tmp";
    const std::string killed = "orvanel-cover-" + std::to_string(gone) + "-Ab12Cd";
    const std::string running = "orvanel-cover-" + std::to_string(getpid()) + "-Ef34Gh";
    dir.Write("tmp/" + killed + "/Cover Files/front.jpg", "x");
    dir.Write("tmp/" + running + "/Cover Files/front.jpg", "x");
    dir.Write("tmp/orvanel-Xy56Zw/Cover Files/dvd.jpg", "x"); // left by a reprint of an older Orvanel
    dir.Write("tmp/orvanel-Qr78St/notes.txt", "x");           // not a reprint's
    dir.Write("tmp/orvanel-test-Uv90Wx/Cover Files/dvd.jpg", "x");
    Photos(dir, "photos");
    const Ran run = Orvanel({"--print-cover", "cd", "--title", "x", "--photos", dir / "photos", "--pdf",
                             dir / "insert.pdf", "--data-dir", dir / "data"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(tmp))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{running, "orvanel-Qr78St", "orvanel-test-Uv90Wx"}));
}

// An X server of the test's own, on a display number no one uses; stopped at the end.
class VirtualDisplay {
public:
    VirtualDisplay() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        for (int number = 42; number < 142 && display_.isEmpty(); ++number) {
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (fs::exists(lock) || fs::exists(socket))
                continue;
            server_.start(xvfb, {QStringLiteral(":%1").arg(number), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                 QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24")});
            if (!server_.waitForStarted(5000))
                continue;
            for (int wait = 0; wait < 100 && server_.state() == QProcess::Running; ++wait) {
                if (fs::exists(socket)) {
                    display_ = QStringLiteral(":%1").arg(number);
                    break;
                }
                QThread::msleep(50);
            }
            if (display_.isEmpty()) { // another server took the number first
                server_.kill();
                server_.waitForFinished();
            }
        }
    }
    ~VirtualDisplay() {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) {
                server_.kill();
                server_.waitForFinished();
            }
        }
    }
    static bool Installed() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }
    const QString& Display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

// The README's own reprint command on an X11 desktop: Qt's xcb platform, which takes "-title" and "--title" out of
// the arguments it is given, never sees Orvanel's options. The data folder's montage is the one on the insert, and
// the PDF is on the paper PAPERSIZE names.
TEST_F(OrvanelProgram, TheReadmeReprintCommandWorksOnAnX11Display) {
    if (!VirtualDisplay::Installed())
        GTEST_SKIP() << "Xvfb is not installed (scripts/deps installs the xvfb package)";
    VirtualDisplay x;
    ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start";
    environment.insert(QStringLiteral("DISPLAY"), x.Display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("PAPERSIZE"), QStringLiteral("letter"));
    Montages(dir / "data", Qt::blue);
    const Ran run = Orvanel(
        {"--print-cover", "cd", "--title", "Summer 2026", "--pdf", dir / "insert.pdf", "--data-dir", dir / "data"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string text = TextOfPdf(dir / "insert.pdf");
    EXPECT_NE(text.find("Summer 2026"), std::string::npos) << text;
    const std::string info = Tool("pdfinfo", {QString::fromStdString(dir / "insert.pdf")});
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +612 x 792 pts \\(letter\\)"))) << info;
    EXPECT_TRUE(Blue(BookletMiddle(dir / "insert.pdf", dir / "page")));
}

} // namespace
