#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// Lets the user drag a folder out of a view, as a file manager would: a
// copy only, with the folder's icon under the pointer. The open hand shows
// over the whole item.
class FolderDrag : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder MEMBER m_folder NOTIFY folderChanged)

public:
    static constexpr int iconSize = 48;

    explicit FolderDrag(QQuickItem* parent = nullptr);

Q_SIGNALS:
    void folderChanged();
    // A drag began.
    void started();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_folder;
    QPointF m_pressedAt;
    bool m_pressed = false;
};

} // namespace vimsel
