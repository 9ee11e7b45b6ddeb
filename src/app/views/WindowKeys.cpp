#include "app/views/WindowKeys.h"

#include "store/DiagnosticLog.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QWindow>

#include <algorithm>

namespace vimsel {

namespace {

// A menu or sheet of the window's QML is open: Escape is theirs.
bool popupOpen(const QWindow& window)
{
    const QList<QObject*> objects = window.findChildren<QObject*>();
    return std::any_of(objects.cbegin(), objects.cend(), [](const QObject* object) {
        return object->inherits("QQuickPopup") && object->property("opened").toBool();
    });
}

} // namespace

WindowKeys::WindowKeys(QWindow& window, Actions actions, Escape escape)
    : QObject(&window)
    , m_window(window)
    , m_actions(std::move(actions))
    , m_escape(escape)
{
    window.installEventFilter(this);
}

void WindowKeys::install(QWindow& window, const Actions& actions, Escape escape)
{
    new WindowKeys(window, actions, escape);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window || event->type() != QEvent::KeyPress)
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    const QKeyCombination keys(press->modifiers() & ~Qt::KeypadModifier, Qt::Key(press->key()));
    const auto is = [&keys](const char* text) {
        return QKeySequence(QString::fromLatin1(text), QKeySequence::PortableText)[0] == keys;
    };
    if (is("Ctrl+Q")) {
        if (hookFilled(bool(m_actions.quit), "app: window keys", "quit"))
            m_actions.quit();
        return true;
    }
    if (is("Ctrl+,")) {
        if (hookFilled(bool(m_actions.openSettings), "app: window keys", "open settings"))
            m_actions.openSettings();
        return true;
    }
    if (is("Esc") && popupOpen(m_window))
        return false;
    if (is("Ctrl+W") || (m_escape == Escape::closes && is("Esc"))) {
        m_window.close();
        return true;
    }
    return false;
}

} // namespace vimsel
