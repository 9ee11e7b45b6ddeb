#pragma once

#include "kit/InlineMarkdownReader.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// One page text through the inline Markdown reader, with safe links only,
// as styled text for a Text item; a long text is read off the main thread
// and shows its words plain until then.
class PageInlineText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString styled READ styled NOTIFY styledChanged)
    Q_PROPERTY(bool reading READ reading NOTIFY styledChanged)

public:
    explicit PageInlineText(QObject* parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString& source);
    QString styled() const { return m_styled; }
    bool reading() const { return m_reader.isReading(); }

Q_SIGNALS:
    void sourceChanged();
    void styledChanged();

private:
    QString m_source;
    QString m_styled;
    InlineMarkdownReader m_reader;
};

} // namespace vimsel
