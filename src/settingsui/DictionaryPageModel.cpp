/*
 * Keeps the word rows in step with the stored vocabulary. Each change copies the settings, edits
 * the copy and hands it to the store; the rows are then refreshed in sync(), which runs once at
 * construction and again on settingsChanged. m_shown remembers what was last drawn, so sync() can
 * tell an edit from a change of rows. The add form's text stays here until add() and reports
 * through formChanged().
 */
#include "settingsui/DictionaryPageModel.h"

#include "kit/LongText.h"
#include "kit/TextTrim.h"
#include "store/Settings.h"
#include "store/Store.h"

#include <algorithm>

namespace vimsel {

namespace {

// Shared by canAdd() and add(), so the text that is checked is the text that is stored.
QString blanksTrimmed(const QString& text)
{
    return trimmedCharacters(text, QStringLiteral(" \t"));
}

} // namespace

DictionaryPageModel::DictionaryPageModel(Store* store, QObject* parent) : QObject(parent), m_store(store)
{
    connect(m_store, &Store::settingsChanged, this, &DictionaryPageModel::sync);
    sync();
}

void DictionaryPageModel::sync()
{
    const QList<VocabEntry>& words = m_store->settings().vocabulary;
    // The same ids in the same order; ids a, b turning into b, a take the full path. The size test
    // comes first because std::equal would otherwise read past the end of a shorter m_shown.
    const bool sameRows = words.size() == m_shown.size()
                          && std::equal(words.cbegin(), words.cend(), m_shown.cbegin(),
                                        [](const VocabEntry& a, const VocabEntry& b) { return a.id == b.id; });
    if (sameRows) {
        // A keystroke in one row: that row alone changes.
        for (qsizetype i = 0; i < words.size(); ++i) {
            // A changed justAdded would go unnoticed here, as it is not part of the entry.
            // m_justAdded is set only in add(), which also adds a row and so takes the other
            // branch.
            if (!(words.at(i) == m_shown.at(i)))
                m_words.replace(int(i), row(words.at(i)));
        }
    } else {
        QList<QVariantMap> rows;
        for (const VocabEntry& entry : words)
            rows << row(entry);
        m_words.sync(rows);
    }
    m_shown = words;
    // Sent even when no word changed, because autoLearn is reread on this signal too.
    Q_EMIT changed();
}

QVariantMap DictionaryPageModel::row(const VocabEntry& entry) const
{
    return {{QStringLiteral("id"), entry.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("term"), entry.term},
            {QStringLiteral("soundsLike"), entry.soundsLike},
            {QStringLiteral("removeHelp"), QStringLiteral("Remove ") + LongText::preview(entry.term)},
            {QStringLiteral("autoLearned"), entry.autoLearned},
            {QStringLiteral("justAdded"), m_justAdded == entry.id}};
}

void DictionaryPageModel::setTerm(const QString& term)
{
    if (m_term == term)
        return;
    m_term = term;
    Q_EMIT formChanged();
}

void DictionaryPageModel::setSoundsLike(const QString& soundsLike)
{
    if (m_soundsLike == soundsLike)
        return;
    m_soundsLike = soundsLike;
    Q_EMIT formChanged();
}

bool DictionaryPageModel::canAdd() const
{
    return !blanksTrimmed(m_term).isEmpty();
}

bool DictionaryPageModel::autoLearn() const
{
    return m_store->settings().autoLearnVocabulary;
}

QString DictionaryPageModel::listTitle() const
{
    const qsizetype count = m_store->settings().vocabulary.size();
    return QString::number(count) + (count == 1 ? QStringLiteral(" word") : QStringLiteral(" words"));
}

void DictionaryPageModel::add()
{
    if (!canAdd())
        return;
    VocabEntry entry;
    entry.term = blanksTrimmed(m_term);
    entry.soundsLike = blanksTrimmed(m_soundsLike);
    // Set before setSettings(), since row() reads it when sync() rebuilds the rows.
    m_justAdded = entry.id;
    Settings settings = m_store->settings();
    settings.vocabulary.prepend(entry);
    m_term.clear();
    m_soundsLike.clear();
    m_store->setSettings(settings);
    Q_EMIT formChanged();
}

void DictionaryPageModel::setAutoLearn(bool on)
{
    Settings settings = m_store->settings();
    if (settings.autoLearnVocabulary == on)
        return;
    settings.autoLearnVocabulary = on;
    m_store->setSettings(settings);
}

// The text is stored untrimmed: trimming each keystroke would drop the space in "New " before
// "York" could follow. Clearing the field leaves a word with an empty term. An unknown id or
// unchanged text writes nothing.
void DictionaryPageModel::editTerm(const QString& id, const QString& term)
{
    Settings settings = m_store->settings();
    bool edited = false;
    for (VocabEntry& entry : settings.vocabulary) {
        if (entry.id == QUuid(id) && entry.term != term) {
            entry.term = term;
            edited = true;
        }
    }
    if (edited)
        m_store->setSettings(settings);
}

void DictionaryPageModel::editSoundsLike(const QString& id, const QString& soundsLike)
{
    Settings settings = m_store->settings();
    bool edited = false;
    for (VocabEntry& entry : settings.vocabulary) {
        if (entry.id == QUuid(id) && entry.soundsLike != soundsLike) {
            entry.soundsLike = soundsLike;
            edited = true;
        }
    }
    if (edited)
        m_store->setSettings(settings);
}

void DictionaryPageModel::remove(const QString& id)
{
    Settings settings = m_store->settings();
    // The count of removed words; an id that matches none gives 0 and skips the write.
    const qsizetype removed =
        settings.vocabulary.removeIf([uuid = QUuid(id)](const VocabEntry& entry) { return entry.id == uuid; });
    if (removed)
        m_store->setSettings(settings);
}

} // namespace vimsel
