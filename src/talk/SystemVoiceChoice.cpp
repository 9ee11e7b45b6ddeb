/*
 * Picks a system voice for a text by comparing language codes. voiceFor starts from the voice of
 * the system language, asks CLD2 which language dominates the text, and changes voice only when
 * that language differs and some voice speaks it. Whatever remains undecided falls back to the
 * system language's voice, which may itself be absent.
 */
#include "talk/SystemVoiceChoice.h"

#include "kit/Graphemes.h"

#include <cld2/public/compact_lang_det.h>

namespace vimsel {

namespace {
constexpr int leastPercent = 60;
constexpr qsizetype longestIgnored = 11;
} // namespace

// "en_US" is stored as "en-us". Voice languages are compared as they come, so they match only in
// that lower-case, hyphenated form.
SystemVoiceChoice::SystemVoiceChoice(QList<Voice> voices, QString systemLanguage)
    : m_voices(std::move(voices)), m_systemLanguage(systemLanguage.replace(QLatin1Char('_'), QLatin1Char('-')).toLower())
{
}

template <class Fits>
std::optional<SystemVoiceChoice::Voice> SystemVoiceChoice::best(Fits fits) const
{
    std::optional<Voice> chosen;
    // The lowest priority number wins; on a tie the earlier voice stays.
    for (const Voice& voice : m_voices)
        if (fits(voice.language) && (!chosen || voice.priority < chosen->priority))
            chosen = voice;
    return chosen;
}

std::optional<SystemVoiceChoice::Voice> SystemVoiceChoice::preferredSystemVoice() const
{
    if (m_systemLanguage.isEmpty())
        return std::nullopt;
    if (auto exact = best([this](const QString& language) { return language == m_systemLanguage; }))
        return exact;
    // "en-us" falls back to a voice marked plain "en", not to one marked "en-gb".
    const QString primary = m_systemLanguage.section(QLatin1Char('-'), 0, 0);
    return best([&primary](const QString& language) { return language == primary; });
}

std::optional<SystemVoiceChoice::Voice> SystemVoiceChoice::voiceFor(const QString& text) const
{
    const std::optional<Voice> base = preferredSystemVoice();
    const std::optional<QString> code = dominantLanguage(text);
    if (!code)
        return base;
    if (base && base->language.startsWith(*code))
        return base;
    // The hyphen keeps "fi" from matching a "fil-ph" voice.
    const QString prefix = *code + QLatin1Char('-');
    if (auto voice = best([&](const QString& language) { return language == *code || language.startsWith(prefix); }))
        return voice;
    return base;
}

std::optional<QString> SystemVoiceChoice::dominantLanguage(const QString& text)
{
    if (Graphemes::count(text) <= longestIgnored)
        return std::nullopt;
    const QByteArray utf8 = text.toUtf8();
    CLD2::Language languages[3];
    int percents[3] = {0, 0, 0};
    int textBytes = 0;
    bool reliable = false;
    CLD2::DetectLanguageSummary(utf8.constData(), int(utf8.size()), true, languages, percents, &textBytes,
                                &reliable);
    if (!reliable || percents[0] < leastPercent || languages[0] == CLD2::UNKNOWN_LANGUAGE)
        return std::nullopt;
    // A script or region suffix is cut off, so "zh-Hant" becomes "zh".
    const QString code = QString::fromLatin1(CLD2::LanguageCode(languages[0])).section(QLatin1Char('-'), 0, 0);
    if (code.isEmpty() || code == QLatin1String("un"))
        return std::nullopt;
    return code.toLower();
}

} // namespace vimsel
