#pragma once

#include "kit/InlineMarkdownReader.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// Writes notes text into a read-only TextEdit's document as styled runs
// over plain text (no rich text is parsed): an optional lead in semibold
// ("Asked of you · 12:40", a task's owner), then the inline Markdown (a
// long text read off the main thread, shown plain until then). Links live
// only for http and https carry their address as the anchor; the TextEdit
// reports them.
class InlineText : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY changed)
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY changed)
    Q_PROPERTY(QString lead READ lead WRITE setLead NOTIFY changed)
    Q_PROPERTY(QColor leadColor READ leadColor WRITE setLeadColor NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY changed)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY changed)

public:
    explicit InlineText(QObject* parent = nullptr);

    // An http or https address with a host, or none.
    static std::optional<QUrl> liveLink(const QString& address);

    QQuickTextDocument* document() const { return m_document; }
    void setDocument(QQuickTextDocument* document);
    QString markdown() const { return m_markdown; }
    void setMarkdown(const QString& markdown);
    QString lead() const { return m_lead; }
    void setLead(const QString& lead);
    QColor leadColor() const { return m_leadColor; }
    void setLeadColor(const QColor& color);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor& color);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing);

    void classBegin() override { m_ready = false; }
    // Written once every property is set.
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    template <typename T>
    void set(T& field, const T& value);
    void render();

    QPointer<QQuickTextDocument> m_document;
    QString m_markdown;
    QString m_lead;
    QColor m_leadColor;
    QColor m_color;
    QColor m_linkColor;
    qreal m_lineSpacing = 0;
    bool m_ready = true;
    InlineMarkdownReader m_reader;
};

} // namespace vimsel
