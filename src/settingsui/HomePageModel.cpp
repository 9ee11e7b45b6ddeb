/*
 * Builds the Home page's contents: a greeting, word figures with a week of bars, the key lines and
 * the tips. The figures come from one pass over the history, kept in m_figures and shared by the
 * word counts, the speed and the bars. A history change drops them and the next getter computes
 * them again. Key lines are built from the current settings on each call, so a settings change
 * needs only the changed signal.
 */
#include "settingsui/HomePageModel.h"

#include "dictation/KeyCaps.h"
#include "kit/KeyNames.h"
#include "kit/WordCount.h"
#include "settingsui/KeyLineParts.h"
#include "store/Store.h"

#include <QLocale>

#include <algorithm>

namespace vimsel {

namespace {

// Seven days: 7 × 24 × 3600 seconds.
constexpr qint64 weekSeconds = 604800;

struct Tip {
    const char* text;
    std::optional<SettingsNavigation::Tab> tab;
};

// A tip without a tab is plain text; one with a tab also gets a link, titled by tips().
const Tip tipRows[] = {
    {"Just talk: “um”, repeats and “6pm, actually 5pm” get fixed.", std::nullopt},
    {"Say “new line”, “new paragraph” or “first… second…” to format.", std::nullopt},
    {"Add names and jargon. Fix a word by hand and Vimsel learns it.", SettingsNavigation::Tab::dictionary},
    {"Formal in Mail, casual in Slack: set a style per app.", SettingsNavigation::Tab::style},
    {"Make a mode with your own instructions, like “Jira ticket”.", SettingsNavigation::Tab::modes},
};

QVariantList keyParts(const QStringList& caps)
{
    QVariantList parts;
    for (const QString& cap : caps)
        parts.append(keyLineKey(cap));
    return parts;
}

QVariantMap keyLine(const QVariantList& parts, const QString& sentence)
{
    return {{QStringLiteral("parts"), parts}, {QStringLiteral("sentence"), sentence}};
}

// The first match in the list's order wins if an action has several shortcuts. No match lets
// keyLines leave out that line.
std::optional<ShortcutTrigger> firstTrigger(const Settings& settings, ShortcutAction action)
{
    for (const Shortcut& shortcut : settings.customShortcuts) {
        if (shortcut.action == action)
            return shortcut.trigger;
    }
    return std::nullopt;
}

} // namespace

HomePageModel::HomePageModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    connect(m_in.store, &Store::settingsChanged, this, &HomePageModel::changed);
    connect(m_in.store, &Store::historyChanged, this, [this] {
        // Must come before the signal: the view reads the figures again in answer to it and would
        // otherwise get the old ones.
        m_figures.reset();
        Q_EMIT changed();
    });
}

// Hours 5 to 11 are morning and 12 to 17 afternoon, so 17:59 is still afternoon. The rest, 4:59
// included, is evening.
QString HomePageModel::greeting(int hour)
{
    if (hour >= 5 && hour <= 11)
        return QStringLiteral("Good morning.");
    if (hour >= 12 && hour <= 17)
        return QStringLiteral("Good afternoon.");
    return QStringLiteral("Good evening.");
}

QString HomePageModel::title() const
{
    return greeting(m_in.now().toLocalTime().time().hour());
}

// Returns a reference into the cache, valid until the next history change resets it.
const HomePageModel::Figures& HomePageModel::figures() const
{
    if (m_figures)
        return *m_figures;
    // One pass over the history. A day's bounds are taken once in the local
    // zone, so no entry's date is converted to it.
    const QDateTime now = m_in.now();
    // The week's total is a sliding 168 hours back from now, while the bars cover whole calendar
    // days. The two sums can therefore differ.
    const qint64 since = now.addSecs(-weekSeconds).toMSecsSinceEpoch();
    const QDate today = now.toLocalTime().date();
    // Eight starts bound seven days: index 0 is six days ago, 6 is today and 7 is tomorrow, which
    // serves as the end of today. Taking each start from the calendar keeps days of 23 or 25 hours
    // right when the clocks change.
    std::array<qint64, 8> dayStarts{};
    for (int k = 0; k < 8; ++k)
        dayStarts[k] = today.addDays(k - 6).startOfDay().toMSecsSinceEpoch();
    Figures made;
    double seconds = 0;
    qint64 spokenWords = 0;
    for (const HistoryEntry& entry : m_in.store->history()) {
        const qint64 words = wordCount(entry.text);
        made.all += words;
        // An entry with no date is in no week and on no day.
        const bool dated = entry.date.isValid();
        const qint64 at = dated ? entry.date.toMSecsSinceEpoch() : 0;
        if (dated && at > since)
            made.week += words;
        if (dated && at >= dayStarts.front() && at < dayStarts.back()) {
            // Finds the first start later than the entry; the one before it is the entry's day.
            // For an entry from this morning that is index 7, so its words go to days[6]. The
            // range test above keeps the result within 0 to 6.
            const auto next = std::upper_bound(dayStarts.begin(), dayStarts.end(), at);
            made.days[std::size_t(next - dayStarts.begin() - 1)] += words;
        }
        // Speed is measured on dictations longer than one second. Commands and very short takes
        // still count towards the word totals.
        if (entry.mode == DictationMode::dictation && entry.audioSeconds > 1) {
            spokenWords += words;
            seconds += entry.audioSeconds;
        }
    }
    // For example, 300 words in 120 seconds give 300 / 2 = 150. The fraction is cut off, and with
    // no measured time the result is 0 instead of a division by zero.
    made.wordsPerMinute = seconds > 0 ? qint64(double(spokenWords) / (seconds / 60)) : 0;
    m_figures = made;
    return *m_figures;
}

