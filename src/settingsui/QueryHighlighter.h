#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QSyntaxHighlighter>
#include <QtQml/qqmlregistration.h>



namespace vimsel {

// Marks every occurrence of a query in a plain text edit, ignoring case,
// searching on from the end of each one (so they never overlap). The text
// itself stays plain.
class QueryHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ quickDocument WRITE setQuickDocument NOTIFY documentChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QColor color MEMBER m_color)
    Q_PROPERTY(QColor background MEMBER m_background)

public:
    struct Range {
        qsizetype start;
        qsizetype length;
        bool operator==(const Range&) const = default;
    };

    explicit QueryHighlighter(QObject* parent = nullptr);

    // The occurrences of `query` in `text`; none for an empty query.
    static QList<Range> ranges(const QString& text, const QString& query);

    QQuickTextDocument* quickDocument() const { return m_quickDocument; }
    void setQuickDocument(QQuickTextDocument* document);
    QString query() const { return m_query; }
    void setQuery(const QString& query);

Q_SIGNALS:
    void documentChanged();
    void queryChanged();

protected:
    void highlightBlock(const QString& text) override;

private:
    QPointer<QQuickTextDocument> m_quickDocument;
    QString m_query;
    QColor m_color;
    QColor m_background;
};

} // namespace vimsel
