#include "panels/HandOffPanelModel.h"

#include "dictation/KeyCaps.h"
#include "kit/OutsideText.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace vimsel {

HandOffPanelModel::HandOffPanelModel(QObject* parent) : QObject(parent), m_caps(capsFor(TriggerKey::fnControl)) {}

void HandOffPanelModel::reset(const QImage& image, const QList<HandOffTarget>& targets)
{
    m_image = image;
    ++m_imageSerial;
    m_text.clear();
    m_targets = targets;
    const bool kept = m_target && std::any_of(targets.begin(), targets.end(),
                                              [&](const HandOffTarget& t) { return t.id == m_target->id; });
    if (!kept)
        m_target = targets.isEmpty() ? std::nullopt : std::optional<HandOffTarget>(targets.first());
    Q_EMIT changed();
}

void HandOffPanelModel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT changed();
}

int HandOffPanelModel::targetIndex() const
{
    if (!m_target)
        return -1;
    return int(m_targets.indexOf(*m_target));
}

void HandOffPanelModel::choose(int index)
{
    if (index < 0 || index >= m_targets.size())
        return;
    m_target = m_targets[index];
    Q_EMIT changed();
}

void HandOffPanelModel::setSends(bool sends)
{
    if (sends == m_sends)
        return;
    m_sends = sends;
    if (m_storeSends)
        m_storeSends(sends);
    Q_EMIT changed();
}

void HandOffPanelModel::setTriggerKey(TriggerKey key)
{
    m_caps = capsFor(key);
    Q_EMIT changed();
}

QString HandOffPanelModel::buttonTitle() const
{
    if (!m_target)
        return QStringLiteral("Hand off");
    return (m_sends ? QStringLiteral("Send to ") : QStringLiteral("Paste in ")) + OutsideText::isolated(m_target->name);
}

QString HandOffPanelModel::hint() const
{
    if (!m_target)
        return {};
    if (m_target->takesPath)
        return QStringLiteral("Coding agents get the picture as a file path, then your words.");
    if (!m_sends)
        return QStringLiteral("Your words and the picture wait in ") + OutsideText::isolated(m_target->name)
            + QStringLiteral(" for you to send. Change the default in Settings › Assistant.");
    return QStringLiteral("The picture is pasted with your words. Nothing goes until you press the button.");
}

QStringList HandOffPanelModel::capsFor(TriggerKey key)
{
    return dictationKeyCaps(key);
}

QRect HandOffPanelModel::frameFor(const QRectF& region, const QRect& screen)
{
    const double left = screen.left();
    const double right = screen.left() + screen.width();
    const double top = screen.top();
    const double bottom = screen.top() + screen.height();
    double x = region.center().x() - panelWidth / 2.0;
    x = std::max(x, left + 16);
    x = std::min(x, right - panelWidth - 16);
    // The card's top edge 14 points below the region; above it when that
    // runs past the screen's bottom.
    double y = region.bottom() - 14;
    if (y + panelHeight > bottom - 16)
        y = std::max(region.top() + 14 - panelHeight, top + 16);
    return QRect(int(std::lround(x)), int(std::lround(y)), panelWidth, panelHeight);
}

QVariantList HandOffPanelModel::targetValues() const
{
    QVariantList values;
    for (const HandOffTarget& target : m_targets) {
        QColor dot;
        if (target.name == QLatin1String("Claude"))
            dot = QColor(217, 119, 87);
        else if (target.name == QLatin1String("ChatGPT"))
            dot = QColor(16, 163, 127);
        else if (target.name == QLatin1String("VS Code"))
            dot = QColor(0, 122, 204);
        values.append(QVariantMap{{"name", target.name}, {"dot", dot}});
    }
    return values;
}

} // namespace vimsel
