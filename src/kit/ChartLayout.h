#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QList>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

namespace vimsel {

// The geometry of bar charts, line charts and sparklines in item
// coordinates (y down): the page's blocks bind its properties, a board's
// chart item takes its plot with axes.
class ChartLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "bar", "line" or "spark".
    Q_PROPERTY(QString kind MEMBER m_kind NOTIFY inputChanged)
    Q_PROPERTY(QVariantList values MEMBER m_values NOTIFY inputChanged)
    Q_PROPERTY(QVariant goal MEMBER m_goal NOTIFY inputChanged)
    Q_PROPERTY(double width MEMBER m_width NOTIFY inputChanged)
    Q_PROPERTY(double height MEMBER m_height NOTIFY inputChanged)
    // Bars as "x", "y", "width" and "height".
    Q_PROPERTY(QVariantList bars READ bars NOTIFY changed)
    Q_PROPERTY(double zeroY READ zeroY NOTIFY changed)
    // The categories that carry an x label, by index, with their centres.
    Q_PROPERTY(QVariantList labels READ labels NOTIFY changed)
    Q_PROPERTY(QString linePath READ linePath NOTIFY changed)
    Q_PROPERTY(QString areaPath READ areaPath NOTIFY changed)
    Q_PROPERTY(QVariantList points READ points NOTIFY changed)
    Q_PROPERTY(double goalY READ goalY NOTIFY changed)
    Q_PROPERTY(bool hasGoalLine READ hasGoalLine NOTIFY changed)

public:
    static constexpr double barShare = 0.64;
    static constexpr int labelCount = 8;

    // A chart with axes in its canvas: the value range with its grid ticks,
    // every point's place, the baseline, which x labels have room and which
    // points get a value label.
    struct Plot {
        QRectF plot;
        double low = 0;
        double high = 1;
        QList<double> ticks;  // ascending, at most 12
        QList<double> xs;
        QList<double> ys;
        double baseline = 0;
        QSet<int> valued;  // first, last and peak, less the labelled ones
        QList<int> ticked;
        bool dense = false;  // more than 16 points
        int peak = 0;
    };

    explicit ChartLayout(QObject* parent = nullptr);

    static Plot plot(const QList<double>& values, const QSet<int>& labelled, const QList<double>& xValues, bool bar,
                     double width, double height, double scale, double leftInset, double xLabelWidth);

    // A domain rounded out to steps of 1, 2, 2.5 or 5 × 10ⁿ; [0, 1] for
    // nothing to show.
    static std::pair<double, double> niceDomain(double lo, double hi);
    // The line chart's domains: x from −0.25 to max(n − 1, 1) + 0.25, y the
    // values padded by 12 % (at least 1 % of the top, and 0.0001).
    static std::pair<double, double> lineXDomain(qsizetype count);
    static std::pair<double, double> lineYDomain(const QList<double>& values);
    // Every ⌈n / 8⌉-th category carries a label.
    static QList<int> labelIndexes(qsizetype count);
    // A smooth curve through the points (centripetal Catmull-Rom), as SVG.
    static QString curvePath(const QList<QPointF>& points);

    QVariantList bars() const { return m_bars; }
    double zeroY() const { return m_zeroY; }
    QVariantList labels() const { return m_labels; }
    QString linePath() const { return m_linePath; }
    QString areaPath() const { return m_areaPath; }
    QVariantList points() const { return m_points; }
    double goalY() const { return m_goalY; }
    bool hasGoalLine() const { return m_hasGoalLine; }

Q_SIGNALS:
    void inputChanged();
    void changed();

private:
    void relayout();
    QList<double> numbers() const;

    QString m_kind = QStringLiteral("bar");
    QVariantList m_values;
    QVariant m_goal;
    double m_width = 0;
    double m_height = 0;
    QVariantList m_bars;
    double m_zeroY = 0;
    QVariantList m_labels;
    QString m_linePath;
    QString m_areaPath;
    QVariantList m_points;
    double m_goalY = 0;
    bool m_hasGoalLine = false;
};

} // namespace vimsel
