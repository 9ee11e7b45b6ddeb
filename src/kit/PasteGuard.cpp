/*
 * Watches one editor item as an event filter and takes an edit away before the item handles it
 * when the result would be long. eventFilter() draws the text and its place from each kind of
 * event, and keepsOut() judges them and emits longEdit. Returning true then ends the event's
 * delivery, so the editor's own text stays as it was. The editor is read through properties by
 * name, which serves both kinds of text item.
 */
#include "kit/PasteGuard.h"

#include "kit/LongText.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace vimsel {

void PasteGuard::setEditor(QQuickItem* editor)
{
    if (editor == m_editor)
        return;
    // The filter must leave the former editor first, or that item's events would go on arriving
    // here. m_editor is a QPointer and reads null once its item is destroyed.
    if (m_editor)
        m_editor->removeEventFilter(this);
    m_editor = editor;
    if (m_editor)
        m_editor->installEventFilter(this);
    Q_EMIT editorChanged();
}

QString PasteGuard::withInserted(const QQuickItem& editor, const QString& inserted, int position)
{
    const QString text = editor.property("text").toString();
    qsizetype from = editor.property("selectionStart").toInt();
    qsizetype to = editor.property("selectionEnd").toInt();
    // An explicit position empties the range, so the selected text is kept and the insertion goes
    // beside it.
    if (position >= 0)
        from = to = position;
    // Both ends are held within the text, with `to` never before `from`: in a text of 5
    // characters, position 9 becomes 5 and the insertion is appended.
    from = std::clamp<qsizetype>(from, 0, text.size());
    to = std::clamp<qsizetype>(to, from, text.size());
    return text.left(from) + inserted + text.mid(to);
}

bool PasteGuard::keepsOut(const QString& inserted, int position)
{
    // Empty text also covers a clipboard without text and an input method event that commits
    // nothing.
    if (!m_editor || inserted.isEmpty() || m_editor->property("readOnly").toBool())
        return false;
    // The inserted text alone is long, or with the text it joins.
    if (!LongText::isLong(inserted) && !LongText::isLong(withInserted(*m_editor, inserted, position)))
        return false;
    Q_EMIT longEdit(withInserted(*m_editor, inserted, position));
    return true;
}

int PasteGuard::positionAt(const QPointF& point) const
{
    int position = -1;
    // A TextEdit finds the place under the pointer; a TextInput pastes at
    // its cursor.
    if (!QMetaObject::invokeMethod(m_editor, "positionAt", Q_RETURN_ARG(int, position), Q_ARG(qreal, point.x()),
                                   Q_ARG(qreal, point.y())))
        return m_editor->property("cursorPosition").toInt();
    return position;
}

bool PasteGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_editor)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // keepsOut() emits, so it comes last in each of these conditions: the signal goes out only
        // once the event is known to insert text. Without a position it replaces the selection.
        if (!key->matches(QKeySequence::Paste) || !keepsOut(QGuiApplication::clipboard()->text()))
            return false;
        key->accept();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection()
            || !keepsOut(clipboard->text(QClipboard::Selection), positionAt(mouse->position())))
            return false;
        mouse->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!m_editor->flags().testFlag(QQuickItem::ItemAcceptsDrops) || !drop->mimeData() || !keepsOut(drop->mimeData()->text(), positionAt(drop->position())))
            return false;
        // Accepting tells the drag's source that the drop was taken, although the editor never
        // sees it.
        drop->acceptProposedAction();
        return true;
    }
    case QEvent::InputMethod: {
        auto* input = static_cast<QInputMethodEvent*>(event);
        if (!keepsOut(input->commitString()))
            return false;
        input->accept();
        return true;
    }
    default: return false;
    }
}

} // namespace vimsel
