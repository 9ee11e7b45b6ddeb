#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// Keeps what would make an editor's text long (LongText) out of the editor,
// which would lay it out whole: a paste (the keys, the middle button's
// selection), a drop or an input method's text. Such an edit is given
// whole to `longEdit` instead, to be stored and shown as long text; any
// other goes to the editor as usual. `editor` is a TextEdit or a TextInput.
class PasteGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* editor READ editor WRITE setEditor NOTIFY editorChanged)

public:
    using QObject::QObject;

    QQuickItem* editor() const { return m_editor; }
    void setEditor(QQuickItem* editor);

    // The editor's text with `inserted` in place of the selection, or at
    // `position` when it is 0 or more.
    static QString withInserted(const QQuickItem& editor, const QString& inserted, int position = -1);

Q_SIGNALS:
    void editorChanged();
    void longEdit(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether `inserted` would make the text long; then given to `longEdit`.
    bool keepsOut(const QString& inserted, int position = -1);
    int positionAt(const QPointF& point) const;

    QPointer<QQuickItem> m_editor;
};

} // namespace vimsel
