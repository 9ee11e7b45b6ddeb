/*
 * Flattens the menu into a list that QML can show and hands the picked row back. refresh()
 * rebuilds the entries, their section names and the status line from buildMenu, then emits
 * changed() so that rows() is read again. An index in rows() is also an index in m_entries, which
 * pick() relies on. While the window is shown and the status line has a recording part, a
 * one-second timer keeps calling refresh().
 */
#include "app/views/HomeModel.h"

#include "store/DiagnosticLog.h"

#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace vimsel {

HomeModel::HomeModel(QObject* parent)
    : QObject(parent)
{
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &HomeModel::refresh);
}

void HomeModel::setShown(bool shown)
{
    m_shown = shown;
    if (shown)
        refresh();
    updateTicking();
}

void HomeModel::updateTicking()
{
    if (m_shown && m_recording)
        m_tick.start();
    else
        m_tick.stop();
}

QVariantList HomeModel::rows() const
{
    QVariantList list;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const MenuRow& row = m_entries[i];
        // A row title that has a detail wins over the row's own texts. Otherwise the key text is
        // the detail, and the subtitle only where there is no key text.
        const bool twoColumn = row.rowTitle && !row.rowTitle->detail.isEmpty();
        const QString title = twoColumn ? row.rowTitle->title : row.title;
        const QString detail = twoColumn ? row.rowTitle->detail : !row.keyText.isEmpty() ? row.keyText : row.subtitle;
        // What a screen reader says: the title, then the detail.
        const QString spoken = detail.isEmpty() ? title : QStringList{title, detail}.join(QStringLiteral(", "));
        // A row whose action is none is reported as disabled even when its own flag says enabled.
        list.append(QVariantMap{{QStringLiteral("title"), title},
                                {QStringLiteral("label"), row.checked ? QStringLiteral("\u2713 ") + title : title},
                                {QStringLiteral("detail"), detail},
                                {QStringLiteral("spoken"), spoken},
                                {QStringLiteral("enabled"), row.enabled && row.action != MenuAction::none},
                                {QStringLiteral("checked"), row.checked},
                                {QStringLiteral("section"), m_sections[i]}});
    }
    return list;
}

void HomeModel::setNote(const QString& note)
{
    if (note == m_note)
        return;
    m_note = note;
    Q_EMIT changed();
}

void HomeModel::setTrayMissing(bool missing)
{
    m_trayMissing = missing;
    setNote(missing ? QStringLiteral("The system tray is missing on this desktop, so Vimsel lives in this "
                                     "window. Closing it keeps Vimsel running: open Vimsel again to bring "
                                     "the window back, or choose Quit Vimsel to stop it.")
                    : QString());
}

void HomeModel::showMessage(const QString& text)
{
    m_message = text;
    Q_EMIT messageChanged();
}

void HomeModel::refresh()
{
    // Cleared first, so a menu without a status line leaves the status empty and the recording
    // flag false, which stops the timer below.
    m_entries.clear();
    m_sections.clear();
    m_status.clear();
    m_recording = false;
    const QList<MenuRow> rows = buildMenu ? buildMenu() : QList<MenuRow>();
    for (const MenuRow& row : rows) {
        switch (row.kind) {
        case MenuRow::Kind::separator:
            continue;
        case MenuRow::Kind::statusLine:
            m_status = row.accessibleLabel;
            m_recording = std::any_of(row.statusParts.cbegin(), row.statusParts.cend(), [](const auto& part) {
                return part.kind == MenuStatusLine::Part::Kind::recording;
            });
            continue;
        case MenuRow::Kind::item:
            break;
        }
        if (row.isSubmenu) {
            // A submenu titled "A" with two entries adds both entries and "A" twice, so the two
            // lists stay equally long; the submenu's own row isn't listed.
            for (const MenuRow& entry : row.submenu) {
                m_entries << entry;
                m_sections << row.title;
            }
            continue;
        }
        m_entries << row;
        m_sections << QString();
    }
    updateTicking();
    Q_EMIT changed();
}

void HomeModel::pick(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    // A copy, since onPick may lead back to refresh(), which clears m_entries while the row is
    // still in use.
    const MenuRow row = m_entries[index];
    if (row.enabled && hookFilled(bool(onPick), "home window", "pick"))
        onPick(row);
    refresh();
}

} // namespace vimsel
