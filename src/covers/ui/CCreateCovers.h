#pragma once

#include "covers/core/CaseType.h"
#include "covers/core/CoverPaper.h"
#include "stepkit/StepFrame.h"

#include <QPageSize>
#include <QString>
#include <memory>

class CCDCover;
class CDVDCover;
class CSlimlineCover;
class CoverControl;
class CoverPrinter;
class QLineEdit;
class QPainter;
class QPrinter;
class QRadioButton;

// The cover printing step: the user picks the kind of case (CD, slimline CD, DVD or slimline DVD), edits the title
// printed on the insert, sees a preview that follows every keystroke, and prints the insert on one page. Exit ends
// the step with OK.
//
// The paper is the printer's own; a PDF file is made on the system's paper (SystemPaper), as a full page without
// margins. The inserts lie on the paper where the layout table puts them (PlaceCover); a kind that does not fit the
// paper chosen is not printed, and the user is told why. So is a PDF path whose folder is missing or may not be
// written in, before anything is printed.
class CCreateCovers : public StepFrame {
    Q_OBJECT
public:
    // Prints through the print dialog, with the system's paper for a PDF file.
    explicit CCreateCovers(WizardContext& context, QWidget* parent = nullptr);
    // Prints through `printer`, with the paper `paper` tells for a PDF file; both outlive the step.
    CCreateCovers(WizardContext& context, CoverPrinter& printer, const PaperSettings& paper, QWidget* parent = nullptr);
    ~CCreateCovers() override;

    // The page size of a paper, as Qt knows it (A4 and Letter by their names).
    static QPageSize PageSize(const PaperSize& paper);

    CaseType Kind() const { return kind_; }
    // Shows the preview of `kind` and checks its choice.
    void ChooseKind(CaseType kind);
    QString CoverTitle() const;
    // Asks for the printer and prints the insert of the chosen kind; false when it was not printed.
    bool Print();
    // Readies the insert of `kind` with `title` without showing the step (reprinting from the command line); the
    // pictures are the montages already in the cover folder.
    void Prepare(CaseType kind, const QString& title);

    static constexpr const char* kDefaultTitle = "Photographs";
    static constexpr const char* kPrintFailed =
        "Orvanel could not print the case insert. Check that the printer is switched on and ready, then press "
        "Print again.";
    // The kind's name in messages: "CD case", "slimline CD case", ...
    static QString KindName(CaseType kind);

protected:
    void Initialize() override;

private:
    void Build();
    void SetDefaults();
    void PrepareMontages();
    void SetCoverTitle(const QString& text);
    void UpdatePreview();
    // Sets the common fields of `control` for an insert of `width` by `height` inches with spine strips of
    // `spine` inches, at `dpi` page units per inch, drawn into a target of `target` size.
    void Lay(CoverControl& control, double width, double height, double spine, int dpi, const QSize& target) const;
    // What stops the insert from being printed on `printer` as it is set up; empty when nothing does.
    QString PrintProblem(QPrinter& printer) const;
    bool PrintOn(QPainter& painter, QPrinter& printer);
    QString CoverFile(CaseType kind) const;

    std::unique_ptr<CoverPrinter> ownPrinter_;
    CoverPrinter& printer_;
    std::unique_ptr<PaperSettings> ownPaper_;
    const PaperSettings& paper_;
    CaseType kind_ = CaseType::CdCase;
    static constexpr int kKinds = 5;
    QRadioButton* choices_[kKinds] = {};
    QLineEdit* titleEdit_ = nullptr;
    CCDCover* cdBack_ = nullptr;
    CCDCover* cdFront_ = nullptr;
    CDVDCover* dvd_ = nullptr;
    CDVDCover* slimDvd_ = nullptr;
    CDVDCover* bluRay_ = nullptr;
    CSlimlineCover* slimCd_ = nullptr;
    QPushButton* print_ = nullptr;
};
