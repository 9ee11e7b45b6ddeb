#include "app/TrayStatusItem.h"

#include "app/MenuStatusLineWidget.h"
#include "kit/BrandColors.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QWidgetAction>

#include <algorithm>

namespace vimsel {

namespace {

// The mark of a state drawn in the ink at any size; named after the
// installed symbolic icon where the tray recolours it, so that the tray
// loads that by name.
class MarkIconEngine : public QIconEngine {
public:
    MarkIconEngine(OrbMark::MenuBarState state, const TrayInk& ink)
        : m_state(state)
        , m_ink(ink)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The image's 16-point drawing inside its 18-point square.
        const qreal margin = std::min(rect.width(), rect.height()) / qreal(OrbMark::menuBarSize);
        OrbMark::drawMenuBar(*painter, m_state, QRectF(rect).adjusted(margin, margin, -margin, -margin),
                             m_ink.colour);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, image.rect(), mode, state);
        painter.end();
        return QPixmap::fromImage(image);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(18, 18), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(36, 36),
                QSize(48, 48)};
    }

    QString iconName() override { return m_ink.symbolic ? TrayInk::iconName(m_state) : QString(); }
    QIconEngine* clone() const override { return new MarkIconEngine(m_state, m_ink); }

private:
    OrbMark::MenuBarState m_state;
    TrayInk m_ink;
};

// The warning triangle of the permission row, in the accent orange.
QIcon warningIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor orange(255, 106, 43);
    QPainterPath triangle;
    triangle.moveTo(8, 1.5);
    triangle.lineTo(15, 14.5);
    triangle.lineTo(1, 14.5);
    triangle.closeSubpath();
    painter.setPen(QPen(orange, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(triangle);
    painter.setPen(QPen(orange, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 6), QPointF(8, 9.5));
    painter.drawPoint(QPointF(8, 12));
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

QIcon symbol(const QString& name)
{
    if (name == QStringLiteral("exclamationmark.triangle"))
        return warningIcon();
    if (name == QStringLiteral("person"))
        return QIcon::fromTheme(QStringLiteral("avatar-default-symbolic"),
                                QIcon::fromTheme(QStringLiteral("user-identity")));
    return {};
}

QPalette menuPalette(bool dark)
{
    if (!dark)
        return QApplication::style()->standardPalette();
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(43, 43, 48));
    palette.setColor(QPalette::WindowText, QColor(236, 236, 240));
    palette.setColor(QPalette::Base, QColor(58, 58, 64));
    palette.setColor(QPalette::Text, QColor(236, 236, 240));
    palette.setColor(QPalette::ButtonText, QColor(236, 236, 240));
    palette.setColor(QPalette::Highlight, BrandColors::accent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(140, 140, 150));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(140, 140, 150));
    return palette;
}

} // namespace

TrayStatusItem::TrayStatusItem(std::function<bool()> darkMenu, std::function<TrayInk()> ink, QObject* parent)
    : QObject(parent)
    , m_darkMenu(std::move(darkMenu))
    , m_ink(std::move(ink))
{
    m_menu.setToolTipsVisible(true);
    m_tray.setContextMenu(&m_menu);
    connect(&m_menu, &QMenu::aboutToShow, this, &TrayStatusItem::rebuild);
    // A plain click opens the menu too, where the tray reports it.
    connect(&m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::Trigger && !m_menu.isVisible())
            m_menu.popup(QCursor::pos());
    });
    rebuild();
}

TrayStatusItem::~TrayStatusItem()
{
    m_tray.hide();
}

bool TrayStatusItem::available() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayStatusItem::setState(OrbMark::MenuBarState state)
{
    m_state = state;
    refreshInk();
    m_tray.setToolTip(OrbMark::accessibilityDescription(state));
    if (!m_tray.isVisible())
        m_tray.show();
}

void TrayStatusItem::refreshInk()
{
    TrayInk ink;
    if (m_ink)
        ink = m_ink();
    else
        ink.colour = QGuiApplication::palette().color(QPalette::WindowText);
    m_tray.setIcon(QIcon(new MarkIconEngine(m_state, ink)));
}

void TrayStatusItem::notify(const QString& text)
{
    m_tray.showMessage(QStringLiteral("Vimsel"), text, m_tray.icon(), 6000);
}

void TrayStatusItem::rebuild()
{
    m_menu.clear();
    m_menu.setPalette(menuPalette(m_darkMenu && m_darkMenu()));
    fill(m_menu, buildMenu ? buildMenu() : QList<MenuRow>());
}

void TrayStatusItem::fill(QMenu& menu, const QList<MenuRow>& rows)
{
    for (const MenuRow& row : rows) {
        switch (row.kind) {
        case MenuRow::Kind::separator:
            menu.addSeparator();
            continue;
        case MenuRow::Kind::statusLine: {
            auto* action = new QWidgetAction(&menu);
            action->setDefaultWidget(new MenuStatusLineWidget(row.statusParts));
            action->setText(row.accessibleLabel); // what a tray drawing its own menu shows
            action->setEnabled(false);
            menu.addAction(action);
            continue;
        }
        case MenuRow::Kind::item:
            break;
        }
        QString text = row.title;
        if (row.rowTitle && !row.rowTitle->detail.isEmpty())
            text = row.rowTitle->title + QLatin1Char('\t') + row.rowTitle->detail;
        else if (!row.keyText.isEmpty())
            text += QLatin1Char('\t') + row.keyText;
        if (row.isSubmenu) {
            QMenu* sub = menu.addMenu(text);
            fill(*sub, row.submenu);
            continue;
        }
        QAction* action = menu.addAction(text);
        action->setEnabled(row.enabled && row.action != MenuAction::none);
        if (row.checked || row.action == MenuAction::pickStyle || row.action == MenuAction::pickMode ||
            row.action == MenuAction::pickEngine || row.action == MenuAction::pickLanguage) {
            action->setCheckable(true);
            action->setChecked(row.checked);
        }
        if (!row.icon.isEmpty())
            action->setIcon(symbol(row.icon));
        if (row.headerTitle) {
            QFont bold = action->font();
            bold.setWeight(QFont::DemiBold);
            action->setFont(bold);
        }
        if (!row.subtitle.isEmpty())
            action->setToolTip(row.subtitle);
        if (!row.keyEquivalent.isEmpty()) {
            action->setShortcut(QKeySequence(row.keyEquivalent, QKeySequence::PortableText));
            action->setShortcutVisibleInContextMenu(true);
        }
        const MenuRow picked = row;
        connect(action, &QAction::triggered, this, [this, picked] {
            if (onPick)
                onPick(picked);
        });
    }
}

} // namespace vimsel
