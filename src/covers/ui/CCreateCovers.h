#pragma once

#include "covers/core/CaseType.h"
#include "stepkit/StepFrame.h"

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

// The cover printing step: the user picks a CD or a DVD case, edits the title printed on the insert, sees a preview
// that follows every keystroke, and prints the insert on one page. Exit ends the step with OK.
class CCreateCovers : public StepFrame {
    Q_OBJECT
public:
    // Prints through the print dialog.
    explicit CCreateCovers(WizardContext& context, QWidget* parent = nullptr);
    // Prints through `printer`, which outlives the step.
    CCreateCovers(WizardContext& context, CoverPrinter& printer, QWidget* parent = nullptr);
    ~CCreateCovers() override;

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
    bool PrintOn(QPainter& painter, QPrinter& printer);
    QString CoverFile(CaseType kind) const;

    std::unique_ptr<CoverPrinter> ownPrinter_;
    CoverPrinter& printer_;
    CaseType kind_ = CaseType::CdCase;
    QRadioButton* choices_[4] = {};
    QLineEdit* titleEdit_ = nullptr;
    CCDCover* cdBack_ = nullptr;
    CCDCover* cdFront_ = nullptr;
    CDVDCover* dvd_ = nullptr;
    CDVDCover* slimDvd_ = nullptr;
    CSlimlineCover* slimCd_ = nullptr;
    QPushButton* print_ = nullptr;
};
