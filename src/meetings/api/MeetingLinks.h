#pragma once

#include <QObject>
#include <QUuid>

#include <optional>

namespace vimsel {

// What a "vimsel://meetings/<id>" link brings up, and which meeting the
// Meetings page should select. Main thread.
class MeetingLinks : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Focuses a stored meeting (or the meeting of a stored recording) on the
    // Meetings page, or opens a recording's watch page.
    virtual void show(const QUuid& id) = 0;

    // The meeting the Meetings page should select; none when there is
    // nothing to show.
    std::optional<QUuid> focus() const { return m_focus; }
    // The Meetings page took the focus; a later link may show it again.
    void clearFocus()
    {
        if (!m_focus)
            return;
        m_focus.reset();
        Q_EMIT focusChanged();
    }

Q_SIGNALS:
    void focusChanged();

protected:
    void setFocus(const QUuid& id)
    {
        m_focus = id;
        Q_EMIT focusChanged();
    }

private:
    std::optional<QUuid> m_focus;
};

} // namespace vimsel
