#include "kit/EditorGuard.h"

#include "kit/LongText.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <optional>

namespace vimsel {

namespace {

// Whether an editor shows the stored unit `stored` as `shown`.
bool showsAs(QChar stored, QChar shown)
{
    if (stored == shown)
        return true;
    if (shown == u' ')
        return stored == QChar::Nbsp;
    if (shown == u'\n')
        return stored == u'\r' || stored == QChar::LineSeparator || stored == QChar::ParagraphSeparator
            || stored == QChar(0xFDD0) || stored == QChar(0xFDD1);
    return false;
}

// How many units at the start of `stored` the first `count` units of
// `shown` stand for; none when they are no rendition of them.
std::optional<qsizetype> storedHead(QStringView stored, QStringView shown, qsizetype count)
{
    qsizetype at = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (shown[i] == u'\n' && at + 1 < stored.size() && stored[at] == u'\r' && stored[at + 1] == u'\n') {
            at += 2;
            continue;
        }
        if (at >= stored.size() || !showsAs(stored[at], shown[i]))
            return std::nullopt;
        ++at;
    }
    return at;
}

// As storedHead(), for the last `count` units.
std::optional<qsizetype> storedTail(QStringView stored, QStringView shown, qsizetype count)
{
    qsizetype at = stored.size();
    for (qsizetype i = shown.size(); i > shown.size() - count; --i) {
        if (shown[i - 1] == u'\n' && at >= 2 && stored[at - 1] == u'\n' && stored[at - 2] == u'\r') {
            at -= 2;
            continue;
        }
        if (at < 1 || !showsAs(stored[at - 1], shown[i - 1]))
            return std::nullopt;
        --at;
    }
    return stored.size() - at;
}

// `stored` with what `shown` holds from `from` to `to` replaced by
// `replacement`; none when `shown` is no rendition of `stored` there.
std::optional<QString> replaced(const QString& stored, const QString& shown, qsizetype from, qsizetype to,
                                QStringView replacement)
{
    const std::optional<qsizetype> head = storedHead(stored, shown, from);
    const std::optional<qsizetype> tail = storedTail(stored, shown, shown.size() - to);
    if (!head || !tail || *head + *tail > stored.size())
        return std::nullopt;
    QString out;
    out.reserve(*head + replacement.size() + *tail);
    out.append(QStringView(stored).first(*head));
    out.append(replacement);
    out.append(QStringView(stored).last(*tail));
    return out;
}

} // namespace

void EditorGuard::setEditor(QQuickItem* editor)
{
    if (editor == m_editor)
        return;
    if (m_editor) {
        m_editor->removeEventFilter(this);
        disconnect(m_watch);
    }
    m_editor = editor;
    if (m_editor) {
        m_editor->installEventFilter(this);
        const QMetaObject* type = m_editor->metaObject();
        const int changed = type->indexOfSignal("textChanged()");
        if (changed >= 0)
            m_watch = connect(m_editor, type->method(changed), this,
                              metaObject()->method(metaObject()->indexOfSlot("editorTextChanged()")));
        // An editor still being made keeps a text given now as given and
        // hands back its rendition only once made: the text goes to it from
        // the event loop, when it is.
        if (!m_givePending) {
            m_givePending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_givePending = false;
                    give();
                },
                Qt::QueuedConnection);
        }
    }
    Q_EMIT editorChanged();
}

void EditorGuard::setText(const QString& text)
{
    if (text == m_stored)
        return;
    m_stored = text;
    Q_EMIT textChanged();
    if (!m_givePending)
        give();
}

void EditorGuard::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    if (!m_givePending)
        give();
}

QString EditorGuard::editorText() const
{
    return m_editor ? m_editor->property("text").toString() : QString();
}

void EditorGuard::give()
{
    if (!m_editor)
        return;
    const QString wanted = m_active ? m_stored : QString();
    m_giving = true;
    if (editorText() != wanted)
        m_editor->setProperty("text", wanted);
    m_giving = false;
    m_shown = editorText();
}

void EditorGuard::editorTextChanged()
{
    if (m_giving || m_givePending || !m_editor)
        return;
    const QString now = editorText();
    if (now == m_shown)
        return;
    // No edit reaches the stored text while the editor stands in for
    // nothing.
    if (!m_active) {
        give();
        return;
    }
    const QString edit = merged(m_stored, m_shown, now);
    m_shown = now;
    if (edit == m_stored)
        return;
    m_stored = edit;
    Q_EMIT textChanged();
    Q_EMIT edited(edit);
}

QString EditorGuard::merged(const QString& stored, const QString& shown, const QString& now)
{
    if (now == shown)
        return stored;
    const qsizetype most = std::min(shown.size(), now.size());
    qsizetype start = 0;
    while (start < most && shown[start] == now[start])
        ++start;
    qsizetype end = 0;
    while (end < most - start && shown[shown.size() - 1 - end] == now[now.size() - 1 - end])
        ++end;
    return replaced(stored, shown, start, shown.size() - end, QStringView(now).sliced(start, now.size() - end - start))
        .value_or(now);
}

QString EditorGuard::withInserted(const QString& inserted, int position) const
{
    if (!m_editor)
        return m_stored;
    const QString shown = editorText();
    qsizetype from = m_editor->property("selectionStart").toInt();
    qsizetype to = m_editor->property("selectionEnd").toInt();
    if (position >= 0)
        from = to = position;
    from = std::clamp<qsizetype>(from, 0, shown.size());
    to = std::clamp<qsizetype>(to, from, shown.size());
    const QString base = shown == m_shown ? m_stored : merged(m_stored, m_shown, shown);
    return replaced(base, shown, from, to, inserted).value_or(shown.left(from) + inserted + shown.mid(to));
}

bool EditorGuard::keepsOut(const QString& inserted, int position)
{
    if (!m_editor || inserted.isEmpty() || m_editor->property("readOnly").toBool())
        return false;
    // The inserted text alone is long, or with the text it joins.
    const QString joined = withInserted(inserted, position);
    if (!LongText::isLong(inserted) && !LongText::isLong(joined))
        return false;
    m_stored = joined;
    Q_EMIT textChanged();
    Q_EMIT edited(joined);
    return true;
}

int EditorGuard::positionAt(const QPointF& point) const
{
    int position = -1;
    // A TextEdit finds the place under the pointer; a TextInput pastes at
    // its cursor.
    if (!QMetaObject::invokeMethod(m_editor, "positionAt", Q_RETURN_ARG(int, position), Q_ARG(qreal, point.x()),
                                   Q_ARG(qreal, point.y())))
        return m_editor->property("cursorPosition").toInt();
    return position;
}

bool EditorGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_editor)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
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
        if (!m_editor->flags().testFlag(QQuickItem::ItemAcceptsDrops) || !drop->mimeData()
            || !keepsOut(drop->mimeData()->text(), positionAt(drop->position())))
            return false;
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
