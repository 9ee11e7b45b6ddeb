#pragma once

#include "boards/WrittenTextLook.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// Draws a written text's look, as far as it has written.
class WrittenTextView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WrittenTextLook* look READ look WRITE setLook NOTIFY lookChanged)

public:
    explicit WrittenTextView(QQuickItem* parent = nullptr);

    WrittenTextLook* look() const { return m_look; }
    void setLook(WrittenTextLook* look);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void lookChanged();

private:
    QPointer<WrittenTextLook> m_look;
    QMetaObject::Connection m_changed;
};

} // namespace vimsel
