#pragma once
// The dialogs' push buttons: all of one size, each at the place its dialog gives it.

#include <QPushButton>
#include <QString>

namespace orv {

inline QPushButton* makeDialogButton(QWidget* parent, const char* name, int x, int y) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, 90, 28);
    return b;
}

}  // namespace orv
