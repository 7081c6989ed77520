/*
 * Loads Qt's translation for a language and installs it in the application object, which must
 * already exist. That object owns the translator, because Qt keeps only a pointer to it; one that
 * fails is deleted.
 */
#include "platform/widgets/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

bool installQtTranslation(const QLocale &language)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(language, QStringLiteral("qtbase"), QStringLiteral("_"), folder)
        && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    std::fprintf(stderr, "Qt's own texts stay in English: no qtbase_%s.qm in %s\n",
                 qPrintable(language.name()), qPrintable(folder));
    return false;
}
