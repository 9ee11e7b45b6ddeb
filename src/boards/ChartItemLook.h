#pragma once

#include "boards/ChartItemLayout.h"
#include "boards/ItemLook.h"

#include <memory>
#include <optional>


namespace vimsel {

// A chart item: bars or a line of a short series, drawn in one pass, its
// points coming in one every 0.18 s, the point under the pointer lit with a
// tooltip.
class ChartItemLook : public ItemLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board item")
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)
    Q_PROPERTY(int shown READ shown NOTIFY changed)

public:
    ChartItemLook(BoardMotion& motion, const BoardMetrics& metrics, Board::Chart chart, double width, double height,
                  QObject* parent = nullptr);
    ~ChartItemLook() override;

    double implicitHeight() const override { return m_height; }
    const ChartItemLayout& layout() const { return m_layout; }
    // The points drawn: all in a still picture.
    int shown() const;
    std::optional<int> hovered() const { return m_hovered; }
    QString accessibleName() const { return m_layout.accessibleName(); }

    bool hovers() const override { return true; }
    void hover(const QPointF& point) override;
    void endHover() override;
    void paint(QPainter& painter) const override;

    static constexpr double stepSeconds = 0.18;

protected:
    void onBegin() override;

private:
    void step();

    ChartItemLayout m_layout;
    double m_height;
    int m_count = 0;
    std::optional<int> m_hovered;
    std::unique_ptr<platform::Clock::Timer> m_timer;
};

} // namespace vimsel
