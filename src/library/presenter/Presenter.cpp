#include "library/presenter/Presenter.h"

#include "boards/api/BoardManager.h"
#include "kit/ClockWait.h"
#include "kit/surface/NotchCardPanel.h"
#include "platform/OverlayShaping.h"
#include "platform/PointerWatch.h"
#include "sketches/api/Sketch.h"
#include "sketches/api/SketchManager.h"
#include "sketches/api/SketchRuntime.h"
#include "store/DiagnosticLog.h"

#include <QPropertyAnimation>
#include <QQuickItem>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

const QUrl backdropView(QStringLiteral("qrc:/qt/qml/Vimsel/Library/qml/PresenterBackdrop.qml"));

} // namespace

Presenter::Presenter(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

Presenter::~Presenter()
{
    disconnect(m_escape);
}

QWindow* Presenter::backdrop() const
{
    return m_backdrop.get();
}

double Presenter::regularBoardWidth(const QRectF& display)
{
    const double width = display.width() > 0 ? display.width() : 1512;
    return std::round(std::clamp(std::round(0.36 * width), 520.0, 760.0));
}

double Presenter::boardZoom(const QRectF& display)
{
    const double wanted = 0.7 * display.width();
    const double regular = regularBoardWidth(display);
    const double zoom = regular > 1 ? wanted / regular : wanted;
    return std::clamp(zoom, 1.0, 1.5);
}

QPointF Presenter::raisedOrigin(const QRectF& display, QSizeF panel)
{
    const double x = display.center().x() - panel.width() / 2;
    const double y = std::min(display.center().y() - panel.height() / 2,
                              display.bottom() - bottomGap - panel.height());
    return QPointF(x, y);
}

void Presenter::present(const LibraryItem& item, bool fullScreen)
{
    const QRectF display = m_services.displayUnderPointer ? m_services.displayUnderPointer() : QRectF();
    if (fullScreen)
        showBackdrop(display);
    if (item.isSketch()) {
        Sketch* sketch =
            m_services.sketches ? m_services.sketches->start(item.sourceID, item.title, fullScreen, display) : nullptr;
        if (sketch) {
            if (hookFilled(bool(m_services.keepOutOfLibrary), "library: presenter", "keep out of library"))
                m_services.keepOutOfLibrary(*sketch);
            replay(item.payload.split(u'\n'), sketch);
        }
        if (fullScreen)
            raise(QLatin1String(LibraryItem::sketch), item.sourceID, display);
        return;
    }
    const std::optional<Board> board = m_services.boards ? m_services.boards->parse(item.payload) : std::nullopt;
    if (board && hookFilled(bool(m_services.closeBoard), "library: presenter", "close board"))
        m_services.closeBoard(board->id);
    if (!hookFilled(bool(m_services.boards), "library: presenter", "boards"))
        return;
    m_services.boards->show(item.payload, display, fullScreen ? boardZoom(display) : 1.0);
    if (fullScreen)
        raise(QLatin1String(LibraryItem::board), board ? board->id : QString(), display);
}

void Presenter::showBackdrop(const QRectF& display)
{
    if (!m_backdrop && hookFilled(bool(m_services.engine), "library: presenter", "engine")) {
        m_backdrop = std::make_unique<NotchCardPanel>(
            *m_services.engine, backdropView,
            QVariantMap{{QStringLiteral("presenter"), QVariant::fromValue<QObject*>(this)}});
        // Every click on the dimmed screen is the backdrop's.
        m_backdrop->presenter().setClicks(OverlayPresenter::Clicks::whole);
    }
    if (!m_backdrop)
        return;
    QWindow* window = backdrop();
    if (m_fade)
        m_fade->stop();
    window->setGeometry(display.toAlignedRect());
    const bool blended = m_services.shaping && m_services.shaping->compositing();
    window->setOpacity(blended ? 0.0 : 1.0);
    if (QQuickItem* card = m_backdrop->card())
        card->setProperty("blended", blended);
    window->show();
    window->raise();
    if (blended)
        fadeBackdrop(1.0, fadeIn);
    if (!m_escape && hookFilled(bool(m_services.pointer), "library: presenter", "pointer")) {
        m_escape = connect(m_services.pointer, &platform::PointerWatch::escapePressed, this, &Presenter::dismiss,
                           Qt::QueuedConnection);
    }
}

void Presenter::raise(const QString& kind, const QString& id, const QRectF& display)
{
    m_presented = Presented{kind, id};
    QWindow* panel = m_services.panel ? m_services.panel(kind, id) : nullptr;
    if (!panel)
        return;
    panel->setPosition(raisedOrigin(display, panel->size()).toPoint());
    panel->raise();
}

void Presenter::hideBackdrop()
{
    QWindow* window = backdrop();
    if (!window || !window->isVisible())
        return;
    if (!m_services.shaping || !m_services.shaping->compositing()) {
        window->hide();
        return;
    }
    QPropertyAnimation* out = fadeBackdrop(0.0, fadeOut);
    connect(out, &QPropertyAnimation::finished, window, &QWindow::hide);
}

QPropertyAnimation* Presenter::fadeBackdrop(double opacity, double seconds)
{
    // A fade under way gives way: a presentation begun meanwhile keeps its backdrop.
    if (m_fade)
        m_fade->stop();
    m_fade = new QPropertyAnimation(backdrop(), "opacity", this);
    m_fade->setDuration(int(seconds * 1000));
    m_fade->setEndValue(opacity);
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
    return m_fade;
}

void Presenter::dismiss()
{
    disconnect(m_escape);
    m_escape = {};
    hideBackdrop();
    if (const std::optional<Presented> shown = std::exchange(m_presented, std::nullopt)) {
        if (shown->kind == QLatin1String(LibraryItem::sketch)
            && hookFilled(bool(m_services.closeSketch), "library: presenter", "close sketch"))
            m_services.closeSketch(shown->id);
        else if (shown->kind == QLatin1String(LibraryItem::board)
                 && hookFilled(bool(m_services.closeBoard), "library: presenter", "close board"))
            m_services.closeBoard(shown->id);
    }
}

QCoro::Task<> Presenter::replay(QStringList lines, QPointer<Sketch> sketch)
{
    QPointer<Presenter> self(this);
    for (const QString& line : lines) {
        if (!sketch)
            co_return;
        if (SketchRuntime* runtime = sketch->runtime())
            runtime->feed(line + QLatin1Char('\n'));
        if (!self || !hookFilled(bool(self->m_services.clock), "library: presenter", "clock"))
            co_return;
        co_await waitOn(*self->m_services.clock, lineSeconds);
        if (!self)
            co_return;
    }
    if (sketch && !sketch->isFinished())
        sketch->finish();
}

} // namespace vimsel