qint64 HomePageModel::weekWordCount() const
{
    return figures().week;
}

qint64 HomePageModel::allWordCount() const
{
    return figures().all;
}

qint64 HomePageModel::wordsPerMinuteValue() const
{
    return figures().wordsPerMinute;
}

QString HomePageModel::weekWords() const
{
    return QLocale().toString(weekWordCount());
}

QString HomePageModel::allWords() const
{
    return QLocale().toString(allWordCount());
}

QString HomePageModel::wordsPerMinute() const
{
    const qint64 wpm = wordsPerMinuteValue();
    // A speed of 0, whether nothing was measured or it was cut down from a fraction, is shown as a
    // dash.
    return wpm >= 1 ? QString::number(wpm) : QStringLiteral("–");
}

bool HomePageModel::empty() const
{
    return m_in.store->history().isEmpty();
}

QStringList HomePageModel::keyCaps() const
{
    return dictationKeyCaps(m_in.store->settings().triggerKey);
}

QVariantList HomePageModel::bars() const
{
    const std::array<qint64, 7>& counts = figures().days;
    // At least 1, so a week without words doesn't divide by zero.
    const qint64 scale = std::max<qint64>(1, *std::max_element(counts.begin(), counts.end()));
    QVariantList out;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        // The last bar is today and keeps that tone even with no words.
        const QString tone = k == 6 ? QStringLiteral("today") : counts[k] > 0 ? QStringLiteral("words") : QStringLiteral("none");
        // The tallest bar is 30 high and none is below 3, so empty days stay visible. With a
        // maximum of 200, a day of 50 words gets 7.5, while 10 words would give 1.5 and are raised
        // to 3.
        out.append(QVariantMap{{QStringLiteral("height"), std::max(double(counts[k]) * 30 / double(scale), 3.0)},
                               {QStringLiteral("tone"), tone}});
    }
    return out;
}

// Seven lines are always there; the three for custom shortcuts join them when such a shortcut is
// set, so the list has 7 to 10 entries. The order of the appends is the order of the list.
QVariantList HomePageModel::keyLines() const
{
    const Settings settings = m_in.store->settings();
    const QStringList first = keyCaps();
    QVariantList out;

    QVariantList dictate{keyLineWord(QStringLiteral("Hold"))};
    dictate += keyParts(first);
    // Skips the first trigger key, as the line already opens with the caps of the main one. Each
    // further key is joined with "or".
    for (TriggerKey key : settings.triggerKeys().mid(1)) {
        dictate.append(keyLineWord(QStringLiteral("or")));
        dictate += keyParts(dictationKeyCaps(key));
    }
    out.append(keyLine(dictate, QStringLiteral("Dictate, then let go. Clean text lands where your cursor is.")));

    // The talk shortcut is held, hence the "Hold" passed along; the two after it are given no such
    // word.
    if (const auto talk = firstTrigger(settings, ShortcutAction::talk))
        out.append(keyLine(keyLineParts(*talk, QStringLiteral("Hold")),
                           QStringLiteral("Talk about your screen. Drag while holding to circle what you mean.")));
    if (const auto typed = firstTrigger(settings, ShortcutAction::typePrompt))
        out.append(keyLine(keyLineParts(*typed), QStringLiteral("Type a question instead.")));
    if (const auto handsFree = firstTrigger(settings, ShortcutAction::handsFreeTalk))
        out.append(keyLine(keyLineParts(*handsFree), QStringLiteral("Hands-free Talk: keep talking, the same again to stop.")));

    out.append(keyLine(QVariantList{keyLineWord(QStringLiteral("Double-tap"))} + keyParts(first),
                       QStringLiteral("Hands-free dictation: keep talking, tap again to finish.")));
    out.append(keyLine(keyParts(first) + QVariantList{keyLineWord(QStringLiteral("+")), keyLineKey(QStringLiteral("Space"))},
                       QStringLiteral("Switch to hands-free while you are holding the key.")));
    out.append(keyLine(QVariantList{keyLineWord(QStringLiteral("Hold"))} + keyParts(commandModeKeyCaps(settings.triggerKey)),
                       QStringLiteral("Command Mode: select text and say what to do, like “make this shorter”.")));
    out.append(keyLine(keyParts({modifierName(modifierFlag::control), modifierName(modifierFlag::command), QStringLiteral("V")}),
                       QStringLiteral("Paste your last result again.")));
    out.append(keyLine(keyParts({QStringLiteral("Esc")}), QStringLiteral("Cancel the current recording.")));
    out.append(keyLine({keyLineWord(QStringLiteral("Tray"))},
                       QStringLiteral("Start meeting notes before a call, or transcribe a file.")));
    return out;
}

QVariantList HomePageModel::tips() const
{
    QVariantList out;
    // All three keys are set in each map. A tip without a tab gets an empty tab and link.
    for (const Tip& tip : tipRows)
        out.append(QVariantMap{{QStringLiteral("text"), QString::fromUtf8(tip.text)},
                               {QStringLiteral("tab"), tip.tab ? SettingsNavigation::rawValue(*tip.tab) : QString()},
                               {QStringLiteral("link"), tip.tab ? SettingsNavigation::title(*tip.tab) : QString()}});
    return out;
}

// Takes the raw tab name that tips() put in the map. A name that doesn't parse, or an unset show
// function, makes this do nothing.
void HomePageModel::open(const QString& tab)
{
    if (const std::optional<SettingsNavigation::Tab> parsed = SettingsNavigation::fromRawValue(tab); parsed && m_in.show)
        m_in.show(*parsed);
}

} // namespace vimsel
