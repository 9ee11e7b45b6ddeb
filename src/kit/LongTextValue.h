#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// A text as a view shows it: whole while it lays out fast, else (LongText)
// its start and its pieces, with a line that says how large it is. Read
// once when the text is set, not at every binding that reads it.
class LongTextValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool isLong READ isLong NOTIFY changed)
    Q_PROPERTY(QString shown READ shown NOTIFY changed)
    Q_PROPERTY(QString editable READ editable NOTIFY changed)
    Q_PROPERTY(QStringList pieces READ pieces NOTIFY changed)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY changed)

public:
    using QObject::QObject;

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool isLong() const { return m_long; }
    // The text, or its start marked as cut.
    QString shown() const { return m_shown; }
    // What an editor may hold: the text, or nothing while it is long.
    QString editable() const { return m_long ? QString() : m_text; }
    // Empty while the text is short.
    QStringList pieces() const { return m_pieces; }
    // "This text is too long to edit here (10.5 MB)."; empty while short.
    QString sizeLine() const { return m_sizeLine; }

Q_SIGNALS:
    void changed();

private:
    QString m_text;
    bool m_long = false;
    QString m_shown;
    QStringList m_pieces;
    QString m_sizeLine;
};

} // namespace vimsel
