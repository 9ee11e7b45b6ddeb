/*
 * Turns the writing style settings into values for QML and writes the edits back. Styles cross
 * that border as strings, through rawValue() on the way out and fromRaw() on the way in, and a
 * string that names no style is dropped without a write. The rule rows are rebuilt by sync() when
 * the settings change, while the other values are computed on each call. The word-for-word switch
 * lives in the preferences instead of the settings, so it comes with a store signal of its own.
 */
#include "settingsui/StylePageModel.h"

#include "kit/LongText.h"
#include "kit/OutsideText.h"
#include "settingsui/RunningAppChoices.h"
#include "store/Preferences.h"
#include "store/Settings.h"
#include "store/Store.h"

namespace vimsel {

namespace {

QString example(WritingStyle style)
{
    switch (style) {
    case WritingStyle::formal:
        return QStringLiteral("Hi team, could you send me the deck by Friday? Thank you.");
    case WritingStyle::casual:
        // Casual leaves the switch for the return below it, which also gives a value outside the
        // enum a text, so no path ends without a return.
        break;
    case WritingStyle::veryCasual:
        return QStringLiteral("hey team can you send me the deck by friday thanks");
    }
    return QStringLiteral("Hey team, can you send me the deck by Friday? Thanks.");
}

} // namespace

StylePageModel::StylePageModel(Store* store, Preferences* preferences, platform::WindowList* windows,
                               QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_preferences(preferences)
    , m_windows(windows)
{
    connect(m_store, &Store::settingsChanged, this, &StylePageModel::sync);
    // The rule rows hold nothing from the preferences, so this signal is passed straight on
    // without rebuilding them.
    connect(m_store, &Store::preferencesChanged, this, &StylePageModel::changed);
    sync();
}

void StylePageModel::sync()
{
    QList<QVariantMap> rows;
    for (const AppStyleRule& rule : m_store->settings().appStyles) {
        // The row carries only a preview of the app's name for display; the stored rule keeps the
        // name in full.
        rows << QVariantMap{{QStringLiteral("id"), rule.id.toString(QUuid::WithoutBraces)},
                            {QStringLiteral("bundleID"), rule.bundleID},
                            {QStringLiteral("appName"), LongText::preview(rule.appName)},
                            {QStringLiteral("style"), rawValue(rule.style)},
                            {QStringLiteral("removeHelp"),
                             QStringLiteral("Remove ") + OutsideText::isolated(LongText::preview(rule.appName))}};
    }
    m_rules.sync(rows);
    Q_EMIT changed();
}

QVariantList StylePageModel::cards() const
{
    QVariantList out;
    for (WritingStyle style : allCases<WritingStyle>()) {
        out << QVariantMap{{QStringLiteral("style"), rawValue(style)},
                           {QStringLiteral("title"), title(style)},
                           {QStringLiteral("example"), example(style)}};
    }
    return out;
}

QString StylePageModel::defaultStyle() const
{
    return rawValue(m_store->settings().defaultStyle);
}

QVariantList StylePageModel::styleOptions() const
{
    QVariantList out;
    for (WritingStyle style : allCases<WritingStyle>())
        out << QVariantMap{{QStringLiteral("value"), rawValue(style)}, {QStringLiteral("title"), title(style)}};
    return out;
}

bool StylePageModel::wordForWord() const
{
    return m_preferences->boolValue(QLatin1String(wordForWordKey));
}

QString StylePageModel::emptyTitle() const
{
    return QStringLiteral("Every app uses ") + title(m_store->settings().defaultStyle) + QStringLiteral(".");
}

QVariantList StylePageModel::appChoices() const
{
    if (!m_windows)
        return {};
    // Apps that already have a rule are handed over as the ones to leave out.
    QStringList held;
    for (const AppStyleRule& rule : m_store->settings().appStyles)
        held << rule.bundleID;
    return appChoicesVariant(runningAppChoices(*m_windows, held));
}

void StylePageModel::setDefaultStyle(const QString& style)
{
    const std::optional<WritingStyle> value = fromRaw<WritingStyle>(style);
    Settings settings = m_store->settings();
    // Picking the style that is already the default ends here, so it causes no write.
    if (!value || settings.defaultStyle == *value)
        return;
    settings.defaultStyle = *value;
    m_store->setSettings(settings);
}

void StylePageModel::setWordForWord(bool on)
{
    m_preferences->setBool(QLatin1String(wordForWordKey), on);
    // This object listens to the store and not to m_preferences, so the store has to be told or
    // wordForWord would change without its signal. The value is set first, so whoever reads it on
    // the notice gets the new one.
    m_store->notePreferencesChanged();
}

void StylePageModel::addRule(const QString& bundleID, const QString& appName)
{
    // A rule is tied to its app by bundleID, so without one nothing is stored.
    if (bundleID.isEmpty())
        return;
    AppStyleRule rule;
    rule.bundleID = bundleID;
    rule.appName = appName;
    rule.style = WritingStyle::casual;
    Settings settings = m_store->settings();
    settings.appStyles.append(rule);
    m_store->setSettings(settings);
}

void StylePageModel::setRuleStyle(const QString& id, const QString& style)
{
    const std::optional<WritingStyle> value = fromRaw<WritingStyle>(style);
    if (!value)
        return;
    Settings settings = m_store->settings();
    bool edited = false;
    for (AppStyleRule& rule : settings.appStyles) {
        // An id that does not parse becomes the null QUuid and matches no rule with a real id; a
        // rule already at this style is left alone, which saves the write.
        if (rule.id == QUuid(id) && rule.style != *value) {
            rule.style = *value;
            edited = true;
        }
    }
    if (edited)
        m_store->setSettings(settings);
}

void StylePageModel::removeRule(const QString& id)
{
    Settings settings = m_store->settings();
    if (settings.appStyles.removeIf([uuid = QUuid(id)](const AppStyleRule& rule) { return rule.id == uuid; }))
        m_store->setSettings(settings);
}

} // namespace vimsel
