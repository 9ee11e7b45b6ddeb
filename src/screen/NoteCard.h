#pragma once

#include "kit/overlay/DrawnOutline.h"

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QStringList>

#include <optional>

namespace vimsel {

// A small paper card with a "NOTE" caption, a headline and an optional
// body, written in later character by character with a pen caret.
class NoteCard final : public QQuickPaintedItem, public DrawnOutline {
    Q_OBJECT

public:
    NoteCard(const QString& label, double slant, QQuickItem* parent);

    const QString& headline() const { return m_headline; }
    const std::optional<QString>& body() const { return m_body; }
    double headlineSize() const { return m_headlineSize; }
    // Characters written so far over headline then body.
    int written() const { return m_written; }
    int length() const { return int(m_characters.size()); }
    const QString& character(int index) const { return m_characters[index]; }
    void setWritten(int count, bool caret, const QColor& pen);

    void paint(QPainter* painter) override;
    // The paper, without its shadow.
    QPainterPath drawnOutline() const override;

    static constexpr double cardWidth = 228;

private:
    QString m_headline;
    std::optional<QString> m_body;
    double m_headlineSize;
    QFont m_headlineFont;
    QFont m_bodyFont;
    double m_headlineHeight = 0;
    double m_bodyHeight = 0;
    QStringList m_characters;
    int m_headlineLength = 0;
    int m_written = 0;
    bool m_caret = false;
    QColor m_pen;
};

} // namespace vimsel
