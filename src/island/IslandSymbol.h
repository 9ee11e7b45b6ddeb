#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The island's small line symbols ("eye", "speaker.slash", "checkmark",
// "magnifyingglass", "doc", "terminal", "exclamationmark.triangle",
// "video", "video.slash", "eye.slash", "display", "xmark",
// "speaker.wave.1", "dot"), drawn in their item's square.
class IslandSymbol : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(double weight MEMBER m_weight NOTIFY changed)

public:
    explicit IslandSymbol(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    QString m_name;
    QColor m_color = Qt::white;
    double m_weight = 1.4; // stroke width on a 14-point square
};

} // namespace vimsel
