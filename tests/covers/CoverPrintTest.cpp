#include "covers/core/CoverLayout.h"
#include "covers/core/CoverPaper.h"
#include "covers/ui/CCDCover.h"
#include "covers/ui/CCreateCovers.h"
#include "covers/ui/CSlimlineCover.h"
#include "covers/ui/CoverPrinter.h"

#include "support/ModalScript.h"
#include "support/Screenshot.h"
#include "support/TestWizard.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// Prints to a PDF file instead of asking for a printer, and remembers how the page was set up when it was asked.
class PdfCoverPrinter : public CoverPrinter {
public:
    explicit PdfCoverPrinter(std::string path) : path_(std::move(path)) {}

    bool Choose(QPrinter& printer, QWidget*) override {
        ++asked;
        askedOrientation = printer.pageLayout().orientation();
        askedPaper = printer.pageLayout().pageSize().id();
        if (cancel)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path_));
        printer.setResolution(300); // keeps the test pages small; positions are in inches all the same
        if (margins)
            printer.setPageMargins(*margins, QPageLayout::Inch);
        if (orientation)
            printer.setPageOrientation(*orientation);
        return true;
    }

    std::string path_;
    int asked = 0;
    bool cancel = false;
    std::optional<QMarginsF> margins;                    // what the user set in the dialog, if anything
    std::optional<QPageLayout::Orientation> orientation; // likewise
    QPageLayout::Orientation askedOrientation = QPageLayout::Portrait;
    QPageSize::PageSizeId askedPaper = QPageSize::Custom;
};

// The system's paper, as PAPERSIZE would name it.
class NamedPaper : public PaperSettings {
public:
    explicit NamedPaper(std::string name) : name(std::move(name)) {}
    std::optional<std::string> PapersizeVariable() const override { return name; }
    std::optional<std::string> PapersizeFile() const override { return std::nullopt; }
    std::optional<std::pair<int, int>> LocalePaper() const override { return std::nullopt; }
    std::string name;
};

// A page rendered by pdftoppm at 72 pixels per inch.
struct RenderedPage {
    QImage image;
    int pages = 0;
};

RenderedPage RenderPdf(const std::string& pdf, const std::string& prefix, int dpi = 72) {
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                                   QString::fromStdString(pdf), QString::fromStdString(prefix)});
    RenderedPage page;
    for (const char* name : {"-1.png", "-01.png", "-2.png", "-02.png"}) {
        QImage image(QString::fromStdString(prefix + name));
        if (image.isNull())
            continue;
        ++page.pages;
        if (page.image.isNull())
            page.image = image.convertToFormat(QImage::Format_RGB32);
    }
    return page;
}

// What a poppler tool prints about `pdf`.
QString PdfTool(const char* tool, const std::string& pdf, QStringList options = {}) {
    QProcess process;
    process.start(QString::fromLatin1(tool), options << QString::fromStdString(pdf));
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfText(const std::string& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdfinfo's page size line, as "612 x 792 pts (letter)".
QString PdfPageSize(const std::string& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
    process.waitForFinished(-1);
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Page size:")))
            return line.mid(10).trimmed();
    return {};
}

bool Dark(const QImage& image, int x, int y) {
    // Lines a fraction of a pixel wide come out grey.
    return qGray(image.pixel(x, y)) < 240;
}

// A long horizontal line of the page: its row and its two ends.
struct Line {
    int y, x0, x1;
    int Length() const { return x1 - x0 + 1; }
};

// The horizontal runs of dark pixels at least `minimum` long, top to bottom; neighbouring rows of one line count once.
std::vector<Line> HorizontalLines(const QImage& image, int minimum) {
    std::vector<Line> lines;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!Dark(image, x, y))
                continue;
            int end = x;
            while (end + 1 < image.width() && Dark(image, end + 1, y))
                ++end;
            if (end - x + 1 >= minimum && (lines.empty() || y - lines.back().y > 2 || x - lines.back().x0 > 2))
                lines.push_back({y, x, end});
            x = end;
        }
    }
    return lines;
}

