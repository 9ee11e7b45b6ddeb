#pragma once

#include "boards/ItemLook.h"
#include "voice/WritingText.h"

#include <QColor>
#include <QFont>


namespace vimsel {

// A text that writes itself in with a pen once it shows; a new text strikes
// the words that changed and writes the new ones. Its height is that of the
// whole text, so the board does not grow while it writes.
class WrittenTextLook : public ItemLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its board item")
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    struct Style {
        QFont font;
        QColor color;
        double lineSpacing = 0;
        double delay = 0;
        double speed = 60;
        bool followsVoice = false;
    };

    WrittenTextLook(BoardMotion& motion, const BoardMetrics& metrics, const WritingText::Dependencies& writing,
                    QString text, Style style, double width, QObject* parent = nullptr);

    double implicitHeight() const override { return m_height; }
    const QString& text() const { return m_text; }
    const Style& style() const { return m_style; }
    // The text now, with the pen where it writes.
    QList<WritingText::Run> runs() const;
    void paint(QPainter& painter) const override;
    // Writes the new text over the old once shown.
    void setText(const QString& text);
    bool update(const Board::Item& item) override;

protected:
    void onBegin() override;

private:
    QString m_text;
    Style m_style;
    double m_height = 0;
    WritingText m_writer;
};

} // namespace vimsel
