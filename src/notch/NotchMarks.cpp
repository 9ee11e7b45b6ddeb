#include "notch/NotchMarks.h"

#include "kit/WindowPlace.h"
#include "kit/surface/NotchCardPanel.h"
#include "notch/NotchGeometry.h"
#include "notch/NotchMarkState.h"
#include "notch/PixelRect.h"
#include "platform/PointerWatch.h"
#include "store/DiagnosticLog.h"

#include <QGuiApplication>
#include <QScreen>

namespace vimsel {

namespace {

const QUrl marksView(QStringLiteral("qrc:/qt/qml/Vimsel/Notch/qml/NotchMarksView.qml"));

} // namespace

NotchMarks::NotchMarks(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    if (!m_deps.screens)
        m_deps.screens = &ScreenSpace::current;
    if (!m_deps.makeWindow && hookFilled(bool(m_deps.engine), "notch: marks", "engine")) {
        QQmlEngine* engine = m_deps.engine;
        m_deps.makeWindow = [engine](NotchMarkState& state, double notchHeight) -> std::unique_ptr<QWindow> {
            auto panel = std::make_unique<NotchCardPanel>(
                *engine, marksView,
                QVariantMap{{QStringLiteral("motion"), QVariant::fromValue<QObject*>(&state)},
                            {QStringLiteral("notchHeight"), notchHeight}});
            panel->presenter().setClicks(OverlayPresenter::Clicks::none);
            // Windows opening leave the drawn notch uncovered.
            WindowPlace::keepClear(*panel);
            return panel;
        };
    }
}

NotchMarks::~NotchMarks() = default;

void NotchMarks::start()
{
    if (m_started)
        return;
    m_started = true;
    rebuild();
    const auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &NotchMarks::rebuild);
        connect(screen, &QScreen::availableGeometryChanged, this, &NotchMarks::rebuild);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
        watchScreen(screen);
        rebuild();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &NotchMarks::rebuild, Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &NotchMarks::rebuild);
    if (hookFilled(m_deps.pointer, "notch: marks", "pointer watch"))
        connect(m_deps.pointer, &platform::PointerWatch::moved, this, &NotchMarks::track);
}

void NotchMarks::rebuild()
{
    m_marks.clear();
    if (m_deps.enabled && !m_deps.enabled()) {
        Q_EMIT rebuilt();
        return;
    }
    m_space = m_deps.screens();
    for (qsizetype i = 0; i < m_space.count(); ++i) {
        Mark mark;
        mark.screen = m_space.frames(i);
        mark.notch = notchRect(mark.screen);
        mark.state = std::make_unique<NotchMarkState>();
        if (hookFilled(bool(m_deps.makeWindow), "notch: marks", "window")) {
            mark.window = m_deps.makeWindow(*mark.state, mark.notch.height());
            mark.window->setGeometry(pixels(m_space.toYDown(NotchMarkMotion::panelRect(mark.notch))));
            mark.window->show();
            mark.window->raise();
        }
        m_marks.push_back(std::move(mark));
    }
    Q_EMIT rebuilt();
}

void NotchMarks::track(QPoint position)
{
    const QPointF p = m_space.toYUp(QPointF(position));
    const bool instantly = m_deps.reduceMotion && m_deps.reduceMotion();
    for (Mark& mark : m_marks)
        mark.state->update(NotchMarkMotion::target(mark.screen, mark.notch, p), instantly);
}

} // namespace vimsel
