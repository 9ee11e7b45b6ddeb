/*
 * Names languages through ICU and builds the sorted list of spoken languages from a fixed set of
 * codes. displayName does the lookup and answers a failure with an empty string, titleOf replaces
 * that with the code itself, and spokenLanguages pairs each code with its title.
 */
#include "settingsui/LanguageNames.h"

#include <unicode/locdspnm.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace vimsel {

QString LanguageNames::displayName(const QString& code, const QLocale& in)
{
    if (code.isEmpty())
        return QString();
    // NO_SUBSTITUTE keeps ICU from handing back the code as if it were a name. An unknown language
    // then gives a bogus string, which the check after the lookup turns into an empty result.
    UDisplayContext contexts[] = {UDISPCTX_STANDARD_NAMES, UDISPCTX_NO_SUBSTITUTE};
    const std::unique_ptr<icu::LocaleDisplayNames> names(
        icu::LocaleDisplayNames::createInstance(icu::Locale(in.name().toLatin1().constData()), contexts, 2));
    if (!names)
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(code.toStdString(), status);
    if (U_FAILURE(status) || locale.isBogus())
        return QString();
    icu::UnicodeString name;
    names->localeDisplayName(locale, name);
    if (name.isBogus() || name.isEmpty())
        return QString();
    // ICU and Qt both hold UTF-16, so the units can be taken as they are. QString copies them
    // before name goes out of scope.
    return QString(reinterpret_cast<const QChar*>(name.getBuffer()), name.length());
}

QString LanguageNames::titleOf(const QString& code, const QLocale& in)
{
    const QString name = displayName(code, in);
    return name.isEmpty() ? code : name;
}

const QStringList& LanguageNames::spokenLanguageCodes()
{
    static const QStringList codes = QStringLiteral(
        "af am ar as az ba be bg bn bo br bs ca cs cy da de el en es et eu fa fi fo fr gl gu ha haw he hi hr ht hu "
        "hy id is it ja jw ka kk km kn ko la lb ln lo lt lv mg mi mk ml mn mr ms mt my ne nl nn no oc pa pl ps pt "
        "ro ru sa sd si sk sl sn so sq sr su sv sw ta te tg th tk tl tr tt uk ur uz vi yi yo yue zh")
                                         .split(QLatin1Char(' '));
    return codes;
}

QList<std::pair<QString, QString>> LanguageNames::spokenLanguages(const QLocale& in)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QString& code : spokenLanguageCodes())
        pairs.append({code, titleOf(code, in)});
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return pairs;
}

const QList<std::pair<QString, QString>>& LanguageNames::spokenLanguages()
{
    // Built on the first call, so a later change of the system locale doesn't reach this list.
    static const QList<std::pair<QString, QString>> pairs = spokenLanguages(QLocale::system());
    return pairs;
}

} // namespace vimsel
