/*
 * Keeps a form and an editable list over the snippets in the store's settings. An edit copies the
 * settings, changes the copy and hands it back with setSettings(), so the store stays the one
 * source of the list. The rows are rebuilt by sync(), once at construction and then on each
 * settingsChanged. The form's two texts live only in this object until add() makes a snippet of
 * them.
 */
#include "settingsui/SnippetsPageModel.h"

#include "kit/LongText.h"
#include "kit/TextTrim.h"
#include "store/Settings.h"
#include "store/Store.h"

namespace vimsel {

namespace {

QString blanksTrimmed(const QString& text)
{
    return trimmedCharacters(text, QStringLiteral(" \t"));
}

} // namespace

SnippetsPageModel::SnippetsPageModel(Store* store, QObject* parent) : QObject(parent), m_store(store)
{
    connect(m_store, &Store::settingsChanged, this, &SnippetsPageModel::sync);
    sync();
}

void SnippetsPageModel::sync()
{
    QList<QVariantMap> rows;
    for (const Snippet& snippet : m_store->settings().snippets) {
        rows << QVariantMap{{QStringLiteral("id"), snippet.id.toString(QUuid::WithoutBraces)},
                            {QStringLiteral("trigger"), snippet.trigger},
                            {QStringLiteral("expansion"), snippet.expansion},
                            {QStringLiteral("removeHelp"),
                             QStringLiteral("Remove \u201c") + LongText::preview(snippet.trigger) + QStringLiteral("\u201d")}};
    }
    m_snippets.sync(rows);
    Q_EMIT changed();
}

void SnippetsPageModel::setTrigger(const QString& trigger)
{
    if (m_trigger == trigger)
        return;
    m_trigger = trigger;
    Q_EMIT formChanged();
}

void SnippetsPageModel::setExpansion(const QString& expansion)
{
    if (m_expansion == expansion)
        return;
    m_expansion = expansion;
    Q_EMIT formChanged();
}

bool SnippetsPageModel::ready() const
{
    // The two fields are judged differently: a phrase of blanks counts as empty, while a single
    // space is enough for the text, which is stored untrimmed.
    return !blanksTrimmed(m_trigger).isEmpty() && !m_expansion.isEmpty();
}

QString SnippetsPageModel::hint() const
{
    return ready() ? QStringLiteral("Say the phrase in any dictation and this text goes in.")
                   : QStringLiteral("Fill in both to add it.");
}

QString SnippetsPageModel::listTitle() const
{
    const qsizetype count = m_store->settings().snippets.size();
    return QString::number(count) + (count == 1 ? QStringLiteral(" snippet") : QStringLiteral(" snippets"));
}

void SnippetsPageModel::add()
{
    if (!ready())
        return;
    Snippet snippet;
    snippet.trigger = blanksTrimmed(m_trigger);
    snippet.expansion = m_expansion;
    Settings settings = m_store->settings();
    settings.snippets.prepend(snippet);
    // The snippet holds its own copies by now, so the form is emptied before the store is written,
    // and code run by the store's signal already finds it empty.
    m_trigger.clear();
    m_expansion.clear();
    m_store->setSettings(settings);
    Q_EMIT formChanged();
}

void SnippetsPageModel::editTrigger(const QString& id, const QString& trigger)
{
    Settings settings = m_store->settings();
    bool edited = false;
    for (Snippet& snippet : settings.snippets) {
        // An id that does not parse becomes the null QUuid and so matches no snippet with a real
        // id. Text equal to the stored one is no edit either, and without an edit nothing is
        // written.
        if (snippet.id == QUuid(id) && snippet.trigger != trigger) {
            snippet.trigger = trigger;
            edited = true;
        }
    }
    if (edited)
        m_store->setSettings(settings);
}

void SnippetsPageModel::editExpansion(const QString& id, const QString& expansion)
{
    Settings settings = m_store->settings();
    bool edited = false;
    for (Snippet& snippet : settings.snippets) {
        if (snippet.id == QUuid(id) && snippet.expansion != expansion) {
            snippet.expansion = expansion;
            edited = true;
        }
    }
    if (edited)
        m_store->setSettings(settings);
}

void SnippetsPageModel::remove(const QString& id)
{
    Settings settings = m_store->settings();
    // removeIf() returns how many it removed, so an unknown id gives 0 and skips the write.
    if (settings.snippets.removeIf([uuid = QUuid(id)](const Snippet& snippet) { return snippet.id == uuid; }))
        m_store->setSettings(settings);
}

} // namespace vimsel
