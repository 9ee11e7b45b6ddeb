#include "panels/RegionPicker.h"

#include "kit/surface/NotchCardPanel.h"
#include "panels/RegionSelection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace vimsel {

namespace {

const QUrl pickerView(QStringLiteral("qrc:/qt/qml/Vimsel/Panels/qml/RegionPickerView.qml"));

} // namespace

RegionPicker::RegionPicker(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

RegionPicker::~RegionPicker()
{
    delete m_window;
}

void RegionPicker::start(Done done)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        if (done)
            done(std::nullopt);
        return;
    }
    m_done = std::move(done);
    ++m_generation;
    m_confirm.reset();
    clearGesture();
    if (!m_window) {
        m_window = new NotchCardPanel(m_services.engine, pickerView, {{QStringLiteral("picker"), QVariant::fromValue(this)}});
        m_window->presenter().setClicks(OverlayPresenter::Clicks::whole);
        m_window->presenter().setLevel(OverlayPresenter::Level::screen);
        m_window->installEventFilter(this);
    }
    m_screen = QRectF(screen->geometry());
    m_window->setScreen(screen);
    m_window->setGeometry(screen->geometry());
    m_window->setCursor(Qt::CrossCursor);
    m_window->show();
    m_window->raise();
    m_window->setKeyboardGrabEnabled(true);
    // Without a compositor the window is cut to what it draws: the grab
    // takes every press and drag, wherever it lands.
    m_window->setMouseGrabEnabled(true);
}

void RegionPicker::clearGesture()
{
    m_start.reset();
    m_current.reset();
    m_wholeScreen = false;
    Q_EMIT changed();
}

void RegionPicker::finish(std::optional<QRectF> region)
{
    m_confirm.reset();
    if (m_window) {
        m_window->setKeyboardGrabEnabled(false);
        m_window->setMouseGrabEnabled(false);
        m_window->unsetCursor();
        m_window->hide();
    }
    clearGesture();
    Done done = std::move(m_done);
    m_done = {};
    if (!done)
        return;
    m_report = m_services.clock.after(finishSeconds, [done = std::move(done), region] { done(region); });
}

QRectF RegionPicker::selection() const
{
    if (!m_start || !m_current)
        return {};
    return RegionSelection::between(*m_start, *m_current);
}

QString RegionPicker::sizeText() const
{
    return selecting() ? RegionSelection::sizeText(selection()) : QString();
}

QPointF RegionPicker::labelOrigin(qreal pillWidth) const
{
    return RegionSelection::sizeLabelOrigin(pointer(), selection(), pillWidth);
}

void RegionPicker::pressed(qreal x, qreal y)
{
    if (m_wholeScreen)
        return;
    m_start = QPointF(x, y);
    m_current = m_start;
    Q_EMIT changed();
}

void RegionPicker::moved(qreal x, qreal y)
{
    if (m_wholeScreen || !m_start)
        return;
    m_current = QPointF(x, y);
    Q_EMIT changed();
}

void RegionPicker::released(qreal x, qreal y)
{
    if (m_wholeScreen)
        return;
    m_current = QPointF(x, y);
    const QRectF local = m_start ? RegionSelection::between(*m_start, *m_current) : QRectF();
    if (m_start && !RegionSelection::isClick(local)) {
        finish(local.translated(m_screen.topLeft()));
        return;
    }
    const QRectF whole = m_screen;
    if (m_services.reduceMotion && m_services.reduceMotion()) {
        finish(whole);
        return;
    }
    m_wholeScreen = true;
    Q_EMIT changed();
    const int generation = m_generation;
    QPointer<RegionPicker> self(this);
    m_confirm = m_services.clock.after(confirmSeconds, [self, generation, whole] {
        if (self && self->m_generation == generation && self->m_window && self->m_window->isVisible())
            self->finish(whole);
    });
}

bool RegionPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        finish(std::nullopt);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vimsel
