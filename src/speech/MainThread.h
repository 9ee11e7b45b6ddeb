#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace vimsel {

// Runs `work` later on the main thread's event loop; from any thread.
template <class Work>
void postToMainThread(Work&& work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<Work>(work), Qt::QueuedConnection);
}

} // namespace vimsel
