#pragma once

#include <QColor>
#include <QIcon>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// An application's icon by the id the settings store (DesktopApps): the
// theme's icon its entry names (or the entry's own file), else the "app"
// symbol in `fallbackColor`.
class AppIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString appId READ appId WRITE setAppId NOTIFY appIdChanged)
    Q_PROPERTY(bool found READ found NOTIFY appIdChanged)
    Q_PROPERTY(QColor fallbackColor MEMBER m_fallbackColor NOTIFY appIdChanged)

public:
    explicit AppIcon(QQuickItem* parent = nullptr);

    QString appId() const { return m_appId; }
    void setAppId(const QString& id);
    bool found() const { return !m_icon.isNull(); }
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void appIdChanged();

private:
    QString m_appId;
    QIcon m_icon;
    QColor m_fallbackColor = Qt::gray;
};

} // namespace vimsel
