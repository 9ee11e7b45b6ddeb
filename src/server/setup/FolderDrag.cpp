/*
 * Turns a left-button press and move on the item into a system drag that carries m_folder as a
 * local file URL. The press stores its position, a move far enough from it starts the drag, and a
 * release or the drag's start clears the pressed state.
 */
#include "server/setup/FolderDrag.h"

#include "kit/StrokeSymbol.h"

#include <QDrag>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QQuickWindow>
#include <QStyleHints>
#include <QUrl>

namespace vimsel {

namespace {
// The theme's folder icon, else our own folder symbol.
QPixmap folderPixmap(qreal scale)
{
    // A theme without this icon gives a null QIcon, and the symbol is then drawn by hand.
    const QIcon themed = QIcon::fromTheme(QStringLiteral("folder"));
    if (!themed.isNull())
        return themed.pixmap(QSize(FolderDrag::iconSize, FolderDrag::iconSize), scale);
    // Sized in device pixels: at scale 2 the 48 px icon gets a 96 by 96 pixmap, and the device
    // pixel ratio keeps it 48 wide when painted.
    QPixmap pixmap(QSize(FolderDrag::iconSize, FolderDrag::iconSize) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The path is drawn in units of the whole icon, so the pen's 0.06 becomes 0.06 × 48 = 2.88 px.
    painter.scale(FolderDrag::iconSize, FolderDrag::iconSize);
    const StrokeSymbol::Drawing drawing = StrokeSymbol::drawing(QStringLiteral("folder"));
    painter.setPen(QPen(QColor(143, 227, 245), 0.06));
    painter.drawPath(drawing.strokes);
    return pixmap;
}
} // namespace

FolderDrag::FolderDrag(QQuickItem* parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::OpenHandCursor);
}

void FolderDrag::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    m_pressedAt = event->position();
    // Accepting the press makes this item the mouse grabber; without that the moves and the
    // release would not come here.
    event->accept();
}

void FolderDrag::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: with a start distance of 10, a move of 4 and 5 is
    // still a click, and one of 6 and 4 starts the drag.
    if (!m_pressed || m_folder.isEmpty()
        || (event->position() - m_pressedAt).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return;
    // Cleared before exec(), which can swallow the button's release; a later move would otherwise
    // start a second drag.
    m_pressed = false;
    Q_EMIT started();
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(m_folder)});
    // The drag is a child of this item, and exec() handles events until the drop. If the item is
    // destroyed meanwhile, the drag goes with it and the pointer turns null, so nothing after
    // exec() may use a member.
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(data);
    const qreal scale = window() ? window()->devicePixelRatio() : 1.0;
    drag->setPixmap(folderPixmap(scale));
    drag->setHotSpot(QPoint(iconSize / 2, iconSize / 2));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    if (drag)
        drag->deleteLater();
}

void FolderDrag::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    event->accept();
}

} // namespace vimsel
