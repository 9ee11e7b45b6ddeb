#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <utility>

namespace vimsel {

// Names of languages in the user's language, for the language pickers.
class LanguageNames {
public:
    // The name of a BCP 47 code ("de", "en-US") in the language of `in`;
    // empty when the code is not one that can be named.
    static QString displayName(const QString& code, const QLocale& in = QLocale::system());
    // That name, else the code itself.
    static QString titleOf(const QString& code, const QLocale& in = QLocale::system());

    // The cloud transcriber's spoken languages as (code, title), sorted by
    // title in plain string order.
    static QList<std::pair<QString, QString>> spokenLanguages(const QLocale& in);
    // Those of the user's language, built once.
    static const QList<std::pair<QString, QString>>& spokenLanguages();

    // The 100 codes, in stored order.
    static const QStringList& spokenLanguageCodes();
};

} // namespace vimsel
