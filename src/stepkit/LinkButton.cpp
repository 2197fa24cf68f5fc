/*
 * A link-styled ImageButton with its own accessibility object: role Link, the linked state, a name
 * from the text, the URL as its description, and a Press action that clicks the button only while
 * it is enabled.
 */
#include "stepkit/LinkButton.h"

#include "controls/OwnAccessible.h"

#include <QAccessibleWidget>

namespace {

class LinkButtonAccessible : public QAccessibleWidget {
public:
    explicit LinkButtonAccessible(LinkButton* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        const LinkButton* link = Link();
        switch (t) {
        case QAccessible::Name: {
            const QString name = QAccessibleWidget::text(t);
            // An accessible name set on the widget wins; otherwise ImageButton::AccessibleNameFor
            // makes one from the text.
            return name.isEmpty() ? ImageButton::AccessibleNameFor(link->text()) : name;
        }
        case QAccessible::Description:
            return link->accessibleDescription().isEmpty() ? link->Url() : link->accessibleDescription();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override {
        QStringList names;
        // Press is offered only while the link is enabled, and is listed ahead of the base class's
        // actions.
        if (Link()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        // Any other action goes to the base class; Press on a disabled link does nothing.
        if (action != pressAction())
            QAccessibleWidget::doAction(action);
        else if (Link()->isEnabled())
            Link()->click();
    }

private:
    // The cast holds because this object is only made through its constructor, which takes a
    // LinkButton.
    LinkButton* Link() const { return static_cast<LinkButton*>(widget()); }
};

} // namespace

LinkButton::LinkButton(const QString& text, const QString& url, QWidget* parent) : ImageButton(text, parent) {
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(13);
    font.setUnderline(true);
    setFont(font);
    SetURL(url);
    SetColor(ImageButton::NormalText, QColor(0, 0, 0xff));
    SetColor(ImageButton::HoverText, QColor(0, 0, 0xff));
    SetColor(ImageButton::FocusText, QColor(0, 0, 0xff));
    SetTransparent(true);
    SetFlatBorder(false);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    UseOwnAccessible<LinkButton, LinkButtonAccessible>();
}
