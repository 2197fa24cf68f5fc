/*
 * The cover printing wizard step: radio buttons for the case kind, a title edit, six preview
 * controls (CD back and front, three DVD-style, slimline CD) and a Print button. Each title
 * keystroke goes through SetCoverTitle into the controls' text fields, then UpdatePreview lays out
 * the visible controls in screen units scaled to their preview size. Initialize resets the
 * defaults, builds picture montages from the photo index's thumbnails and picks a title. Print
 * sets up a QPrinter, lets the CoverPrinter choose, checks PrintProblem, then PrintOn lays the
 * same controls out again at printer resolution with scale 1 and renders them where PlaceCover
 * puts them. Preview and print share the controls' layout fields, so the preview must be laid out
 * again after printing.
 */
#include "covers/ui/CCreateCovers.h"

#include "covers/core/CoverLayout.h"
#include "covers/core/CoverMontage.h"
#include "covers/core/PdfTarget.h"
#include "covers/ui/CCDCover.h"
#include "covers/ui/CDVDCover.h"
#include "covers/ui/CSlimlineCover.h"
#include "covers/ui/QtCoverPrinter.h"
#include "stepkit/Task.h"
#include "stepkit/UiText.h"
#include "stepkit/WizardIcons.h"

#include <QButtonGroup>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

namespace {

// Preview height in pixels; each preview's width follows its insert's aspect ratio.
constexpr int kPreviewHeight = 134;

// Blu-ray is grouped with the DVD kinds: same picture file and landscape paper.
bool IsDvd(CaseType kind) {
    return kind == CaseType::DvdCase || kind == CaseType::SlimDvdCase || kind == CaseType::BluRayCase;
}

// The font height of `points` on a screen of `dpi`, as the controls hold it.
int FontHeight(int points, int dpi) {
    // Points to pixels, rounded to nearest (+36 is half of 72) and negated: 18 points at 96 dpi
    // give (1728 + 36) / 72 = 24, returned as -24.
    return -((points * dpi + 36) / 72);
}

// Qt's own line when a painter cannot begin ("QPainter::begin(): Returned false") means nothing to the user, who is
// told in Orvanel's words instead: it is kept off the terminal while the painter begins.
QtMessageHandler passOn = nullptr;

void WithoutPainterBegin(QtMsgType type, const QMessageLogContext& where, const QString& text) {
    // Only messages starting with this prefix are dropped; all others reach the previous handler.
    if (text.startsWith(QLatin1String("QPainter::begin")))
        return;
    if (passOn)
        passOn(type, where, text);
}

bool BeginQuietly(QPainter& painter, QPrinter& printer) {
    // The filter is installed just for the begin call and the previous handler is put back
    // straight after.
    passOn = qInstallMessageHandler(WithoutPainterBegin);
    const bool begun = painter.begin(&printer);
    qInstallMessageHandler(passOn);
    return begun;
}

// The paper as it lies in `printer`, with the strips it cannot print on (none for a full page).
PaperSheet SheetOf(const QPrinter& printer) {
    const QRectF paper = printer.paperRect(QPrinter::Inch);
    const QRectF page = printer.pageRect(QPrinter::Inch);
    return {paper.width(),
            paper.height(),
            page.left() - paper.left(),
            page.top() - paper.top(),
            paper.right() - page.right(),
            paper.bottom() - page.bottom()};
}

} // namespace

// The owned default printer and paper are built first because the header declares each unique_ptr
// before the reference bound to it.
CCreateCovers::CCreateCovers(WizardContext& context, QWidget* parent)
    : StepFrame(context, parent), ownPrinter_(std::make_unique<QtCoverPrinter>()), printer_(*ownPrinter_),
      ownPaper_(std::make_unique<SystemPaperSettings>()), paper_(*ownPaper_) {
    Build();
}

// Nothing is owned here; the caller's printer and paper must outlive the step.
CCreateCovers::CCreateCovers(WizardContext& context, CoverPrinter& printer, const PaperSettings& paper, QWidget* parent)
    : StepFrame(context, parent), printer_(printer), paper_(paper) {
    Build();
}

QPageSize CCreateCovers::PageSize(const PaperSize& paper) {
    // A size Qt knows comes back with its own id and name ("A4", "Letter"), which printers and PDF readers know.
    return QPageSize(QSizeF(paper.widthMm, paper.heightMm), QPageSize::Millimeter, QString::fromStdString(paper.name),
                     QPageSize::FuzzyMatch);
}

