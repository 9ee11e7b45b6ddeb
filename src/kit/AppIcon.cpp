#include "kit/AppIcon.h"

#include "kit/DesktopApps.h"
#include "kit/StrokeSymbol.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QQuickWindow>

namespace vimsel {

namespace {

QIcon iconOf(const QString& id)
{
    const std::optional<DesktopEntry> entry = DesktopApps::find(id);
    if (!entry || entry->icon.isEmpty())
        return {};
    if (QDir::isAbsolutePath(entry->icon))
        return QFileInfo(entry->icon).isFile() ? QIcon(entry->icon) : QIcon();
    return QIcon::fromTheme(entry->icon);
}

} // namespace

AppIcon::AppIcon(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &AppIcon::appIdChanged, this, [this] { update(); });
}

void AppIcon::setAppId(const QString& id)
{
    if (id == m_appId)
        return;
    m_appId = id;
    m_icon = iconOf(id);
    Q_EMIT appIdChanged();
}

void AppIcon::paint(QPainter* painter)
{
    const QRectF box(0, 0, width(), height());
    if (!m_icon.isNull()) {
        const qreal ratio = window() ? window()->devicePixelRatio() : 1;
        painter->drawPixmap(box.toRect(), m_icon.pixmap(box.size().toSize(), ratio));
        return;
    }
    const double s = std::min(width(), height());
    const QTransform toItem = QTransform::fromTranslate((width() - s) / 2, (height() - s) / 2).scale(s, s);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->strokePath(toItem.map(StrokeSymbol::drawing(QStringLiteral("app")).strokes),
                        QPen(m_fallbackColor, std::max(1.2, s * 0.08)));
}

} // namespace vimsel
