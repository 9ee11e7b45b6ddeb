/*
 * Holds the shown copies of two notes whose text lives in Memory. Both are read at construction,
 * an edit is written through at once, and a write by someone else leads to a reload. Each new text
 * passes through shown(), which adds the pieces and the size line when it is too long for an
 * editor.
 */
#include "settingsui/MemoryNotes.h"

#include "kit/LongText.h"
#include "store/Memory.h"

#include <QFileInfo>
#include <QLocale>

namespace vimsel {

MemoryNotes::MemoryNotes(Memory& memory, QObject* parent)
    : QObject(parent)
    , m_memory(&memory)
{
    m_profile = shown(memory.readProfile(), QString::fromLatin1(Memory::profileFile));
    m_project = shown(memory.readProject(), QString::fromLatin1(Memory::projectFile));
    connect(&memory, &Memory::notesWritten, this, [this] {
        // Our own write already holds the text.
        if (!m_writing)
            reload();
    });
}

MemoryNotes::Note MemoryNotes::shown(const QString& text, const QString& file) const
{
    Note note{text, {}, {}};
    if (!LongText::isLong(text))
        return note;
    note.pieces = LongText::pieces(text);
    // Takes the size of the file itself, or the UTF-8 length of the text once Memory is gone. In
    // SI units 3,100,000 bytes read as "3.1 MB".
    const qint64 bytes = m_memory ? QFileInfo(m_memory->filePath(file)).size() : text.toUtf8().size();
    note.tooLong = QStringLiteral("This note is too long to edit here (%1).")
                       .arg(QLocale(QLocale::English).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat));
    return note;
}

void MemoryNotes::reload()
{
    if (!m_memory)
        return;
    const QString profile = m_memory->readProfile();
    const QString project = m_memory->readProject();
    if (profile == m_profile.text && project == m_project.text)
        return;
    m_profile = shown(profile, QString::fromLatin1(Memory::profileFile));
    m_project = shown(project, QString::fromLatin1(Memory::projectFile));
    Q_EMIT changed();
}

void MemoryNotes::editProfile(const QString& text)
{
    if (!m_memory || text == m_profile.text)
        return;
    // Set just around the write, so a notesWritten emitted from inside it doesn't reload halfway
    // through the edit.
    m_writing = true;
    m_profileFailed = !m_memory->writeProfile(text);
    m_writing = false;
    // Takes the typed text even when the write failed, so the editor keeps it while the failure
    // line shows.
    m_profile = shown(text, QString::fromLatin1(Memory::profileFile));
    Q_EMIT changed();
}

void MemoryNotes::editProject(const QString& text)
{
    if (!m_memory || text == m_project.text)
        return;
    m_writing = true;
    m_projectFailed = !m_memory->writeProject(text);
    m_writing = false;
    m_project = shown(text, QString::fromLatin1(Memory::projectFile));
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
