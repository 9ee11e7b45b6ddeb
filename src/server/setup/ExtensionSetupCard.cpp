/*
 * Turns the walk-through state held by an ExtensionSetup into the strings and step list that QML
 * shows. Nothing is cached: each getter reads m_setup when called, and the one changed signal,
 * forwarded from the setup, tells QML to read them all again. The getters also work with no setup
 * attached, as before QML sets the property.
 */
#include "server/setup/ExtensionSetupCard.h"

#include "kit/OutsideText.h"
#include "server/setup/ExtensionSetup.h"

#include <QMetaEnum>
#include <QVariantMap>

namespace vimsel {

const QString ExtensionSetupCard::connectedText = QStringLiteral("Connected. Vimsel can now work inside your browser.");
const QString ExtensionSetupCard::finePrint = QStringLiteral(
    "Already added an older copy? Remove it on that page first. From now on it updates itself with Vimsel.");
const QString ExtensionSetupCard::guideButton = QStringLiteral("Show me click by click");

namespace {
// Builds one entry of steps(). The state travels as the enumerator's own name, which valueToKey
// finds through Q_ENUM, so Step::current reaches QML as "current" and renaming an enumerator
// changes what QML receives.
QVariantMap step(int number, ExtensionSetupCard::Step state, const QString& text, bool drag = false)
{
    return {{QStringLiteral("number"), number},
            {QStringLiteral("state"), QString::fromLatin1(QMetaEnum::fromType<ExtensionSetupCard::Step>().valueToKey(int(state)))},
            {QStringLiteral("text"), text},
            {QStringLiteral("drag"), drag}};
}
} // namespace

ExtensionSetupCard::ExtensionSetupCard(QObject* parent)
    : QObject(parent)
{
}

void ExtensionSetupCard::setSetup(ExtensionSetup* setup)
{
    if (setup == m_setup)
        return;
    // The old setup must be let go before the new one is followed, or its changes would still
    // refresh this card. On the first call m_following is an empty connection and this does
    // nothing.
    disconnect(m_following);
    m_setup = setup;
    if (setup)
        m_following = connect(setup, &ExtensionSetup::changed, this, &ExtensionSetupCard::changed);
    Q_EMIT changed();
}

QString ExtensionSetupCard::title() const
{
    if (!m_setup)
        return QString();
    return m_setup->connected() ? QStringLiteral("Vimsel is in ") + m_setup->browserName() + u'.'
                                : QStringLiteral("Add Vimsel to ") + m_setup->browserName() + u'.';
}

QString ExtensionSetupCard::body() const
{
    // The order is the precedence: a setup that is connected but still has a problem text shows
    // "connected". With no setup the answer is "steps", whose list is then empty.
    if (m_setup && m_setup->connected())
        return QStringLiteral("connected");
    if (m_setup && !m_setup->problem().isEmpty())
        return QStringLiteral("problem");
    return QStringLiteral("steps");
}

QString ExtensionSetupCard::note() const
{
    // This reads alreadyConnected(), a separate flag from the connected() that title() and body()
    // use.
    if (!m_setup || !m_setup->alreadyConnected())
        return QString();
    return QStringLiteral("A browser is already connected. This adds Vimsel to ") + m_setup->browserName()
           + QStringLiteral(" too.");
}

QVariantList ExtensionSetupCard::steps() const
{
    if (!m_setup)
        return {};
    const QString name = OutsideText::isolated(m_setup->browserName());
    // dragged() alone picks the list. Once it is true, steps 1 and 2 both count as done, with no
    // separate check of Developer mode.
    if (m_setup->dragged())
        return {step(1, Step::done, QStringLiteral("Developer mode is on.")),
                step(2, Step::done, QStringLiteral("Folder dropped on the page.")),
                step(3, Step::current,
                     name + QStringLiteral(" lists Vimsel now. This card turns green as soon as it connects, in a "
                                           "few seconds."))};
    // Before the drag, step 1 is current, yet step 2 already carries the drag flag, so the tile's
    // place is known while that step is still upcoming.
    return {step(1, Step::current, QStringLiteral("On the Extensions page, turn on Developer mode, top right.")),
            step(2, Step::upcoming, QStringLiteral("Drag this onto the page:"), true),
            step(3, Step::upcoming,
                 QStringLiteral("That's it. This card turns green when ") + name + QStringLiteral(" connects."))};
}

QString ExtensionSetupCard::waiting() const
{
    if (!m_setup || !m_setup->dragged())
        return QString();
    return QStringLiteral("Waiting for ") + m_setup->browserName() + QStringLiteral("…");
}

QString ExtensionSetupCard::version() const
{
    return m_setup ? QStringLiteral("Version ") + m_setup->version() : QString();
}

} // namespace vimsel