// The longest vertical run of dark pixels in any column.
int LongestVerticalRun(const QImage& image) {
    int longest = 0;
    for (int x = 0; x < image.width(); ++x) {
        int run = 0;
        for (int y = 0; y < image.height(); ++y) {
            run = Dark(image, x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

constexpr double kTolerance = 2.0; // pixels at 72 per inch

class CoverPrintTest : public ::testing::Test {
protected:
    CoverPrintTest() : printer(wizard.dir / "cover.pdf") {}

    // Opens the step (without showing it) with a title and prints `kind`.
    void PrintKind(CaseType kind, const QString& title = QStringLiteral("Summer 2026")) {
        step.ChooseKind(kind);
        step.findChild<QLineEdit*>(QStringLiteral("coverTitleEdit"))->setText(title);
        ASSERT_TRUE(step.Print());
        page = RenderPdf(printer.path_, wizard.dir / "page");
        ASSERT_EQ(page.pages, 1);
    }

    // Saves the rendered page as a picture when ORVANEL_SCREENSHOTS names a folder.
    void Keep(const std::string& name) const {
        if (const char* folder = std::getenv("ORVANEL_SCREENSHOTS"))
            page.image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromStdString(name) +
                            QStringLiteral(".png"));
    }

    // A montage of one colour for every insert, so that what is printed over it stands out.
    void SolidMontage(Qt::GlobalColor colour) {
        QImage picture(60, 60, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(wizard.paths.CoverFolder())));
        for (const char* file : {"/front.jpg", "/dvd.jpg"})
            ASSERT_TRUE(picture.save(QString::fromStdString(wizard.paths.CoverFolder() + file)));
        QTimer::singleShot(0, &step, [&] { step.accept(); });
        ASSERT_EQ(step.RunStep("7"), StepResult::Ok); // opened once, so that it reads the montages' paths
    }

    TestWizard wizard;
    PdfCoverPrinter printer;
    NamedPaper paper{"a4"};
    CCreateCovers step{wizard.context, printer, paper};
    RenderedPage page;
};

// The paper the PDF is made on: the system's, as it tells.
struct Paper {
    const char* name; // as PAPERSIZE names it
    QPageSize::PageSizeId id;
    const char* pdfinfo; // the page size as pdfinfo tells it, upright
    const char* sideways;
};

const Paper kA4{"a4", QPageSize::A4, "595 x 842 pts (A4)", "842 x 595 pts (A4)"};
const Paper kLetter{"letter", QPageSize::Letter, "612 x 792 pts (letter)", "792 x 612 pts (letter)"};

void PrintTo(const Paper& paper, std::ostream* out) {
    *out << paper.name;
}

class CoverPrintPapers : public CoverPrintTest, public ::testing::WithParamInterface<Paper> {};

TEST_P(CoverPrintPapers, CdCasePutsTheBookletAndTheTrayCardWhereTheLayoutSays) {
    paper.name = GetParam().name;
    PrintKind(CaseType::CdCase);
    if (GetParam().id == QPageSize::A4)
        Keep("cover-cd");
    EXPECT_EQ(printer.askedOrientation, QPageLayout::Portrait);
    EXPECT_EQ(printer.askedPaper, GetParam().id);
    EXPECT_EQ(PdfPageSize(printer.path_), QString::fromLatin1(GetParam().pdfinfo));
    EXPECT_LT(page.image.width(), page.image.height());

    const std::vector<Line> lines = HorizontalLines(page.image, 300);
    ASSERT_GE(lines.size(), 3u);
    const CoverLayout l = GetCoverLayout(CaseType::CdCase);
    // The front booklet's top edge, then the back tray card's.
    EXPECT_NEAR(lines[0].y, 72 * l.frontTop, kTolerance);
    EXPECT_NEAR(lines[0].x0, 72 * l.frontLeft, kTolerance);
    EXPECT_NEAR(lines[0].Length(), 72 * l.frontWidth, kTolerance);
    const Line* tray = nullptr;
    for (const Line& line : lines)
        if (line.Length() > 72 * 5.5)
            tray = tray ? tray : &line;
    ASSERT_NE(tray, nullptr);
    EXPECT_NEAR(tray->y, 72 * l.mainTop, kTolerance);
    EXPECT_NEAR(tray->x0, 72 * l.mainLeft, kTolerance);
    EXPECT_NEAR(tray->Length(), 72 * l.mainWidth, kTolerance);
    EXPECT_NEAR(lines.back().y, 72 * (l.mainTop + l.mainHeight), kTolerance);
}

INSTANTIATE_TEST_SUITE_P(A4AndLetter, CoverPrintPapers, ::testing::Values(kA4, kLetter),
                         [](const auto& info) { return std::string(info.param.name); });

// The one-sheet kinds: the page's orientation and the printed sheet's size, from the PDF.
struct KindRow {
    CaseType kind;
    const char* picture;
    bool landscape;
    double notch; // the top and bottom edges start after the slimline notches
};

void PrintTo(const KindRow& row, std::ostream* out) {
    *out << row.picture;
}

class CoverPrintKinds : public CoverPrintTest, public ::testing::WithParamInterface<std::tuple<KindRow, Paper>> {};

TEST_P(CoverPrintKinds, PrintsTheMainSheetAtItsRealSizeWhereTheLayoutSays) {
    const auto& [row, sheet] = GetParam();
    paper.name = sheet.name;
    PrintKind(row.kind);
    if (sheet.id == QPageSize::A4)
        Keep(row.picture);
    EXPECT_EQ(printer.askedOrientation, row.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    EXPECT_EQ(printer.askedPaper, sheet.id);
    EXPECT_EQ(PdfPageSize(printer.path_), QString::fromLatin1(row.landscape ? sheet.sideways : sheet.pdfinfo));
    EXPECT_EQ(page.image.width() > page.image.height(), row.landscape);

    const CoverLayout l = GetCoverLayout(row.kind);
    const std::vector<Line> lines = HorizontalLines(page.image, static_cast<int>(72 * (l.mainWidth - row.notch)) - 10);
    ASSERT_GE(lines.size(), 2u);
    if (row.notch == 0) { // the notch outlines run into the slimline sheet's top and bottom edges
        EXPECT_NEAR(lines.front().x0, 72 * l.mainLeft, kTolerance);
    }
    EXPECT_NEAR(lines.front().x1 + 1, 72 * (l.mainLeft + l.mainWidth), kTolerance);
    EXPECT_NEAR(lines.front().y, 72 * l.mainTop, kTolerance);
    EXPECT_NEAR(lines.back().y - lines.front().y, 72 * l.mainHeight, kTolerance);
    EXPECT_NEAR(LongestVerticalRun(page.image), 72 * l.mainHeight, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, CoverPrintKinds,
    ::testing::Combine(::testing::Values(KindRow{CaseType::SlimCdCase, "cover-slim-cd", false, kSlimNotchWidth},
                                         KindRow{CaseType::DvdCase, "cover-dvd", true, 0},
                                         KindRow{CaseType::SlimDvdCase, "cover-slim-dvd", true, 0},
                                         KindRow{CaseType::BluRayCase, "cover-bluray", true, 0}),
                       ::testing::Values(kA4, kLetter)),
    [](const auto& info) {
        return std::to_string(static_cast<int>(std::get<0>(info.param).kind)) + "_" + std::get<1>(info.param).name;
    });

// A PDF has no printer margins: whatever margins its page layout holds (Qt's own, or set in the dialog), the inserts
// lie where the layout table puts them, the DVD insert 0.1 inch from the paper's corner.
TEST_F(CoverPrintTest, APdfIsAFullPageWhateverMarginsItsLayoutHas) {
    printer.margins = QMarginsF(0.3, 0.3, 0.3, 0.3);
    PrintKind(CaseType::CdCase);
    std::vector<Line> lines = HorizontalLines(page.image, 300);
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines[0].y, 36, kTolerance); // 0.5 inch from the paper's edges
    EXPECT_NEAR(lines[0].x0, 36, kTolerance);

    PrintKind(CaseType::DvdCase);
    lines = HorizontalLines(page.image, 700);
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines[0].y, 72 * 0.1, kTolerance);
    EXPECT_NEAR(lines[0].x0, 72 * 0.1, kTolerance);
}

// Paper the kind does not fit: nothing is printed, and the user is told which insert, which paper, and what to do.
TEST_F(CoverPrintTest, AKindThatDoesNotFitThePaperIsNotPrinted) {
    const struct {
        const char* paper;
        CaseType kind;
        std::optional<QPageLayout::Orientation> orientation;
        std::string message;
    } cases[] = {
        {"a5",
         CaseType::DvdCase,
         {},
         "The DVD case insert does not fit on A5 paper (148 × 210 mm) lying sideways. Choose larger paper, then "
         "print again."},
        {"a5",
         CaseType::CdCase,
         {},
         "The CD case insert does not fit on A5 paper (148 × 210 mm) standing upright. Choose larger paper, then "
         "print again."},
        {"a4", CaseType::SlimDvdCase, QPageLayout::Portrait,
         "The slimline DVD case insert does not fit on A4 paper (210 × 297 mm) standing upright. Turn the paper "
         "sideways, then print again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        paper.name = c.paper;
        printer.orientation = c.orientation;
        wizard.messages.shown.clear();
        step.ChooseKind(c.kind);
        EXPECT_FALSE(step.Print());
        ASSERT_EQ(wizard.messages.shown.size(), 1u);
        EXPECT_EQ(wizard.messages.shown[0].text, c.message);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(printer.path_)));
    }
}

TEST_F(CoverPrintTest, AnAmpersandInTheTitlePrintsAsItself) {
    PrintKind(CaseType::DvdCase, QStringLiteral("Tom & Jerry"));
    const QString text = PdfText(printer.path_);
    EXPECT_TRUE(text.contains(QStringLiteral("Tom & Jerry"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Tom  Jerry")));
}

TEST_F(CoverPrintTest, CancellingThePrintDialogPrintsNothing) {
    printer.cancel = true;
    step.ChooseKind(CaseType::DvdCase);
    EXPECT_FALSE(step.Print());
    EXPECT_EQ(printer.asked, 1);
    EXPECT_EQ(printer.askedOrientation, QPageLayout::Landscape);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(printer.path_)));
    EXPECT_TRUE(wizard.messages.shown.empty());
}

// A PDF path that cannot be written is the path's fault, not the printer's: the user is told what is wrong with it
// before anything is printed, and Qt's own "QPainter::begin(): Returned false" stays off the terminal.
TEST_F(CoverPrintTest, APdfPathThatCannotBeWrittenIsReportedInItsOwnWords) {
    const std::string longName(300, 'x');
    wizard.dir.Mkdir("out");
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {wizard.dir / "no such folder/cover.pdf", "The folder " + wizard.dir / "no such folder" +
                                                      " does not exist, so Orvanel cannot save the case insert as " +
                                                      wizard.dir / "no such folder/cover.pdf."},
        {wizard.dir / "out", wizard.dir / "out is a folder, not a file: give a file name for the case insert's PDF, "
                                          "such as " +
                                 wizard.dir / "out/insert.pdf."},
        // A name longer than the file system allows passes the check; writing it fails.
        {wizard.dir / longName, "Orvanel could not write the case insert into the file " + wizard.dir / longName + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        printer.path_ = c.path;
        wizard.messages.shown.clear();
        step.ChooseKind(CaseType::CdCase);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(step.Print());
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed.find("QPainter"), std::string::npos) << printed;
        ASSERT_EQ(wizard.messages.shown.size(), 1u);
        EXPECT_EQ(wizard.messages.shown[0].text, c.message);
    }
}

QColor Notch(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

TEST_F(CoverPrintTest, SlimlineNotchesAreWhiteOnPaperAndGreyInThePreview) {
    // A montage of solid blue, so that a white notch stands out on paper.
    SolidMontage(Qt::blue);
    PrintKind(CaseType::SlimCdCase);
    const CoverLayout l = GetCoverLayout(CaseType::SlimCdCase);
    const int left = static_cast<int>(72 * l.mainLeft), top = static_cast<int>(72 * l.mainTop);
    const int inNotch = static_cast<int>(72 * l.slimSpineOffset / 2); // in the notch, left of the spine's fold lines
    const QColor face = Notch(page.image, left + inNotch, top + 30);
    EXPECT_LT(face.red(), 80);
    EXPECT_GT(face.blue(), 150);
    const QColor paperNotch = Notch(page.image, left + inNotch, top + 1);
    EXPECT_GT(paperNotch.red(), 240);
    EXPECT_GT(paperNotch.green(), 240);
    EXPECT_GT(paperNotch.blue(), 240);

    auto* preview = step.findChild<CSlimlineCover*>(QStringLiteral("slimCdPreview"));
    ASSERT_NE(preview, nullptr);
    step.show();
    const QImage grabbed = preview->grab().toImage();
    Screenshot(preview, "cover-slim-cd-preview");
    EXPECT_EQ(QColor(grabbed.pixel(preview->width() / 8, 1)), CSlimlineCover::PreviewNotchColor());
    EXPECT_EQ(QColor(grabbed.pixel(preview->width() / 8, preview->height() - 2)), CSlimlineCover::PreviewNotchColor());
    step.hide();
}

bool Blue(QRgb pixel) {
    return qBlue(pixel) > 150 && qRed(pixel) < 80 && qGreen(pixel) < 80;
}

// The slimline CD insert is drawn like the others: one montage picture, its texts as text, the title and the spine
// text each in a white box, the spine text as large as fits across the 3 mm strip.
TEST_F(CoverPrintTest, SlimCdInsertIsTextInBoxesOverOneMontage) {
    SolidMontage(Qt::blue);
    PrintKind(CaseType::SlimCdCase);
    EXPECT_TRUE(PdfTool("pdffonts", printer.path_).contains(QStringLiteral("LiberationSans")));
    EXPECT_GE(PdfText(printer.path_).count(QStringLiteral("Summer")), 2); // on the face and on the spine
    const QStringList images = PdfTool("pdfimages", printer.path_, {QStringLiteral("-list")})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .mid(2); // below the two header lines
    ASSERT_EQ(images.size(), 1) << images.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(images[0].contains(QStringLiteral(" 60    60 "))) << images[0].toStdString(); // the montage as it is
    EXPECT_LT(QFileInfo(QString::fromStdString(printer.path_)).size(), 100 * 1024);

    const CoverLayout l = GetCoverLayout(CaseType::SlimCdCase);
    // Just above the title's letters, in the middle of the face: the box, not the blue montage.
    const double faceLeft = l.mainLeft + kSlimNotchWidth + l.slimSpineOffset + l.mainSpineWidth;
    const int x = static_cast<int>(72 * (faceLeft + l.mainLeft + l.mainWidth) / 2);
    const QRgb aboveTitle = page.image.pixel(x, static_cast<int>(72 * (l.mainTop + 0.65)) - 2);
    EXPECT_GT(qGray(aboveTitle), 240) << QColor(aboveTitle).name().toStdString();

    // The spine, at 300 pixels per inch: along the middle of the strip no blue shows between the letters, and the
    // letters take most of the strip's width.
    const RenderedPage fine = RenderPdf(printer.path_, wizard.dir / "fine", 300);
    const int stripLeft = static_cast<int>(std::lround(300 * (l.mainLeft + l.slimSpineOffset)));
    const int stripWidth = static_cast<int>(300 * l.mainSpineWidth);
    const int middle = static_cast<int>(300 * (l.mainTop + l.mainHeight / 2));
    int blue = 0, inkLeft = stripLeft + stripWidth, inkRight = stripLeft;
    for (int y = middle - 60; y <= middle + 60; ++y) {
        blue += Blue(fine.image.pixel(stripLeft + stripWidth / 2, y)) ? 1 : 0;
        for (int sx = stripLeft + 2; sx < stripLeft + stripWidth - 2; ++sx)
            if (qGray(fine.image.pixel(sx, y)) < 100) {
                inkLeft = std::min(inkLeft, sx);
                inkRight = std::max(inkRight, sx);
            }
    }
    EXPECT_EQ(blue, 0);
    EXPECT_GE(inkRight - inkLeft + 1, stripWidth * 3 / 4)
        << "the spine's letters are " << inkRight - inkLeft + 1 << " of " << stripWidth << " pixels across";
}

// A title longer than the spine is shortened with an ellipsis on every kind's spine, not cut at both ends.
TEST_F(CoverPrintTest, ALongTitleIsShortenedOnTheSpine) {
    const QString title = QStringLiteral("Our summer holidays by the sea in the south, with the whole family and "
                                         "all our friends, two weeks in July and August");
    for (CaseType kind : {CaseType::CdCase, CaseType::SlimCdCase, CaseType::DvdCase, CaseType::SlimDvdCase,
                          CaseType::BluRayCase}) {
        SCOPED_TRACE(static_cast<int>(kind));
        PrintKind(kind, title);
        const QString text = PdfText(printer.path_);
        EXPECT_TRUE(text.contains(QStringLiteral("Our summer holidays"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QChar(0x2026))) << text.toStdString();
    }
}

TEST_F(CoverPrintTest, TheTitleDefaultsToPhotographsAndTodaysLongDate) {
    wizard.Set(SettingsFile::kCoverText, "");
    QTimer::singleShot(0, &step, [&] { step.accept(); });
    EXPECT_EQ(step.RunStep("7"), StepResult::Ok);
    const QString expected =
        QStringLiteral("Photographs ") + QLocale().toString(QDate(2027, 2, 1), QLocale::LongFormat);
    EXPECT_EQ(step.CoverTitle(), expected);
    EXPECT_TRUE(step.CoverTitle().contains(QStringLiteral("2027")));
    EXPECT_EQ(step.TitleText(), QStringLiteral("Step 7.\n\nPrint a photo index for your cd or dvd case(s)."));
    EXPECT_EQ(step.Kind(), CaseType::CdCase);
}

// The insert is printed once per run, for the discs the run wrote: it bears their title, whatever was saved.
TEST_F(CoverPrintTest, TheTitleNamesTheDiscsOfTheBackupTheRunWrote) {
    const struct {
        std::vector<WrittenSet::Disc> written;
        const char* title;
    } cases[] = {
        {{{1, "13122026_1_1OF3", "", ""}, {2, "13122026_1_2OF3", "", ""}, {3, "13122026_1_3OF3", "", ""}},
         "Discs 1 to 3, backup of 13 December 2026"},
        {{{3, "13122026_1_3OF3", "", ""}}, "Disc 3 of 3, backup of 13 December 2026"},
    };
    wizard.Set(SettingsFile::kCoverText, "Holidays");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        wizard.run.writtenSet = {"2026-12-13", 1, 3, c.written};
        QTimer::singleShot(0, &step, [&] {
            if (const char* folder = std::getenv("ORVANEL_SCREENSHOTS"))
                step.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/cover-step-set-") +
                                 QString::number(c.written.size()) + QStringLiteral(".png"));
            step.accept();
        });
        EXPECT_EQ(step.RunStep("7"), StepResult::Ok);
        EXPECT_EQ(step.CoverTitle(), QString::fromUtf8(c.title));
        PrintKind(step.Kind(), step.CoverTitle());
        Keep(std::string("cover-set-") + std::to_string(c.written.size()));
        EXPECT_TRUE(PdfText(printer.path_).contains(QString::fromUtf8(c.title))) << PdfText(printer.path_).toStdString();
    }
}

TEST_F(CoverPrintTest, TheTitleComesFromTheSettingsWhenThereIsOne) {
    wizard.Set(SettingsFile::kCoverText, "Holidays");
    QTimer::singleShot(0, &step, [&] { step.findChild<QPushButton*>(QStringLiteral("nextButton"))->click(); });
    EXPECT_EQ(step.RunStep("6"), StepResult::Ok);
    EXPECT_EQ(step.CoverTitle(), QStringLiteral("Holidays"));
    EXPECT_EQ(wizard.Get(SettingsFile::kCoverText), "Holidays"); // never written back
}

TEST_F(CoverPrintTest, ThePreviewFollowsTyping) {
    auto* edit = step.findChild<QLineEdit*>(QStringLiteral("coverTitleEdit"));
    auto* front = step.findChild<CCDCover*>(QStringLiteral("cdFrontPreview"));
    ASSERT_TRUE(edit && front);
    step.ChooseKind(CaseType::CdCase);
    edit->clear();
    step.show();
    const QImage before = front->grab().toImage();
    QTest::keyClicks(edit, QStringLiteral("W"));
    EXPECT_EQ(front->title, QStringLiteral("W"));
    const QImage afterOne = front->grab().toImage();
    EXPECT_NE(before, afterOne);
    QTest::keyClicks(edit, QStringLiteral("ide"));
    EXPECT_EQ(front->title, QStringLiteral("Wide"));
    EXPECT_NE(front->grab().toImage(), afterOne);
    step.hide();
}

// The montage is decoded when it changes, not at every drawing: typing repaints the preview at each key.
TEST_F(CoverPrintTest, ThePreviewDecodesTheMontageOncePerShowingNotAtEveryKey) {
    const auto montage = [&](Qt::GlobalColor colour) {
        QImage picture(60, 60, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(wizard.paths.CoverFolder())));
        ASSERT_TRUE(picture.save(QString::fromStdString(wizard.paths.CoverFolder() + "/front.jpg")));
    };
    const auto middle = [&] {
        auto* front = step.findChild<CCDCover*>(QStringLiteral("cdFrontPreview"));
        const QImage shown = front->grab().toImage();
        return QColor(shown.pixel(shown.width() / 2, shown.height() - 4));
    };
    auto* edit = step.findChild<QLineEdit*>(QStringLiteral("coverTitleEdit"));
    montage(Qt::red);
    QColor first, typed, again;
    ASSERT_EQ(RunModal([&] { return step.RunStep("5"); },
                       [&](QWidget*) {
                           first = middle();
                           montage(Qt::blue); // the file changes behind the step's back
                           QTest::keyClicks(edit, QStringLiteral("x"));
                           typed = middle();
                           step.accept();
                       }),
              StepResult::Ok);
    ASSERT_EQ(RunModal([&] { return step.RunStep("5"); },
                       [&](QWidget*) {
                           again = middle(); // a new showing reads the montages afresh
                           step.accept();
                       }),
              StepResult::Ok);
    EXPECT_GT(first.red(), 200);
    EXPECT_GT(typed.red(), 200) << "the picture was decoded again at a key";
    EXPECT_GT(again.blue(), 200);
}

