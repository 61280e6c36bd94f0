/*
 * Enlarges a Qt file dialog and shares out the width of its detail columns.
 */
#include "ui/dialogs/file_dialog_room.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace orv {

void giveFileDialogRoom(QFileDialog* dialog) {
    if (!dialog) return;
    dialog->setViewMode(QFileDialog::Detail);
    // Grows only: a dialog already wider or taller keeps that dimension.
    dialog->resize(dialog->size().expandedTo(QSize(820, 480)));
    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details) return;
    QHeaderView* header = details->header();
    // Otherwise the last column would also take spare width meant for the name.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

}  // namespace orv
