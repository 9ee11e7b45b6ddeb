#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The one bridge between a stored text and the editor that shows it (a
// TextEdit or a TextInput, or a control made of one). The guard gives the
// editor its text and reports through `edited` only what the user changed,
// merged into the stored text: a TextEdit hands back its own rendition of
// what it was given (toPlainText() turns U+00A0 into a space and U+2028,
// U+2029, "\r\n" and "\r" into line breaks), so the stored text stays as
// stored until the user edits, and an edit changes only what was edited
// (the span between the common start and end of what the editor was given
// back and what it holds now).
//
// It also keeps what would make the text long (LongText) out of the
// editor, which would lay it out whole: a paste (the keys, the middle
// button's selection), a drop or an input method's text. Such an edit is
// merged into the stored text the same way and reported whole through
// `edited` without reaching the editor; any other goes to the editor as
// usual. The editor must not bind its own text: the guard sets it.
class EditorGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* editor READ editor WRITE setEditor NOTIFY editorChanged)
    // The stored text, never a long one (a view shows that otherwise).
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // While false the editor holds nothing (a view shows the text in its
    // place), so that the text is laid out once.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

public:
    using QObject::QObject;

    QQuickItem* editor() const { return m_editor; }
    void setEditor(QQuickItem* editor);
    QString text() const { return m_stored; }
    void setText(const QString& text);
    bool isActive() const { return m_active; }
    void setActive(bool active);

    // `stored` with the change that turned `shown` (the editor's rendition
    // of it) into `now`; `now` itself when `shown` is no rendition of
    // `stored`.
    static QString merged(const QString& stored, const QString& shown, const QString& now);
    // The stored text with `inserted` in place of the editor's selection,
    // or at `position` when it is 0 or more.
    QString withInserted(const QString& inserted, int position = -1) const;

Q_SIGNALS:
    void editorChanged();
    void textChanged();
    void activeChanged();
    // The stored text as the user's edit left it.
    void edited(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void editorTextChanged();

private:
    void give();
    QString editorText() const;
    // Whether `inserted` would make the text long; then reported whole.
    bool keepsOut(const QString& inserted, int position = -1);
    int positionAt(const QPointF& point) const;

    QPointer<QQuickItem> m_editor;
    QMetaObject::Connection m_watch;
    QString m_stored;
    // What the editor holds by the guard's last doing: its rendition of
    // the stored text, or the user's last edit.
    QString m_shown;
    bool m_active = true;
    bool m_giving = false;
    // The text goes to a new editor from the event loop.
    bool m_givePending = false;
};

} // namespace vimsel