// All five kinds are offered, each with its preview; a picture of the step with each kind chosen.
TEST_F(CoverPrintTest, ChoosingAKindShowsItsPreviewsOnly) {
    struct Shown {
        const char* choice;
        std::vector<const char*> previews;
    };
    const Shown rows[] = {{"dvdCaseChoice", {"dvdPreview"}},
                          {"slimCdCaseChoice", {"slimCdPreview"}},
                          {"slimDvdCaseChoice", {"slimDvdPreview"}},
                          {"bluRayCaseChoice", {"bluRayPreview"}},
                          {"cdCaseChoice", {"cdBackPreview", "cdFrontPreview"}}};
    const char* all[] = {"cdBackPreview", "cdFrontPreview", "dvdPreview", "slimDvdPreview", "bluRayPreview",
                         "slimCdPreview"};
    wizard.Set(SettingsFile::kCoverText, "Summer 2026");
    SolidMontage(Qt::darkCyan);
    const auto result = RunModal(
        [&] { return step.RunStep("7"); },
        [&](QWidget*) {
            for (const Shown& row : rows) {
                SCOPED_TRACE(row.choice);
                auto* choice = step.findChild<QRadioButton*>(QString::fromLatin1(row.choice));
                EXPECT_TRUE(choice->isVisible());
                choice->click();
                QApplication::processEvents(); // the layout settles
                EXPECT_TRUE(choice->isChecked());
                for (const char* name : all) {
                    const bool expected = std::find_if(row.previews.begin(), row.previews.end(), [&](const char* p) {
                                              return QString::fromLatin1(p) == QString::fromLatin1(name);
                                          }) != row.previews.end();
                    auto* preview = step.findChild<QWidget*>(QString::fromLatin1(name));
                    EXPECT_EQ(preview->isVisible(), expected) << name;
                    // A preview shown lies wholly inside the step.
                    if (expected) {
                        EXPECT_TRUE(step.rect().contains(QRect(preview->mapTo(&step, QPoint(0, 0)), preview->size())))
                            << name;
                    }
                }
                Screenshot(&step, (std::string("cover-step-") + row.choice).c_str());
            }
            EXPECT_FALSE(step.BackButton()->isVisible());
            step.accept();
        });
    EXPECT_EQ(result, StepResult::Ok);
}

