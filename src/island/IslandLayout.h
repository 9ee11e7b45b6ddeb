#pragma once

#include <QObject>
#include <QSizeF>

#include <functional>

namespace vimsel {

// What the island controller and the island view share: whether the island
// is meant to be open, the housing it grows out of, and what the view last
// drew. A change of `visible` or of the drawn height queues a refresh of
// the Clear pill.
class IslandLayout : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(double notchWidth READ notchWidth NOTIFY notchChanged)
    Q_PROPERTY(double notchHeight READ notchHeight NOTIFY notchChanged)

public:
    explicit IslandLayout(std::function<void()> refreshClearPill, QObject* parent = nullptr);

    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    double notchWidth() const { return m_notchWidth; }
    double notchHeight() const { return m_notchHeight; }
    void setNotch(double width, double height);

    bool drawnVisible() const { return m_drawnVisible; }
    void setDrawnVisible(bool drawn) { m_drawnVisible = drawn; }
    QSizeF islandSize() const { return m_islandSize; }
    void setIslandSize(const QSizeF& size);

    // On the next turn of the event loop, without holding the island.
    void refreshClearPillSoon() const;

Q_SIGNALS:
    void visibleChanged();
    void notchChanged();
    void islandSizeChanged();

private:
    std::function<void()> m_refreshClearPill;
    bool m_visible = false;
    double m_notchWidth = 0;
    double m_notchHeight = 0;
    bool m_drawnVisible = false;
    QSizeF m_islandSize{0, 0};
};

} // namespace vimsel
