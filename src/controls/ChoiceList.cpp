/*
 * Gives ChoiceList its own accessibility tree. ChoiceListAccessible stands for the list and hands
 * out one ChoiceItemAccessible per row, made when first asked for, registered with QAccessible and
 * cached with a persistent index. Entries whose rows are gone are deleted the next time a child is
 * asked for, and all remaining ones when the list's interface goes. Each item reads its name,
 * description, flags and selection from the model and view, and its Press action makes it current.
 * Focus is reported on the current item while the list has the focus, never on both the item and
 * the list.
 */
#include "controls/ChoiceList.h"

#include "controls/OwnAccessible.h"

#include <QAccessibleWidget>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWindow>
#include <vector>

namespace {

class ChoiceItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // A QPointer and a persistent index, so the item turns invalid once the list is destroyed or
    // its row removed.
    ChoiceItemAccessible(ChoiceList* list, const QModelIndex& index) : list_(list), index_(index) {}

    bool isValid() const override { return list_ && index_.isValid(); }
    // No QObject of its own: the item is a model row, found again through the id the list
    // registers for it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            // The accessible text role wins; a row showing "Photos" with no accessible text is
            // named "Photos".
            const QString name = index_.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? index_.data(Qt::DisplayRole).toString() : name;
        }
        case QAccessible::Description:
            return index_.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        // visualRect is in viewport coordinates; shifting by the viewport's global origin gives
        // the screen rectangle assistive technology expects.
        return list_->visualRect(index_).translated(list_->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const Qt::ItemFlags flags = index_.flags();
        state.selectable = (flags & Qt::ItemIsSelectable) != 0;
        state.focusable = state.selectable;
        state.selected = list_->selectionModel()->isSelected(index_);
        // Focused only while the list itself holds the keyboard focus, so no item claims focus
        // when another control has it.
        state.focused = list_->hasFocus() && list_->currentIndex() == index_;
        state.disabled = !list_->isEnabled() || !(flags & Qt::ItemIsEnabled);
        // Also invisible when scrolled out of the viewport, not only when the list is hidden.
        state.invisible = !list_->isVisible() || !list_->viewport()->rect().intersects(list_->visualRect(index_));
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        // Invalid or disabled items offer no action, and doAction checks this same list, so
        // pressing one then does nothing.
        if (!isValid() || state().disabled)
            return {};
        return {pressAction()};
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && actionNames().contains(action))
            list_->setCurrentIndex(index_); // selects it: the list picks one item at a time
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<ChoiceList> list_;
    QPersistentModelIndex index_;
};

class ChoiceListAccessible : public QAccessibleWidget {
public:
    explicit ChoiceListAccessible(ChoiceList* list) : QAccessibleWidget(list, QAccessible::List) {}
    // Each cached item was registered with QAccessible, which owns it, so it is freed through its
    // id.
    ~ChoiceListAccessible() override {
        for (const Item& item : items_)
            QAccessible::deleteAccessibleInterface(item.id);
    }

    // While the keyboard is on one of its items, that item has the focus, not the list around it.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The list gives up its focus flag to the current item, which reports it instead.
        if (state.focused && List()->currentIndex().isValid())
            state.focused = false;
        return state;
    }

    int childCount() const override { return List()->count(); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= List()->count())
            return nullptr;
        // Stale entries go first; persistent indexes follow inserted and removed rows, so a match
        // on the current row is the item really there.
        ForgetRemovedItems();
        for (const Item& item : items_)
            if (item.index.row() == index)
                return QAccessible::accessibleInterface(item.id);
        // First request for this row: the item is made, registered and cached, so later requests
        // return the same interface.
        const QModelIndex modelIndex = List()->model()->index(index, 0);
        auto* made = new ChoiceItemAccessible(List(), modelIndex);
        items_.push_back({QPersistentModelIndex(modelIndex), QAccessible::registerAccessibleInterface(made)});
        return made;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        // Matched by interface; an item whose row is gone gives -1.
        for (const Item& item : items_)
            if (item.index.isValid() && QAccessible::accessibleInterface(item.id) == child)
                return item.index.row();
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        // The coordinates come in screen space and are mapped into the viewport before asking
        // which row is there.
        const QModelIndex index = List()->indexAt(List()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    // With the focus on the list, the item the keyboard is on.
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = List()->currentIndex();
        if (List()->hasFocus() && current.isValid())
            return child(current.row());
        return QAccessibleWidget::focusChild();
    }

private:
    struct Item {
        QPersistentModelIndex index; // invalid once its row is gone
        QAccessible::Id id;
    };

    // widget() is the list given to the constructor, so the static_cast holds.
    ChoiceList* List() const { return static_cast<ChoiceList*>(widget()); }

    void ForgetRemovedItems() const {
        for (auto it = items_.begin(); it != items_.end();) {
            if (it->index.isValid()) {
                ++it;
                continue;
            }
            QAccessible::deleteAccessibleInterface(it->id);
            it = items_.erase(it);
        }
    }

    // mutable because the const child() fills and prunes the cache.
    mutable std::vector<Item> items_;
};

} // namespace

ChoiceList::ChoiceList(QWidget* parent) : QListWidget(parent) {
    // Single selection, so making an item current through its Press action picks it alone.
    setSelectionMode(QAbstractItemView::SingleSelection);
    UseOwnAccessible<ChoiceList, ChoiceListAccessible>();
}