// Alt with a kind's underlined letter chooses it; no two controls of the step share a letter (StepKeyboardTest).
TEST_F(CoverPrintTest, EachKindHasItsOwnMnemonic) {
    step.show();
    step.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&step));
    const struct {
        Qt::Key key;
        CaseType kind;
    } keys[] = {{Qt::Key_S, CaseType::SlimCdCase},
                {Qt::Key_D, CaseType::DvdCase},
                {Qt::Key_M, CaseType::SlimDvdCase},
                {Qt::Key_U, CaseType::BluRayCase},
                {Qt::Key_C, CaseType::CdCase}};
    for (const auto& k : keys) {
        QTest::keyClick(&step, k.key, Qt::AltModifier);
        // A button pressed by its mnemonic is released, and so clicked, a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return step.Kind() == k.kind; }, 2000))
            << QKeySequence(k.key).toString().toStdString();
    }
    step.hide();
}

TEST_F(CoverPrintTest, WithAPhotoIndexTheStepMakesTheMontagesFromItsThumbnails) {
    wizard.Set(SettingsFile::kIndexTemplateRequired, "1");
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString thumbs = QString::fromStdString(wizard.paths.PhotoIndexFolder() + "/Thumbs");
    ASSERT_TRUE(QDir().mkpath(thumbs));
    ASSERT_TRUE(red.save(thumbs + QStringLiteral("/t1.jpg")));
    // The montages are made behind the please-wait box before the step shows.
    ASSERT_EQ(RunModal([&] { return step.RunStep("5"); }, [&](QWidget*) { step.accept(); }), StepResult::Ok);
    for (const char* file : {"/front.jpg", "/dvd.jpg"}) {
        const QImage montage(QString::fromStdString(wizard.paths.CoverFolder() + file));
        ASSERT_FALSE(montage.isNull()) << file;
        EXPECT_GT(QColor(montage.pixel(75, 75)).red(), 200) << file;
    }
    EXPECT_FALSE(step.findChild<CCDCover*>(QStringLiteral("cdFrontPreview"))->imagePath.isEmpty());
}

TEST_F(CoverPrintTest, WithAPhotoIndexButNoThumbnailsTheInsertsHaveNoPicture) {
    wizard.Set(SettingsFile::kIndexTemplateRequired, "1");
    // The montages are made behind the please-wait box before the step shows.
    ASSERT_EQ(RunModal([&] { return step.RunStep("5"); }, [&](QWidget*) { step.accept(); }), StepResult::Ok);
    for (const char* name : {"cdFrontPreview", "cdBackPreview", "dvdPreview", "slimDvdPreview", "slimCdPreview"})
        EXPECT_TRUE(step.findChild<CoverControl*>(QString::fromLatin1(name))->imagePath.isEmpty()) << name;
}

} // namespace