QString CCreateCovers::KindName(CaseType kind) {
    switch (kind) {
    case CaseType::CdCase:
        return QStringLiteral("CD case");
    case CaseType::SlimCdCase:
        return QStringLiteral("slimline CD case");
    case CaseType::DvdCase:
        return QStringLiteral("DVD case");
    case CaseType::SlimDvdCase:
        return QStringLiteral("slimline DVD case");
    case CaseType::BluRayCase:
        return QStringLiteral("Blu-ray case");
    }
    // Reached only for a value outside the listed kinds; the name is then empty.
    return {};
}

CCreateCovers::~CCreateCovers() = default;

void CCreateCovers::Build() {
    setObjectName(QStringLiteral("CCreateCovers"));
    SetTitle(QStringLiteral("Step [X].\n\nPrint a photo index for your cd or dvd case(s)."));
    SetMessage(QStringLiteral("Printing an index for your case is easy - simply choose the kind of case your discs "
                              "are in. Then press the print button."));

    // The kinds of case, in CaseType order, which is also their order on the page: each slimline case below its
    // standard one, the Blu-ray case last.
    static const char* const names[kKinds] = {"cdCaseChoice", "slimCdCaseChoice", "dvdCaseChoice",
                                              "slimDvdCaseChoice", "bluRayCaseChoice"};
    static const char* const texts[kKinds] = {"Print a &CD Case", "&Slimline CD Case", "Print a &DVD Case",
                                              "Sli&mline DVD Case", "Print a Bl&u-ray Case"};
    auto* group = new QButtonGroup(this);
    auto* choices = new QVBoxLayout;
    for (int i = 0; i < kKinds; ++i) {
        choices_[i] = new QRadioButton(QString::fromLatin1(texts[i]), this);
        choices_[i]->setObjectName(QString::fromLatin1(names[i]));
        group->addButton(choices_[i], i);
        choices->addWidget(choices_[i]);
    }
    choices->addStretch(1);
    // The clicked id is cast straight to CaseType, which relies on the ids set above.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { ChooseKind(static_cast<CaseType>(id)); });

    auto* titleLabel = new QLabel(QStringLiteral("You can change the &title that appears on your cover here:"), this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setWordWrap(true); // never cut at the page's edge
    titleEdit_ = new QLineEdit(this);
    titleEdit_->setObjectName(QStringLiteral("coverTitleEdit"));
    titleLabel->setBuddy(titleEdit_);
    // Every keystroke rewrites the text of all six controls and refreshes the preview.
    connect(titleEdit_, &QLineEdit::textChanged, this, [this](const QString& text) { SetCoverTitle(text); });
    auto* previewLabel = new QLabel(QStringLiteral("Preview:"), this);
    previewLabel->setObjectName(QStringLiteral("previewLabel"));

    // Names a preview, gives it its accessible name and fixes its size: a layout of 11 by 7.5
    // inches makes it 134 * 11 / 7.5 = 196 pixels wide and 134 high.
    auto make = [this](auto* control, const char* name, const CoverLayout& layout, bool front) {
        control->setObjectName(QString::fromLatin1(name));
        static const std::map<std::string, const char*> kNames = {
            {"cdBackPreview", "Preview of the CD insert's back"},
            {"cdFrontPreview", "Preview of the CD insert's front"},
            {"dvdPreview", "Preview of the DVD insert"},
            {"slimDvdPreview", "Preview of the slimline DVD insert"},
            {"bluRayPreview", "Preview of the Blu-ray insert"},
            {"slimCdPreview", "Preview of the slimline CD insert"}};
        // std::map::at throws std::out_of_range for a name missing from the table.
        control->setAccessibleName(QString::fromLatin1(kNames.at(name)));
        const double width = front ? layout.frontWidth : layout.mainWidth;
        const double height = front ? layout.frontHeight : layout.mainHeight;
        control->setFixedSize(static_cast<int>(kPreviewHeight * width / height), kPreviewHeight);
        return control;
    };
    cdBack_ = make(new CCDCover(this), "cdBackPreview", GetCoverLayout(CaseType::CdCase), false);
    cdFront_ = make(new CCDCover(this), "cdFrontPreview", GetCoverLayout(CaseType::CdCase), true);
    dvd_ = make(new CDVDCover(this), "dvdPreview", GetCoverLayout(CaseType::DvdCase), false);
    slimDvd_ = make(new CDVDCover(this), "slimDvdPreview", GetCoverLayout(CaseType::SlimDvdCase), false);
    bluRay_ = make(new CDVDCover(this), "bluRayPreview", GetCoverLayout(CaseType::BluRayCase), false);
    slimCd_ = make(new CSlimlineCover(this), "slimCdPreview", GetCoverLayout(CaseType::SlimCdCase), false);
    auto* previews = new QHBoxLayout;
    previews->setSpacing(6);
    // All six previews are in the row; ChooseKind hides those of the other kinds.
    for (QWidget* preview : std::initializer_list<QWidget*>{cdBack_, cdFront_, dvd_, slimDvd_, bluRay_, slimCd_})
        previews->addWidget(preview, 0, Qt::AlignTop);
    previews->addStretch(1);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(titleLabel);
    right->addWidget(titleEdit_);
    right->addSpacing(4);
    right->addWidget(previewLabel);
    right->addLayout(previews);
    right->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addLayout(choices);
    row->addLayout(right, 1);
    Body()->addLayout(row, 1);

    // Help, Print and Exit; there is no way back from here but Escape.
    BackButton()->hide();
    NextButton()->setText(QStringLiteral("E&xit"));
    SetNavigationIcon(NextButton(), WizardIcon::Exit);
    print_ = MakeNavigationButton(this, QStringLiteral("printButton"), QStringLiteral("&Print"), WizardIcon::Print);
    // Print does not become the default button when it gets focus.
    print_->setAutoDefault(false);
    // The button row is one of the frame's own layouts: Print goes just before Exit.
    for (int i = 0; i < layout()->count(); ++i) {
        auto* buttons = qobject_cast<QBoxLayout*>(layout()->itemAt(i)->layout());
        if (buttons && buttons->indexOf(NextButton()) >= 0) {
            buttons->insertWidget(buttons->indexOf(NextButton()), print_);
            break;
        }
    }
    connect(print_, &QPushButton::clicked, this, [this] { Print(); });

    // Defaults come before the first ChooseKind, whose UpdatePreview lays out the controls.
    SetDefaults();
    ChooseKind(CaseType::CdCase);
}

void CCreateCovers::Initialize() {
    // SetDefaults sets the picture paths first so that PrepareMontages can clear those it could
    // not make.
    SetDefaults();
    PrepareMontages();
    // The insert is printed once per run, for the discs this run wrote: their title ("Disc 1 of 3, backup of 13
    // December 2026", or "Discs 1 to 3, ..." for a set); without discs, the title saved last or the day's.
    const std::string written = context_.run.writtenSet.Title();
    const std::string saved = context_.settings.CoverText();
    // The written set's title takes precedence over the saved one; with both empty the default
    // title and the day's date in the locale's long format are used.
    QString title = Qs(written.empty() ? saved : written);
    if (title.isEmpty()) {
        const CalendarDate today = context_.clock.Today();
        title = QString::fromLatin1(kDefaultTitle) + QLatin1Char(' ') +
                QLocale().toString(QDate(today.year, today.month, today.day), QLocale::LongFormat);
    }
    titleEdit_->setText(title);
    SetCoverTitle(title);
    // Each showing starts on the CD case.
    ChooseKind(CaseType::CdCase);
}

QString CCreateCovers::CoverFile(CaseType kind) const {
    // Both CD kinds share one picture file and all DVD-style kinds share the other.
    return QPath(context_.paths.CoverFolder()) +
           (IsDvd(kind) ? QStringLiteral("/dvd.jpg") : QStringLiteral("/front.jpg"));
}

void CCreateCovers::SetDefaults() {
    // The screen's DPI sets the font heights and the design DPI of every control.
    const int dpi = logicalDpiY();
    CoverControl* all[] = {cdBack_, cdFront_, dvd_, slimDvd_, bluRay_, slimCd_};
    for (CoverControl* control : all) {
        control->backColor = Qt::white;
        control->textColor = Qt::black;
        control->drawOutline = true;
        control->drawFoldLines = true;
        control->fontFace = QStringLiteral("Arial");
        control->fontHeight = FontHeight(18, dpi);
        control->designDpi = dpi;
    }
    // The front booklet overrides the common settings: a 14 point font, a smaller top margin and
    // no columns, while the back card sets its body in columns.
    cdFront_->fontHeight = FontHeight(14, dpi);
    cdFront_->textMarginY = 0.1;
    cdFront_->columnsMode = false;
    cdBack_->columnsMode = true;
    dvd_->frontMarginY = dvd_->backMarginY = 0.5;
    cdFront_->imagePath = cdBack_->imagePath = slimCd_->imagePath = CoverFile(CaseType::CdCase);
    dvd_->imagePath = slimDvd_->imagePath = bluRay_->imagePath = CoverFile(CaseType::DvdCase);
    // The montages may have been made again since the last showing.
    for (CoverControl* control : all)
        control->ReloadImage();
}

void CCreateCovers::PrepareMontages() {
    // With a photo index the wizard skips the montage step: the montages are made here from the index's
    // thumbnails, one picture of the disc's photographs for the CD inserts and another for the DVD inserts.
    if (!context_.settings.IndexWanted())
        return;
    std::vector<std::string> thumbnails;
    std::error_code error;
    const std::filesystem::path thumbs = std::filesystem::path(context_.paths.PhotoIndexFolder()) / "Thumbs";
    // An error ends the listing quietly; a missing folder gives an empty list.
    for (auto it = std::filesystem::directory_iterator(thumbs, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        if (!it->is_directory(error))
            thumbnails.push_back(it->path().string());
    // Sorting fixes the order in which the thumbnails reach BuildCoverMontage.
    std::sort(thumbnails.begin(), thumbnails.end());
    std::filesystem::create_directories(context_.paths.CoverFolder(), error);

    std::random_device entropy;
    // Each montage gets its own random seed, both drawn before the task starts.
    const std::uint32_t seeds[2] = {entropy(), entropy()};
    const std::string folder = context_.paths.CoverFolder() + "/";
    bool cd = false;
    bool dvd = false;
    // Decoding and placing the pictures takes a moment: off the GUI thread, behind the please-wait box.
    Task::RunModal(this, QStringLiteral("Please wait while the pictures for your disc case are made..."),
                   [&](std::stop_token stop, TaskProgress& progress) {
                       // With no thumbnails no montage is built and the result is false; the stop
                       // token and progress reach BuildCoverMontage.
                       cd = !thumbnails.empty() &&
                            BuildCoverMontage(thumbnails, folder + CoverMontage::kFrontFile, seeds[0], stop, progress);
                       dvd = !thumbnails.empty() &&
                             BuildCoverMontage(thumbnails, folder + CoverMontage::kDvdFile, seeds[1], stop, progress);
                   });
    // A montage with nothing on it leaves its inserts without a picture.
    if (!cd) {
        cdFront_->imagePath.clear();
        cdBack_->imagePath.clear();
        slimCd_->imagePath.clear();
    }
    if (!dvd) {
        dvd_->imagePath.clear();
        slimDvd_->imagePath.clear();
        bluRay_->imagePath.clear();
    }
}

QString CCreateCovers::CoverTitle() const {
    return titleEdit_->text();
}

// The front booklet gets only the title, the back card the spine and body text, the slimline card
// the title and spine, and each DVD-style insert all four.
void CCreateCovers::SetCoverTitle(const QString& text) {
    cdFront_->title = text;
    cdFront_->spineText.clear();
    cdFront_->bodyText.clear();
    cdBack_->title.clear();
    cdBack_->spineText = text;
    cdBack_->bodyText = text;
    slimCd_->title = text;
    slimCd_->spineText = text;
    for (CDVDCover* dvd : {dvd_, slimDvd_, bluRay_}) {
        dvd->title = text;
        dvd->frontText = text;
        dvd->backText = text;
        dvd->spineText = text;
    }
    UpdatePreview();
}

// Shows only the previews of `kind` (two for the CD case) and checks its radio button, so calls
// from Initialize and Prepare keep the choices in step.
void CCreateCovers::ChooseKind(CaseType kind) {
    kind_ = kind;
    cdBack_->setVisible(kind == CaseType::CdCase);
    cdFront_->setVisible(kind == CaseType::CdCase);
    slimCd_->setVisible(kind == CaseType::SlimCdCase);
    dvd_->setVisible(kind == CaseType::DvdCase);
    slimDvd_->setVisible(kind == CaseType::SlimDvdCase);
    bluRay_->setVisible(kind == CaseType::BluRayCase);
    for (int i = 0; i < kKinds; ++i)
        choices_[i]->setChecked(i == static_cast<int>(kind));
    UpdatePreview();
}

// Page sizes are inches times dpi and the scales map page units to target pixels: 5.5 inches at 96
// dpi is 528 units, and a 196 pixel preview gives scaleX 196 / 528, about 0.37. A zero page size
// keeps the scale at 1.0.
void CCreateCovers::Lay(CoverControl& control, double width, double height, double spine, int dpi,
                        const QSize& target) const {
    control.pageWidth = static_cast<int>(dpi * width);
    control.pageHeight = static_cast<int>(dpi * height);
    control.spineWidth = static_cast<int>(dpi * spine);
    control.scaleX = control.pageWidth > 0 ? double(target.width()) / control.pageWidth : 1.0;
    control.scaleY = control.pageHeight > 0 ? double(target.height()) / control.pageHeight : 1.0;
}

void CCreateCovers::UpdatePreview() {
    const int dpi = logicalDpiX();
    const CoverLayout l = GetCoverLayout(kind_);
    switch (kind_) {
    case CaseType::CdCase:
        Lay(*cdFront_, l.frontWidth, l.frontHeight, l.frontSpineWidth, dpi, cdFront_->size());
        Lay(*cdBack_, l.mainWidth, l.mainHeight, l.mainSpineWidth, dpi, cdBack_->size());
        // The front booklet's top margin and single-text mode are set again on every CD preview.
        cdFront_->textMarginY = 0.1;
        cdFront_->columnsMode = false;
        cdFront_->update();
        cdBack_->update();
        break;
    case CaseType::SlimCdCase:
        Lay(*slimCd_, l.mainWidth, l.mainHeight, l.mainSpineWidth, dpi, slimCd_->size());
        slimCd_->spineOffset = static_cast<int>(dpi * l.slimSpineOffset);
        // The preview notch is sized in screen units times the scale, with its height doubled;
        // PrintOn sets the printed notch without doubling.
        slimCd_->notchWidth = static_cast<int>(dpi * kSlimNotchWidth * slimCd_->scaleX);
        slimCd_->notchHeight = static_cast<int>(dpi * kSlimNotchHeight * slimCd_->scaleY * 2);
        slimCd_->update();
        break;
    case CaseType::DvdCase:
        Lay(*dvd_, l.mainWidth, l.mainHeight, l.mainSpineWidth, dpi, dvd_->size());
        // The DVD case's panels start half an inch down.
        dvd_->frontMarginY = dvd_->backMarginY = 0.5;
        dvd_->update();
        break;
    case CaseType::SlimDvdCase:
        Lay(*slimDvd_, l.mainWidth, l.mainHeight, l.mainSpineWidth, dpi, slimDvd_->size());
        slimDvd_->update();
        break;
    case CaseType::BluRayCase:
        Lay(*bluRay_, l.mainWidth, l.mainHeight, l.mainSpineWidth, dpi, bluRay_->size());
        bluRay_->update();
        break;
    }
}

// Readies a reprint without PrepareMontages, so the pictures are the files already in the cover
// folder.
void CCreateCovers::Prepare(CaseType kind, const QString& title) {
    SetDefaults();
    titleEdit_->setText(title);
    SetCoverTitle(title);
    ChooseKind(kind);
}

// Returns false when the chooser is cancelled, when PrintProblem finds a problem or when painting
// fails; only the last two show a message.
bool CCreateCovers::Print() {
    QPrinter printer(QPrinter::HighResolution);
    // A printer comes with its own paper; a PDF file is made on the system's.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setPageSize(PageSize(SystemPaper(paper_)));
    // DVD-style inserts go on landscape paper, CD inserts on portrait.
    printer.setPageOrientation(IsDvd(kind_) ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(QStringLiteral("Orvanel case insert"));
    if (!printer_.Choose(printer, this))
        return false;
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    // A file has no margins: the inserts lie where the layout table puts them.
    if (toFile)
        printer.setFullPage(true);
    const QString problem = PrintProblem(printer);
    if (!problem.isEmpty()) {
        context_.messages.Stop(Utf8(problem));
        return false;
    }
    QPainter painter;
    // end is called even when PrintOn fails, and both must succeed for printed to stay true.
    bool printed = BeginQuietly(painter, printer);
    if (printed) {
        printed = PrintOn(painter, printer);
        printed = painter.end() && printed;
    }
    // PrintOn left the controls at printer size and scale 1, so the previews are laid out again.
    UpdatePreview();
    if (!printed)
        context_.messages.Stop(toFile ? "Orvanel could not write the case insert into the file " +
                                            RawPath(printer.outputFileName()) + "."
                                      : std::string(kPrintFailed));
    return printed;
}

// Checks the PDF target first, then whether the insert fits the sheet; if it does not, the same
// sheet turned round decides the advice: an insert that fails upright but fits sideways gets "Turn
// the paper sideways", one that fits neither way gets "Choose larger paper".
QString CCreateCovers::PrintProblem(QPrinter& printer) const {
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const std::string problem = PdfTargetProblem(RawPath(printer.outputFileName()));
        if (!problem.empty())
            return Qs(problem);
    }
    const CoverLayout layout = GetCoverLayout(kind_);
    const PaperSheet sheet = SheetOf(printer);
    if (PlaceCover(layout, sheet).fits)
        return {};
    const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    // The sheet is sideways when it is wider than it is high.
    const bool sideways = sheet.width > sheet.height;
    QString paper = printer.pageLayout().pageSize().name();
    paper = QStringLiteral("%1 paper (%2 × %3 mm)")
                .arg(paper.isEmpty() ? QStringLiteral("this") : paper)
                .arg(std::lround(mm.width()))
                .arg(std::lround(mm.height()));
    PaperSheet turned = sheet;
    // Only width and height are swapped; the margins stay where they were.
    std::swap(turned.width, turned.height);
    const bool turning = PlaceCover(layout, turned).fits;
    return QStringLiteral("The %1 insert does not fit on %2 %3. %4, then print again.")
        .arg(KindName(kind_), paper, sideways ? QStringLiteral("lying sideways") : QStringLiteral("standing upright"),
             turning
                 ? (sideways ? QStringLiteral("Stand the paper upright") : QStringLiteral("Turn the paper sideways"))
                 : QStringLiteral("Choose larger paper"));
}

// Converts the placed inch rectangles to device pixels at the printer's DPI and moves them by the
// unprintable left and top margins: at 600 dpi an insert at 0.5 inch with a 0.25 inch margin lands
// at 300 - 150 = 150 pixels. Each control is then set to scale 1 at the rectangle's size and
// rendered.
bool CCreateCovers::PrintOn(QPainter& painter, QPrinter& printer) {
    const CoverLayout l = GetCoverLayout(kind_);
    const CoverPlacement placed = PlaceCover(l, SheetOf(printer));
    const int k = printer.logicalDpiX();
    // The painter's origin is the corner of the printable part (of the paper, for a full page).
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const auto device = [&](const InchRect& r) {
        return QRect(static_cast<int>(std::lround(k * r.left)) - (page.left() - paper.left()),
                     static_cast<int>(std::lround(k * r.top)) - (page.top() - paper.top()),
                     static_cast<int>(k * r.width), static_cast<int>(k * r.height));
    };
    const QRect front = device(placed.front);
    const QRect main = device(placed.main);
    const int screenDpi = logicalDpiY();
    auto atFullSize = [&](CoverControl& control, const QRect& rect, double spine) {
        // Scale 1 makes the controls draw straight in device pixels, with the page equal to the
        // target rectangle.
        control.scaleX = control.scaleY = 1.0;
        control.pageWidth = rect.width();
        control.pageHeight = rect.height();
        control.spineWidth = static_cast<int>(k * spine);
    };
    switch (kind_) {
    case CaseType::SlimCdCase:
        atFullSize(*slimCd_, main, l.mainSpineWidth);
        slimCd_->spineOffset = static_cast<int>(k * l.slimSpineOffset);
        slimCd_->notchWidth = static_cast<int>(k * kSlimNotchWidth);
        slimCd_->notchHeight = static_cast<int>(k * kSlimNotchHeight);
        slimCd_->RenderAt(painter, main, screenDpi);
        break;
    case CaseType::DvdCase:
    case CaseType::SlimDvdCase:
    case CaseType::BluRayCase: {
        // Picks the DVD-style control of the chosen kind.
        CDVDCover& dvd = kind_ == CaseType::DvdCase ? *dvd_ : kind_ == CaseType::SlimDvdCase ? *slimDvd_ : *bluRay_;
        atFullSize(dvd, main, l.mainSpineWidth);
        dvd.RenderAt(painter, main, screenDpi);
        break;
    }
    case CaseType::CdCase:
        // The CD case prints two pieces: the front booklet without columns, then the back card
        // with columns.
        atFullSize(*cdFront_, front, l.frontSpineWidth);
        cdFront_->columnsMode = false;
        cdFront_->RenderAt(painter, front, screenDpi);
        atFullSize(*cdBack_, main, l.mainSpineWidth);
        cdBack_->columnsMode = true;
        cdBack_->RenderAt(painter, main, screenDpi);
        break;
    }
    // The result is whether the painter is still active after rendering.
    return painter.isActive();
}
