#include "boards/ModelLabels.h"

#include "boards/BoardFonts.h"
#include "store/Preferences.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vimsel {

ModelLabels::ModelLabels(Preferences* preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_turning(preferences && preferences->boolValue(QLatin1String(turningKey)))
{
}

void ModelLabels::setPoints(QList<Placed> points)
{
    if (points == m_points)
        return;
    m_points = std::move(points);
    Q_EMIT pointsChanged();
}

void ModelLabels::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    Q_EMIT changed();
}

void ModelLabels::setBuilt(int built)
{
    if (built == m_built)
        return;
    m_built = built;
    Q_EMIT changed();
}

void ModelLabels::start(ModelMotion motion, int total)
{
    m_motion = motion;
    m_turning = m_preferences && m_preferences->boolValue(QLatin1String(turningKey));
    m_total = total;
    m_built = 0;
    applyTurning();
    Q_EMIT changed();
}

void ModelLabels::setApplyTurning(std::function<void(bool)> apply)
{
    m_apply = std::move(apply);
}

void ModelLabels::applyTurning()
{
    if (m_apply)
        m_apply(m_turning);
}

void ModelLabels::toggleTurning()
{
    m_turning = !m_turning;
    applyTurning();
    if (m_preferences)
        m_preferences->setBool(QLatin1String(turningKey), m_turning);
    Q_EMIT changed();
}

void ModelLabels::draw(const QList<Placed>& labels, QPainter& painter, const QMap<int, double>& replaced,
                       double width, double height, double s)
{
    (void)height;
    const QColor ink(22, 22, 29);
    const QFont font = BoardFonts::system(12 * s, FontWeight::Semibold);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    for (int i = 0; i < labels.size(); ++i) {
        const Placed& label = labels[i];
        const QPointF anchor = label.point;
        const double y = replaced.value(i, anchor.y());
        const QRectF pill = ModelLabels::pill(label, y, width, s);
        const double pillHeight = pill.height();
        const double w = pill.width() - 24 * s;
        const bool left = anchor.x() < width / 2;

        QColor leader = ink;
        leader.setAlphaF(0.55f);
        painter.setPen(QPen(leader, 1));
        painter.drawLine(anchor, QPointF(left ? pill.right() : pill.left(), y));
        painter.setPen(Qt::NoPen);
        painter.setBrush(i % 2 == 0 ? QColor(232, 84, 26) : ink);
        painter.drawEllipse(anchor, 2.5 * s, 2.5 * s);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(QColor(217, 217, 210), 1));
        painter.drawRoundedRect(pill, pillHeight / 2, pillHeight / 2);
        painter.setPen(ink);
        painter.drawText(QRectF(pill.left() + 12 * s, pill.top(), w + 1, pillHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         label.text);
    }
    painter.restore();
}

QRectF ModelLabels::pill(const Placed& label, double y, double width, double s)
{
    const double pillWidth = BoardFonts::width(label.text, BoardFonts::system(12 * s, FontWeight::Semibold)) + 24 * s;
    const bool left = label.point.x() < width / 2;
    return QRectF(left ? 14 * s : width - 14 * s - pillWidth, y - 12 * s, pillWidth, 24 * s);
}

QList<ModelLabels::Placed> ModelLabels::fallbackPlaces(const QMap<QString, QString>& labels, double width,
                                                       double height)
{
    QList<Placed> placed;
    const int n = int(labels.size());
    int i = 0;
    for (auto entry = labels.cbegin(); entry != labels.cend(); ++entry, ++i) {
        placed.append({entry.value(), QPointF(width * (i % 2 == 0 ? 0.42 : 0.58),
                                              height * double(i / 2 + 1) / double(n / 2 + 2))});
    }
    return placed;
}

} // namespace vimsel
