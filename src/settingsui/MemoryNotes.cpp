#include "settingsui/MemoryNotes.h"

#include "store/Memory.h"

namespace vimsel {

MemoryNotes::MemoryNotes(Memory& memory, QObject* parent)
    : QObject(parent)
    , m_memory(&memory)
{
    m_profile = memory.readProfile();
    m_project = memory.readProject();
    connect(&memory, &Memory::notesWritten, this, [this] {
        // Our own write already holds the text.
        if (!m_writing)
            reload();
    });
}

void MemoryNotes::reload()
{
    if (!m_memory)
        return;
    const QString profile = m_memory->readProfile();
    const QString project = m_memory->readProject();
    if (profile == m_profile && project == m_project)
        return;
    m_profile = profile;
    m_project = project;
    Q_EMIT changed();
}

void MemoryNotes::editProfile(const QString& text)
{
    if (!m_memory || text == m_profile)
        return;
    m_profile = text;
    m_writing = true;
    m_profileFailed = !m_memory->writeProfile(text);
    m_writing = false;
    Q_EMIT changed();
}

void MemoryNotes::editProject(const QString& text)
{
    if (!m_memory || text == m_project)
        return;
    m_project = text;
    m_writing = true;
    m_projectFailed = !m_memory->writeProject(text);
    m_writing = false;
    Q_EMIT changed();
}

void MemoryNotes::setConfirmForget(bool shown)
{
    if (shown == m_confirmForget)
        return;
    m_confirmForget = shown;
    Q_EMIT changed();
}

void MemoryNotes::forget()
{
    setConfirmForget(false);
    if (m_memory)
        m_memory->clearConversation();
}

} // namespace vimsel
