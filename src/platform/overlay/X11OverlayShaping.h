#pragma once

#include "platform/OverlayShaping.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QTimer>

struct xcb_connection_t;

namespace vimsel::platform {

// Input and bounding shapes through the X Shape extension; the compositor
// is whoever owns _NET_WM_CM_S<screen>, followed through XFixes. Top-level
// windows of other clients mapped or restacked are noticed on the root
// window; those of our own connection (our raises among them) are not.
class X11OverlayShaping : public OverlayShaping, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    X11OverlayShaping(QObject* parent = nullptr);
    ~X11OverlayShaping() override;

    // False when not on X11 or the server lacks the Shape extension.
    bool available() const { return m_connection && m_shape; }
    bool compositing() const override { return m_compositing; }
    void setInputRegion(quintptr window, const QList<QRect>& region) override;
    void setBoundingRegion(quintptr window, const QList<QRect>& region) override;
    void keepOnAllDesktops(quintptr window) override;
    void keepAbove(const QList<Overlay>& overlays) override;

    // Notes of other clients' restacks that come within this time of the
    // first are told as one.
    static constexpr int burstMs = 20;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool readCompositing() const;
    void shape(quintptr window, int kind, const QList<QRect>& region);
    quint32 atom(const char* name);
    // Made by our own connection.
    bool ours(quint32 window) const { return (window & ~m_ownMask) == m_ownBase; }
    void noteRestack(quint32 window);

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_ownBase = 0;
    quint32 m_ownMask = 0;
    quint32 m_compositorAtom = 0;
    quint8 m_xfixesEvent = 0;
    bool m_shape = false;
    bool m_xfixes = false;
    bool m_compositing = false;
    QTimer m_restack;
    QHash<QByteArray, quint32> m_atoms;
};

} // namespace vimsel::platform
