/*
 * Builds the photo index step and keeps the settings in step with it. Initialize refills the
 * template list each time the step is shown, sets the no-index box from the saved choice and
 * selects the preferred template. Selecting a row saves the template name and loads its
 * screenshot; clicking the box saves whether an index is wanted; OnNext saves that once more
 * before accepting. The filling_ flag stops row changes made by Initialize from saving a name.
 */
#include "photoindex/ui/CCreatePhotoIndex.h"

#include "controls/ChoiceList.h"
#include "controls/PicturePreview.h"
#include "photoindex/core/TemplateCatalogue.h"
#include "stepkit/LinkButton.h"
#include "stepkit/UiText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace {

constexpr const char* kMessage =
    "A website style 'Photo Index' can be included on your disc to make it easier to browse through your "
    "photographs. This will automatically appear each time you insert your backup disc into your computer's cd/dvd "
    "drive.\n\nPlease choose the style you like the most and click next:";

} // namespace

CCreatePhotoIndex::CCreatePhotoIndex(WizardContext& context, QWidget* parent) : StepFrame(context, parent) {
    setObjectName(QStringLiteral("CCreatePhotoIndex"));
    SetTitle(QStringLiteral("Step [X].\n\nWould you like a web style photo index included on your backup disc?"));
    SetMessage(QString::fromUtf8(kMessage));

    list_ = new ChoiceList(this);
    list_->setObjectName(QStringLiteral("templateList"));
    // The list has no label of its own on the page; a screen reader names it.
    list_->setAccessibleName(QStringLiteral("Photo index style"));
    previewLabel_ = new QLabel(QStringLiteral("Preview:"), this);
    previewLabel_->setObjectName(QStringLiteral("previewLabel"));
    preview_ = new PicturePreview(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setMinimumSize(110, 70);
    preview_->setAccessibleName(QStringLiteral("Preview of the chosen style"));
    preview_->SetEmptyDescription(QStringLiteral("This style has no preview picture."));
    noIndex_ = new QCheckBox(QStringLiteral("I &do not want a photo index on my disc (Faster)."), this);
    noIndex_->setObjectName(QStringLiteral("noIndexBox"));

    auto* link = new LinkButton(QStringLiteral("More styles on our website"), QLatin1String(kTemplatesPage), this);
    link->setObjectName(QStringLiteral("templatesLink"));
    // Without this call the link, created after the box, would follow it in the focus chain.
    setTabOrder(link, noIndex_); // the link is above the box on the page

    // The list beside the preview and the link under it, then the choice not to have an index: the page keeps to
    // the wizard's size.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    // The list spans rows 0 and 1, beside the preview label and the preview. Row 1 takes the spare
    // height, and the link sits in row 2 under the preview.
    grid->addWidget(list_, 0, 0, 2, 1);
    grid->addWidget(previewLabel_, 0, 1);
    grid->addWidget(preview_, 1, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(1, 1);
    grid->addWidget(link, 2, 1, Qt::AlignRight);
    Body()->addLayout(grid, 1);
    Body()->addWidget(noIndex_);

    // currentRowChanged also fires during clear() and setCurrentRow inside Initialize; filling_
    // holds those back so that one explicit SelectionChanged call does the work.
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        if (!filling_)
            SelectionChanged();
    });
    connect(noIndex_, &QCheckBox::clicked, this, [this] { NoIndexClicked(); });
}

QListWidget* CCreatePhotoIndex::TemplateList() const {
    return list_;
}

void CCreatePhotoIndex::Store(bool required) {
    if (!context_.settings.SetIndexTemplateRequired(required))
        context_.messages.Stop("Orvanel could not save your photo index choice in its settings file " +
                               context_.settings.Path() + ".");
}

void CCreatePhotoIndex::ShowChoice(bool noIndex) {
    list_->setEnabled(!noIndex);
    previewLabel_->setVisible(!noIndex);
    preview_->setVisible(!noIndex);
}

void CCreatePhotoIndex::Initialize() {
    const SettingsFile& settings = context_.settings;
    const std::vector<std::string> names = TemplateCatalogue::List(context_.paths.TemplateFolder());

    filling_ = true;
    list_->clear();
    for (const auto& name : names)
        list_->addItem(QPath(name));
    filling_ = false;

    if (names.empty()) {
        // Nothing to choose from: the disc goes without an index, and no template name is written.
        SetMessage(Qs("Orvanel found no photo index styles in " + context_.paths.TemplateFolder() +
                      ", so your disc will be made without a photo index. Click 'Next' to continue."));
        noIndex_->setChecked(true);
        noIndex_->setEnabled(false);
        ShowChoice(true);
        // Storing false means a true saved by an earlier run does not carry over when there are no
        // templates.
        Store(false);
        return;
    }
    SetMessage(QString::fromUtf8(kMessage));
    noIndex_->setEnabled(true);

    bool noIndex = false;
    // A saved IndexTemplateRequired wins. Failing that, a LastIndexTemplateUsed of "0" means no
    // index. With neither, an index is wanted and that is recorded at once.
    if (const std::optional<bool> required = settings.IndexTemplateRequired()) {
        noIndex = !*required;
    } else if (!settings.LastIndexTemplateUsed().empty()) {
        noIndex = settings.LastIndexTemplateUsed() == "0";
    } else {
        Store(true);
    }
    noIndex_->setChecked(noIndex);
    ShowChoice(noIndex);

    const std::string chosen = TemplateCatalogue::PreferredName(settings);
    const auto found = std::find(names.begin(), names.end(), chosen);
    filling_ = true;
    // A preferred name that is not among the folders falls back to row 0. For example, a saved
    // "Old" with names {"Simple", "Zen"} selects "Simple".
    list_->setCurrentRow(found == names.end() ? 0 : static_cast<int>(found - names.begin()));
    filling_ = false;
    // Called by hand because filling_ hid the row change, so the name is saved and its preview
    // shown even when the row was already current.
    SelectionChanged();
}

void CCreatePhotoIndex::SelectionChanged() {
    QListWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    const std::string name = RawPath(item->text());
    if (!context_.settings.SetIndexTemplate(name))
        context_.messages.Stop("Orvanel could not save your choice of photo index style in its settings file " +
                               context_.settings.Path() + ".");
    if (!preview_->LoadPicture(QPath(TemplateCatalogue::ScreenshotOf(context_.paths.TemplateFolder(), name))))
        preview_->Clear(); // no preview for this style
}

void CCreatePhotoIndex::NoIndexClicked() {
    const bool noIndex = noIndex_->isChecked();
    ShowChoice(noIndex);
    Store(!noIndex);
    // Only a click by the user sets this flag; Initialize and OnNext store the same setting
    // without touching it.
    context_.run.indexChoiceChanged = true;
}

void CCreatePhotoIndex::OnNext() {
    Store(!noIndex_->isChecked());
    accept();
}
