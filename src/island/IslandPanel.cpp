/*
 * Owns the island's window and keeps its position and input region outside it, so both can be set
 * before a window exists and survive a rebuild. prepare() and orderFront() create the window on
 * demand; make() then applies the stored values to it. The view model is kept across windows.
 */
#include "island/IslandPanel.h"

#include "island/IslandViewModel.h"
#include "kit/surface/NotchCardPanel.h"
#include "store/DiagnosticLog.h"

#include <QQuickItem>

namespace vimsel {

const QUrl IslandPanel::view(QStringLiteral("qrc:/qt/qml/Vimsel/Island/qml/IslandView.qml"));

IslandPanel::IslandPanel(QQmlEngine& engine, std::unique_ptr<IslandViewModel> model)
    : m_engine(engine)
    , m_model(std::move(model))
{
}

// Defined here because the unique_ptr members need the complete types to delete them.
IslandPanel::~IslandPanel() = default;

void IslandPanel::prepare()
{
    if (!m_window)
        make();
}

void IslandPanel::make()
{
    // The scene gets a bare pointer to the model, which is declared before m_window and so is
    // destroyed after it.
    m_window = std::make_unique<NotchCardPanel>(
        m_engine, view, QVariantMap{{QStringLiteral("island"), QVariant::fromValue<QObject*>(m_model.get())}});
    if (!m_window->error().isEmpty())
        diagnosticLog(QStringLiteral("island view failed to load: ") + m_window->error());
    m_window->presenter().setClicks(OverlayPresenter::Clicks::region);
    m_window->presenter().setLevel(OverlayPresenter::Level::island);
    // Replays the last region; if none was given, the list is empty and clicks pass through.
    setInputRegion(m_input);
    IslandViewModel* model = m_model.get();
    // With the model as context, the connection ends when either object is destroyed.
    QObject::connect(m_window.get(), &QQuickWindow::frameSwapped, model, [model] { model->frameShown(); });
    m_window->resize(width, height);
    m_window->setPosition(m_topLeft);
    if (QQuickItem* card = m_window->card())
        card->setSize(QSizeF(width, height));
}

bool IslandPanel::onScreen() const
{
    return m_window && m_window->isVisible();
}

void IslandPanel::orderFront()
{
    prepare();
    m_window->show();
    m_window->raise();
}

void IslandPanel::orderOut()
{
    if (m_window)
        m_window->hide();
}

QRect IslandPanel::frame() const
{
    return QRect(m_topLeft, QSize(width, height));
}

void IslandPanel::moveTo(const QPoint& topLeft)
{
    m_topLeft = topLeft;
    if (m_window)
        m_window->setPosition(topLeft);
}

void IslandPanel::rebuild()
{
    // make() does not call show(), so an island that was up needs orderFront() again.
    m_window.reset();
    make();
}

void IslandPanel::setInputRegion(const QList<QRect>& region)
{
    m_input = region;
    if (!m_window)
        return;
    m_window->presenter().setClickRegion(region);
    m_window->presenter().setClickThrough(region.isEmpty());
}

double IslandPanel::opacity() const
{
    return m_window ? m_window->opacity() : 0.0;
}

bool IslandPanel::exposed() const
{
    return m_window && m_window->isExposed();
}

} // namespace vimsel
