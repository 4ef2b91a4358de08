// Loading Qt's own catalogue: see qt_language.h.
#include "app/qt/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "support/translation.h"

namespace {

// Answers Qt's lookups of tr() texts from our own catalogue.
class OwnTexts : public QTranslator {
  public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        if (context == nullptr || sourceText == nullptr)
            return {};
        const char* text = translation::tr(context, sourceText);
        return text == sourceText ? QString() : QString::fromUtf8(text);
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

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

void installOwnTexts() {
    QCoreApplication* application = QCoreApplication::instance();
    const QString name = QStringLiteral("ravelbox-own-texts");
    if (application == nullptr ||
        application->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* translator = new OwnTexts(application);
    translator->setObjectName(name);
    QCoreApplication::installTranslator(translator);
}
