#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The rows the notes view draws from notes Markdown: eyebrows, texts,
// bullets and tasks, at most 120 blocks. In catch-up mode a section for
// the user ("For you…") is drawn as "Asked of you". Colours are the
// palette's names ("ink", "inkSecondary", "inkTertiary", "accentText").
// Nothing is laid out whole that lays out slowly: a block longer than a
// piece of LongText goes on in texts of a piece each, and notes too long
// for rows (LongText) come as their plain pieces, laid out as they scroll
// in.
class MeetingNotesRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY changed)
    Q_PROPERTY(bool catchUp READ catchUp WRITE setCatchUp NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rowList NOTIFY changed)
    Q_PROPERTY(QStringList pieces READ pieces NOTIFY changed)

public:
    static constexpr qsizetype maxBlocks = 120;

    struct Row {
        // "eyebrow", "text", "bullet" or "task".
        QString kind;
        QString text;
        QString color;
        // Semibold words before the text: "Asked of you · 12:40", "Ann ·".
        QString lead;
        QString leadColor;
        bool done = false;
        int topPadding = 0;
        // Where a text that goes on from the block above starts: under
        // that block's text, past its bullet or box.
        int indent = 0;
        bool operator==(const Row&) const = default;
    };

    using QObject::QObject;

    // None for notes too long for rows.
    static QList<Row> rows(const QString& markdown, bool catchUp);

    QString markdown() const { return m_markdown; }
    void setMarkdown(const QString& markdown);
    bool catchUp() const { return m_catchUp; }
    void setCatchUp(bool catchUp);
    QVariantList rowList() const { return m_rows; }
    // Notes too long for rows, in pieces; empty for any other.
    QStringList pieces() const { return m_pieces; }

Q_SIGNALS:
    void changed();

private:
    // Read once a text or mode is set, not at every binding that reads it.
    void read();

    QString m_markdown;
    bool m_catchUp = false;
    QVariantList m_rows;
    QStringList m_pieces;
};

} // namespace vimsel
