// Loading Qt's own catalogue: see qt_language.h.
#include "app/qt/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtCatalogue(Language language) {
    if (language == Language::English)
        return true;  // Qt's texts are English already
    // Owned by the application, so it lives as long as Qt may ask it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_de"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return true;
}
