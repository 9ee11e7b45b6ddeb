#include "island/IslandPanel.h"

#include "island/IslandViewModel.h"
#include "notch/NotchCardPanel.h"
#include "platform/OverlayShaping.h"
#include "store/DiagnosticLog.h"

#include <QQuickItem>

namespace vimsel {

const QUrl IslandPanel::view(QStringLiteral("qrc:/qt/qml/Vimsel/Island/qml/IslandView.qml"));

IslandPanel::IslandPanel(QQmlEngine& engine, std::unique_ptr<IslandViewModel> model, platform::OverlayShaping* shaping)
    : m_engine(engine)
    , m_model(std::move(model))
    , m_shaping(shaping)
{
    make();
}

IslandPanel::~IslandPanel() = default;

void IslandPanel::make()
{
    m_window = std::make_unique<NotchCardPanel>(
        m_engine, view, QVariantMap{{QStringLiteral("island"), QVariant::fromValue<QObject*>(m_model.get())}});
    if (!m_window->error().isEmpty())
        diagnosticLog(QStringLiteral("island view failed to load: ") + m_window->error());
    IslandViewModel* model = m_model.get();
    QObject::connect(m_window.get(), &QQuickWindow::frameSwapped, model, [model] { model->frameShown(); });
    m_window->resize(width, height);
    m_window->setPosition(m_topLeft);
    if (QQuickItem* card = m_window->card())
        card->setSize(QSizeF(width, height));
}

bool IslandPanel::onScreen() const
{
    return m_window->isVisible();
}

void IslandPanel::orderFront()
{
    m_window->show();
    m_window->raise();
    // The shapes belong to the native window, which may be new.
    if (m_shaping) {
        m_shaping->setInputRegion(m_window->winId(), m_input);
        m_shaping->setBoundingRegion(m_window->winId(), m_bounding);
    } else {
        m_window->setFlag(Qt::WindowTransparentForInput, m_input.isEmpty());
    }
}

void IslandPanel::orderOut()
{
    m_window->hide();
}

QRect IslandPanel::frame() const
{
    return QRect(m_topLeft, QSize(width, height));
}

void IslandPanel::moveTo(const QPoint& topLeft)
{
    m_topLeft = topLeft;
    m_window->setPosition(topLeft);
}

void IslandPanel::rebuild()
{
    m_window.reset();
    make();
}

void IslandPanel::setInputRegion(const QList<QRect>& region)
{
    m_input = region;
    if (m_shaping)
        m_shaping->setInputRegion(m_window->winId(), region);
    else
        m_window->setFlag(Qt::WindowTransparentForInput, region.isEmpty());
}

void IslandPanel::setBoundingRegion(const QList<QRect>& region)
{
    m_bounding = region;
    if (m_shaping)
        m_shaping->setBoundingRegion(m_window->winId(), region);
}

bool IslandPanel::compositing() const
{
    return !m_shaping || m_shaping->compositing();
}

double IslandPanel::opacity() const
{
    return m_window->opacity();
}

bool IslandPanel::exposed() const
{
    return m_window->isExposed();
}

} // namespace vimsel
