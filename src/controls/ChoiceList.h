#pragma once

#include <QListWidget>

// A list of texts to pick one from: a QListWidget that selects one item at a time.
//
// To assistive technology it is a list (role List, named by its accessibleName) of items (role ListItem) named by
// their texts, the picked one selected; an item's Press action picks it. While the list has the keyboard focus, the
// item the keyboard is on reports it (the list itself only when it has no such item), and no item does otherwise.
// Qt's own interface for lists reports its current item as focused whichever control has the focus, and the list
// as well, so that a screen reader would find two focused objects at once.
class ChoiceList : public QListWidget {
    Q_OBJECT
public:
    explicit ChoiceList(QWidget* parent = nullptr);
};
