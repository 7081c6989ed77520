#include "catalogue/InstallationPaths.h"
#include "main_window/TFrm_Converter.h"
#include "platform/database/FbClientLibrary.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/TerminationRequest.h"
#include "platform/widgets/QtTranslation.h"
#include "platform/widgets/TApplication.h"

#include <QLocale>
#include <memory>

int main(int argc, char *argv[])
{
    // Before the application object starts its threads: they inherit the blocked signals.
    watchTerminationSignals();
    TApplication Application(argc, argv);
    Application.setTitle(QStringLiteral("Kadrumel.exe"));
    Application.endOnTerminationSignals();
    // The text boxes' caret: 530 ms shown, 530 ms hidden.
    QApplication::setCursorFlashTime(1060);
    // Qt's own dialogs, buttons and menus speak the program's language.
    installQtTranslation(QLocale(QLocale::Portuguese, QLocale::Brazil));

    const InstallationPaths paths{QStringLiteral(KADRUMEL_SETTINGS_FILE), QStringLiteral(KADRUMEL_DEFAULT_DATABASE),
                                  QStringLiteral(KADRUMEL_CREDENTIALS_FILE), QStringLiteral(KADRUMEL_CLIENT_LIBRARY)};
    std::unique_ptr<TFrm_Converter> Frm_Converter;
    try {
        Frm_Converter = std::make_unique<TFrm_Converter>(paths);
    } catch (const Exception &error) {
        TApplication::ShowApplicationError(error);
        return 1;
    }
    if (!terminationRequested()) {
        Frm_Converter->show();
        TApplication::exec();
    }
    // The window lets its catalogue go; then the client library stops its threads, in order,
    // before the exit handlers run.
    Frm_Converter.reset();
    FbClientLibrary::shutDownLoaded();
    return 0;
}
