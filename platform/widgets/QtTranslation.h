#pragma once

class QLocale;

// Qt's own texts (standard buttons, the folder browser, the text boxes' menus) in the given
// language, from the translations installed with Qt. When none is found they stay in English
// and a line on standard error names the file missing.
bool installQtTranslation(const QLocale &language);
