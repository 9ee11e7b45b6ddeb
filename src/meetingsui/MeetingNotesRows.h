#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The rows the notes view draws from notes Markdown: eyebrows, texts,
// bullets and tasks, at most 120 blocks. In catch-up mode a section for
// the user ("For you…") is drawn as "Asked of you". Colours are the
// palette's names ("ink", "inkSecondary", "inkTertiary", "accentText").
class MeetingNotesRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY changed)
    Q_PROPERTY(bool catchUp READ catchUp WRITE setCatchUp NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rowList NOTIFY changed)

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
        bool operator==(const Row&) const = default;
    };

    using QObject::QObject;

    static QList<Row> rows(const QString& markdown, bool catchUp);

    QString markdown() const { return m_markdown; }
    void setMarkdown(const QString& markdown);
    bool catchUp() const { return m_catchUp; }
    void setCatchUp(bool catchUp);
    QVariantList rowList() const;

Q_SIGNALS:
    void changed();

private:
    QString m_markdown;
    bool m_catchUp = false;
};

} // namespace vimsel
