#pragma once

#include "stepkit/StepFrame.h"

class ChoiceList;
class QCheckBox;
class QLabel;
class QListWidget;
class PicturePreview;

// The photo index step: the user picks the template of the disc's photo index, or declines an index. The choice
// is kept in the settings (IndexTemplate, IndexTemplateRequired); the burn step reads it back.
class CCreatePhotoIndex : public StepFrame {
    Q_OBJECT
public:
    explicit CCreatePhotoIndex(WizardContext& context, QWidget* parent = nullptr);

    QListWidget* TemplateList() const;
    QCheckBox* NoIndexBox() const { return noIndex_; }
    PicturePreview* Preview() const { return preview_; }

    static constexpr const char* kTemplatesPage = "https://www.orvanel.example/templates";

protected:
    void Initialize() override;
    void OnNext() override;

private:
    void SelectionChanged();
    void NoIndexClicked();
    void ShowChoice(bool noIndex);
    void Store(bool required);

    ChoiceList* list_ = nullptr;
    QLabel* previewLabel_ = nullptr;
    PicturePreview* preview_ = nullptr;
    QCheckBox* noIndex_ = nullptr;
    bool filling_ = false;
};
