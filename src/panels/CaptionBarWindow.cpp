#include "panels/CaptionBarWindow.h"

#include "kit/TextMeasure.h"
#include "notch/NotchCardPanel.h"
#include "panels/PanelFade.h"
#include "platform/OverlayShaping.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>

namespace vimsel {

namespace {

const QUrl barView(QStringLiteral("qrc:/qt/qml/Vimsel/Panels/qml/CaptionBarView.qml"));
constexpr int fadeMilliseconds = 250;

} // namespace

CaptionBarWindow::CaptionBarWindow(CaptionBar& bar, QQmlEngine& engine, platform::OverlayShaping* shaping)
    : m_bar(bar)
    , m_window(std::make_unique<NotchCardPanel>(engine, barView, QVariantMap{{QStringLiteral("bar"), QVariant::fromValue(&bar)}}))
    , m_shaping(shaping)
{
    QObject::connect(&bar, &CaptionBar::changed, m_window.get(), [this] { measure(); });
}

CaptionBarWindow::~CaptionBarWindow() = default;

void CaptionBarWindow::measure()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(18);
    font.setWeight(QFont::Medium);
    if (QQuickItem* card = m_window->card())
        card->setProperty("wraps", CaptionBar::wraps(TextMeasure::width(m_bar.text(), font)));
    cutToPill();
}

void CaptionBarWindow::cutToPill()
{
    // Without a compositor transparent pixels show black: draw the pill only.
    if (!m_shaping || m_shaping->compositing() || !m_window->card() || !m_window->isVisible())
        return;
    if (QQuickItem* pill = m_window->card()->findChild<QQuickItem*>(QStringLiteral("pill")))
        m_shaping->setBoundingRegion(m_window->winId(), {pill->mapRectToScene(pill->boundingRect()).toAlignedRect()});
}

bool CaptionBarWindow::place()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QRect visible = screen->availableGeometry();
    const int width = std::min(visible.width() - 80, 800);
    m_window->setScreen(screen);
    m_window->setGeometry(visible.x() + (visible.width() - width) / 2, visible.y() + visible.height() - 40 - 100, width, 100);
    return true;
}

bool CaptionBarWindow::isVisible() const
{
    return m_window->isVisible();
}

void CaptionBarWindow::fadeIn()
{
    PanelFade::in(*m_window, fadeMilliseconds);
    // Clicks pass through to the window below.
    if (m_shaping)
        m_shaping->setInputRegion(m_window->winId(), {});
    cutToPill();
}

void CaptionBarWindow::fadeOut(std::function<void()> done)
{
    PanelFade::out(*m_window, fadeMilliseconds, std::move(done));
}

void CaptionBarWindow::restore()
{
    m_window->setOpacity(1);
    m_window->show();
}

void CaptionBarWindow::hide()
{
    m_window->hide();
}

} // namespace vimsel
