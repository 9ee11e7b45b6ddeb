/*
 * Puts the caption on the desktop as a click-through panel showing the QML bar view, for
 * CaptionBar to place, fade and hide. Each change of the bar also runs measure(), which tells the
 * card whether its text must wrap.
 */
#include "panels/CaptionBarWindow.h"

#include "kit/overlay/PanelFade.h"
#include "kit/surface/NotchCardPanel.h"
#include "kit/TextMeasure.h"
#include "kit/WindowPlace.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>

namespace vimsel {

namespace {

const QUrl barView(QStringLiteral("qrc:/qt/qml/Vimsel/Panels/qml/CaptionBarView.qml"));
// The same length as CaptionBar::fadeSeconds, in milliseconds; change both together.
constexpr int fadeMilliseconds = 250;

} // namespace

CaptionBarWindow::CaptionBarWindow(CaptionBar& bar, QQmlEngine& engine)
    : m_bar(bar)
    , m_window(std::make_unique<NotchCardPanel>(engine, barView, QVariantMap{{QStringLiteral("bar"), QVariant::fromValue(&bar)}}))
{
    // Clicks pass through to the window below.
    m_window->presenter().setClicks(OverlayPresenter::Clicks::none);
    // The panel is the context object, so the connection ends when the panel is destroyed.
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
}

bool CaptionBarWindow::place()
{
    // No screen is found when the pointer's position lies outside them all, so the primary one
    // stands in.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QRect visible = screen->availableGeometry();
    // Leaves at least 40 at each side: 800 wide on a 1280 screen, 720 on an 800 one.
    const int width = std::min(visible.width() - 80, 800);
    m_window->setScreen(screen);
    // Captions stand over the windows: only kept wholly on the screen.
    m_window->setGeometry(WindowPlace::place(
        QRect(visible.x() + (visible.width() - width) / 2, visible.y() + visible.height() - 40 - 100, width, 100),
        visible, {}, QMargins()));
    return true;
}

bool CaptionBarWindow::isVisible() const
{
    return m_window->isVisible();
}

void CaptionBarWindow::fadeIn()
{
    PanelFade::in(*m_window, fadeMilliseconds);
}

void CaptionBarWindow::fadeOut(std::function<void()> done)
{
    PanelFade::out(*m_window, fadeMilliseconds, std::move(done));
}

void CaptionBarWindow::restore()
{
    // The fade-out has lowered the opacity, so showing the window alone would not bring the
    // caption back.
    m_window->setOpacity(1);
    m_window->show();
}

void CaptionBarWindow::hide()
{
    m_window->hide();
}

} // namespace vimsel
