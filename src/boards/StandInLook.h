#pragma once

#include "boards/ItemLook.h"

namespace vimsel {

// Stands in for an item kind whose own view is not built yet: its kind and
// its first words on a plain card.
class StandInLook : public ItemLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board item")
    Q_PROPERTY(QString kindName READ kindName CONSTANT)
    Q_PROPERTY(QString summary READ summary CONSTANT)

public:
    StandInLook(BoardMotion& motion, const BoardMetrics& metrics, QString kindName, QString summary, double width,
                double height, QObject* parent = nullptr);

    double implicitHeight() const override { return m_height; }
    const QString& kindName() const { return m_kind; }
    const QString& summary() const { return m_summary; }

private:
    QString m_kind;
    QString m_summary;
    double m_height;
};

} // namespace vimsel
