#pragma once

#include "boards/BoardEnvironment.h"
#include "boards/WrittenTextLook.h"

#include <QVariantList>

namespace vimsel {

// A list: numbered rows, or rows with check marks, each writing itself in
// 0.45 s after the one before.
class ListItemLook : public ItemLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board item")
    Q_PROPERTY(bool checks READ checks CONSTANT)
    // Each row: y, number (its text), text (a WrittenTextLook).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(double textX READ textX CONSTANT)

public:
    ListItemLook(BoardMotion& motion, const BoardMetrics& metrics, const BoardEnvironment& environment,
                 const Board::List& list, double width, QObject* parent = nullptr);

    double implicitHeight() const override { return m_height; }
    bool checks() const { return m_checks; }
    QVariantList rows() const;
    double textX() const { return 36 * scale(); }
    const QList<WrittenTextLook*>& writers() const { return m_writers; }
    bool update(const Board::Item& item) override;

    static constexpr double rowStagger = 0.45;

protected:
    void onBegin() override;

private:
    WrittenTextLook* makeRow(int index, const QString& text);
    void relayout();

    BoardEnvironment m_environment;
    bool m_checks;
    QList<WrittenTextLook*> m_writers;
    QList<double> m_ys;
    double m_height = 0;
};

} // namespace vimsel
