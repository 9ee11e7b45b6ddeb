#pragma once

#include "platform/DragWatch.h"

#include <QAbstractNativeEventFilter>

struct xcb_connection_t;

namespace vimsel::platform {

// A new owner of XdndSelection is a drag that has begun; owners that are
// windows of this process are our own drags and are ignored.
class X11DragWatch : public DragWatch, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit X11DragWatch(QObject* parent = nullptr);
    ~X11DragWatch() override;

    bool available() const { return m_event != 0; }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_connection_t* m_connection = nullptr;
    quint32 m_selection = 0;
    quint8 m_event = 0;
};

} // namespace vimsel::platform
