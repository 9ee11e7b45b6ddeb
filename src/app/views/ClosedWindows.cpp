/*
 * Deletes closed windows through the event loop; one turn after each is destroyed, the engine's
 * component cache and the heap are trimmed.
 */
#include "app/views/ClosedWindows.h"

#include "platform/HeapTrim.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <utility>

namespace vimsel {

ClosedWindows::~ClosedWindows()
{
    // Entries whose deferred deletion has already run read null here, and deleting null does
    // nothing.
    for (const QPointer<QQuickWindow>& closed : std::as_const(m_waiting))
        delete closed.data();
}

void ClosedWindows::retire(QQuickWindow* closed, QQmlEngine* engine)
{
    if (!closed)
        return;
    QObject::connect(closed, &QObject::destroyed, [weakEngine = QPointer<QQmlEngine>(engine)] {
        // After the rest of the deletion the destroyed signal is part of.
        QTimer::singleShot(0, QCoreApplication::instance(), [weakEngine] {
            if (weakEngine)
                weakEngine->trimComponentCache();
            platform::trimHeap();
        });
    });
    // Forgets windows already deleted, so the list doesn't grow with every close.
    m_waiting.removeAll(nullptr);
    m_waiting.append(closed);
    closed->deleteLater();
}

} // namespace vimsel
