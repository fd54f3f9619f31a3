/*
 * Installs Qt's Russian qtbase translation and, beside it, MissingQtWords, which answers a few
 * words of the file icon provider. When the qtbase file fails to load, nothing is installed and
 * false is returned; otherwise both translators are owned by the application.
 */
#include "app/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The words of Qt's file dialogs that Qt's Russian translation does not hold
// (the type column names a folder with the file icon provider's own words).
class MissingQtWords : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // An empty string means no translation here, so Qt goes on to the other translators and
        // then to the source text.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const struct {
            const char* english;
            const char16_t* russian;
        } words[] = {
            {"Folder", u"Папка"}, {"Drive", u"Диск"},     {"File", u"Файл"},
            {"Alias", u"Ярлык"},  {"Shortcut", u"Ярлык"}, {"Unknown", u"Неизвестно"},
        };
        for (const auto& word : words)
            if (qstrcmp(sourceText, word.english) == 0)
                return QString::fromUtf16(word.russian);
        return {};
    }
};

} // namespace

bool InstallQtRussianTranslation(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // Installed first, so it is searched after qtbase and answers only what qtbase leaves
    // untranslated.
    QCoreApplication::installTranslator(new MissingQtWords(&application));
    return QCoreApplication::installTranslator(translator);
}
