#pragma once
// Room for the columns of the editor's own (non-native) file dialogs: by default Qt gives the
// size, type and date columns a fixed width that cuts their texts ("119…tes").

class QFileDialog;

namespace orv {

// Makes the dialog large enough for its four columns and lets the size, type and date columns
// take the width of their texts; the name column takes what is left.
void giveFileDialogRoom(QFileDialog* dialog);

}  // namespace orv
