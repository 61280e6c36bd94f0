#pragma once
// Qt's own texts (file dialogs, standard buttons, the edit fields' context menus) in the user's
// language, from the Qt translations installed with the system.

#include "ui/language/language.h"

namespace orv {

// Puts Qt's translation for `language` in place of the one before; English needs none. False
// when the language has a translation that is not installed: Qt's texts then stay English.
bool UseQtTranslations(Language language);

}  // namespace orv
