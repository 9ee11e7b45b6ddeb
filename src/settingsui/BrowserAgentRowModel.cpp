/*
 * Decides from the age of the extension's last poll whether it is connected, and builds the row's
 * text and buttons from that. The timer repeats the test and signals only when the answer flips;
 * the getters ask the injected callbacks anew on each read.
 */
#include "settingsui/BrowserAgentRowModel.h"

#include "kit/OutsideText.h"
#include "store/DiagnosticLog.h"

#include <QVariantMap>

namespace vimsel {

BrowserAgentRowModel::BrowserAgentRowModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    // Tested before the timer starts, so the first reading is right without a signal. now() must
    // be filled, while an empty lastPollAt counts as no poll yet.
    m_connected = isConnected(m_in.lastPollAt ? m_in.lastPollAt() : std::nullopt, m_in.now());
    m_timer.setInterval(m_in.tickMs);
    connect(&m_timer, &QTimer::timeout, this, &BrowserAgentRowModel::test);
    m_timer.start();
}

bool BrowserAgentRowModel::isConnected(const std::optional<QDateTime>& lastPoll, const QDateTime& now)
{
    // The limit itself still counts: 30000 ms is connected, 30001 ms is not.
    return lastPoll && lastPoll->msecsTo(now) <= 30000;
}

QString BrowserAgentRowModel::detail() const
{
    if (!m_connected && (!m_in.installedBrowsers || m_in.installedBrowsers().isEmpty()))
        return QStringLiteral("Install Chromium, Chrome, Brave, Edge or Vivaldi to use the browser agent.");
    return QStringLiteral("The agent works in your signed-in browser, in its own tab group. It never types passwords "
                          "or card numbers.");
}

QVariantList BrowserAgentRowModel::setUpButtons() const
{
    QVariantList buttons;
    if (m_connected || !m_in.installedBrowsers
        || !hookFilled(bool(m_in.setUp), "settingsui: browser agent row model", "set up"))
        return buttons;
    // mid() copes with a shorter list, so one installed browser gives one button.
    for (const Browser& browser : m_in.installedBrowsers().mid(0, 3))
        buttons.append(QVariantMap{{QStringLiteral("title"),
                                    QStringLiteral("Set up in ") + OutsideText::isolated(browser.name)},
                                   {QStringLiteral("id"), browser.id}});
    return buttons;
}

void BrowserAgentRowModel::setUp(const QString& browserID)
{
    if (hookFilled(bool(m_in.setUp), "settingsui: browser agent row model", "set up"))
        m_in.setUp(browserID);
}

void BrowserAgentRowModel::test()
{
    const bool connected = isConnected(m_in.lastPollAt ? m_in.lastPollAt() : std::nullopt, m_in.now());
    if (connected == m_connected)
        return;
    m_connected = connected;
    Q_EMIT changed();
}

} // namespace vimsel
