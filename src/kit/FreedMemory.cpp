#include "kit/FreedMemory.h"

#include "platform/HeapTrim.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

namespace vimsel {

void returnFreedMemoryWhenGone(QObject* gone, QQmlEngine* engine)
{
    if (!gone)
        return;
    QPointer<QQmlEngine> weakEngine(engine);
    QObject::connect(gone, &QObject::destroyed, [weakEngine] {
        // After the rest of the deletion the destroyed signal is part of.
        QTimer::singleShot(0, QCoreApplication::instance(), [weakEngine] {
            if (weakEngine)
                weakEngine->trimComponentCache();
            platform::trimHeap();
        });
    });
}

} // namespace vimsel
