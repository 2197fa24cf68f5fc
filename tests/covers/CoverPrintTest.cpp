#include "covers/core/CoverLayout.h"
#include "covers/ui/CCDCover.h"
#include "covers/ui/CCreateCovers.h"
#include "covers/ui/CSlimlineCover.h"
#include "covers/ui/CoverPrinter.h"

#include "support/ModalScript.h"
#include "support/Screenshot.h"
#include "support/TestWizard.h"

#include <QDate>
#include <QDir>
#include <QImage>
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
#include <vector>

namespace {

// Prints to a PDF file instead of asking for a printer, and remembers how the page was set up when it was asked.
class PdfCoverPrinter : public CoverPrinter {
public:
    explicit PdfCoverPrinter(std::string path) : path_(std::move(path)) {}

    bool Choose(QPrinter& printer, QWidget*) override {
        ++asked;
        askedOrientation = printer.pageLayout().orientation();
        askedA4 = printer.pageLayout().pageSize().id() == QPageSize::A4;
        if (cancel)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path_));
        printer.setResolution(300); // keeps the test pages small; positions are in inches all the same
        printer.setPageMargins(margins, QPageLayout::Inch);
        return true;
    }

    std::string path_;
    int asked = 0;
    bool cancel = false;
    QMarginsF margins{0, 0, 0, 0};
    QPageLayout::Orientation askedOrientation = QPageLayout::Portrait;
    bool askedA4 = false;
};

// A page rendered by pdftoppm at 72 pixels per inch.
struct RenderedPage {
    QImage image;
    int pages = 0;
};

RenderedPage RenderPdf(const std::string& pdf, const std::string& prefix) {
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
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

QString PdfText(const std::string& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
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
    void Keep(const char* name) const {
        if (const char* folder = std::getenv("ORVANEL_SCREENSHOTS"))
            page.image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) +
                            QStringLiteral(".png"));
    }

    TestWizard wizard;
    PdfCoverPrinter printer;
    CCreateCovers step{wizard.context, printer};
    RenderedPage page;
};

TEST_F(CoverPrintTest, CdCasePutsTheBookletAndTheTrayCardWhereTheLayoutSays) {
    PrintKind(CaseType::CdCase);
    Keep("cover-cd");
    EXPECT_EQ(printer.askedOrientation, QPageLayout::Portrait);
    EXPECT_TRUE(printer.askedA4);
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

// The one-sheet kinds: the page's orientation and the printed sheet's size, from the PDF.
struct KindRow {
    CaseType kind;
    const char* picture;
    bool landscape;
    double notch; // the top and bottom edges start after the slimline notches
};

class CoverPrintKinds : public CoverPrintTest, public ::testing::WithParamInterface<KindRow> {};

TEST_P(CoverPrintKinds, PrintsTheMainSheetAtItsRealSize) {
    const KindRow& row = GetParam();
    PrintKind(row.kind);
    Keep(row.picture);
    EXPECT_EQ(printer.askedOrientation, row.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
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

INSTANTIATE_TEST_SUITE_P(AllKinds, CoverPrintKinds,
                         ::testing::Values(KindRow{CaseType::SlimCdCase, "cover-slim-cd", false, kSlimNotchWidth},
                                           KindRow{CaseType::DvdCase, "cover-dvd", true, 0},
                                           KindRow{CaseType::SlimDvdCase, "cover-slim-dvd", true, 0}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.kind)); });

TEST_F(CoverPrintTest, PrinterMarginsAreTakenOffAndAnInsertInsideThemStartsAtTheirEdge) {
    printer.margins = QMarginsF(0.3, 0.3, 0.3, 0.3);
    PrintKind(CaseType::CdCase);
    std::vector<Line> lines = HorizontalLines(page.image, 300);
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines[0].y, 36, kTolerance); // still 0.5 inch from the paper's edges
    EXPECT_NEAR(lines[0].x0, 36, kTolerance);

    PrintKind(CaseType::DvdCase); // 0.1 inch from the edges: inside the margin
    lines = HorizontalLines(page.image, 700);
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines[0].y, 72 * 0.3, kTolerance);
    EXPECT_NEAR(lines[0].x0, 72 * 0.3, kTolerance);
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

TEST_F(CoverPrintTest, APrintThatFailsIsReported) {
    printer.path_ = wizard.dir / "no such folder/cover.pdf";
    step.ChooseKind(CaseType::CdCase);
    EXPECT_FALSE(step.Print());
    ASSERT_EQ(wizard.messages.shown.size(), 1u);
    EXPECT_EQ(wizard.messages.shown[0].text, CCreateCovers::kPrintFailed);
}

QColor Notch(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

TEST_F(CoverPrintTest, SlimlineNotchesAreWhiteOnPaperAndGreyInThePreview) {
    // A montage of solid blue, so that a white notch stands out on paper.
    QImage blue(60, 60, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(wizard.paths.CoverFolder())));
    ASSERT_TRUE(blue.save(QString::fromStdString(wizard.paths.CoverFolder() + "/front.jpg")));
    QTimer::singleShot(0, &step, [&] { step.accept(); });
    ASSERT_EQ(step.RunStep("7"), StepResult::Ok); // opened once, so that it reads the montage's path
    PrintKind(CaseType::SlimCdCase);
    const CoverLayout l = GetCoverLayout(CaseType::SlimCdCase);
    const int left = static_cast<int>(72 * l.mainLeft), top = static_cast<int>(72 * l.mainTop);
    const int inNotch = static_cast<int>(72 * kSlimNotchWidth / 2);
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

TEST_F(CoverPrintTest, ChoosingAKindShowsItsPreviewsOnly) {
    step.show();
    struct Shown {
        const char* choice;
        std::vector<const char*> previews;
    };
    const Shown rows[] = {{"dvdCaseChoice", {"dvdPreview"}}, {"cdCaseChoice", {"cdBackPreview", "cdFrontPreview"}}};
    const char* all[] = {"cdBackPreview", "cdFrontPreview", "dvdPreview", "slimDvdPreview", "slimCdPreview"};
    for (const Shown& row : rows) {
        step.findChild<QRadioButton*>(QString::fromLatin1(row.choice))->click();
        for (const char* name : all) {
            const bool expected = std::find_if(row.previews.begin(), row.previews.end(), [&](const char* p) {
                                      return QString::fromLatin1(p) == QString::fromLatin1(name);
                                  }) != row.previews.end();
            EXPECT_EQ(step.findChild<QWidget*>(QString::fromLatin1(name))->isVisible(), expected) << name;
        }
    }
    EXPECT_FALSE(step.findChild<QRadioButton*>(QStringLiteral("slimCdCaseChoice"))->isVisible());
    EXPECT_FALSE(step.findChild<QRadioButton*>(QStringLiteral("slimDvdCaseChoice"))->isVisible());
    EXPECT_FALSE(step.BackButton()->isVisible());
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
