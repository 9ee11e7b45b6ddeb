#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

class Memory;

// The Assistant page's two memory notes ("About you", "Current project")
// and forgetting the conversations. Loading only reads. An editor takes
// its file's new text whenever another writer (Talk, the account sync)
// wrote it, so a keystroke never writes over that note. A failed write
// shows under its editor until a write works. A note too long to lay out
// in an editor (LongText) is shown as its pieces, with a line saying so.
class MemoryNotes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Assistant page")
    Q_PROPERTY(QString profile READ profile NOTIFY changed)
    Q_PROPERTY(QString project READ project NOTIFY changed)
    Q_PROPERTY(QStringList profilePieces READ profilePieces NOTIFY changed)
    Q_PROPERTY(QStringList projectPieces READ projectPieces NOTIFY changed)
    Q_PROPERTY(QString profileTooLong READ profileTooLong NOTIFY changed)
    Q_PROPERTY(QString projectTooLong READ projectTooLong NOTIFY changed)
    Q_PROPERTY(bool profileFailed READ profileFailed NOTIFY changed)
    Q_PROPERTY(bool projectFailed READ projectFailed NOTIFY changed)
    Q_PROPERTY(bool confirmForget READ confirmForget WRITE setConfirmForget NOTIFY changed)

public:
    static constexpr const char* failedLine = "Couldn't save this note.";

    explicit MemoryNotes(Memory& memory, QObject* parent = nullptr);

    QString profile() const { return m_profile.text; }
    QString project() const { return m_project.text; }
    // Empty while the note fits an editor.
    QStringList profilePieces() const { return m_profile.pieces; }
    QStringList projectPieces() const { return m_project.pieces; }
    // "This note is too long to edit here (3.1 MB)."; empty while it fits.
    QString profileTooLong() const { return m_profile.tooLong; }
    QString projectTooLong() const { return m_project.tooLong; }
    bool profileFailed() const { return m_profileFailed; }
    bool projectFailed() const { return m_projectFailed; }
    bool confirmForget() const { return m_confirmForget; }
    void setConfirmForget(bool shown);

    Q_INVOKABLE void editProfile(const QString& text);
    Q_INVOKABLE void editProject(const QString& text);
    Q_INVOKABLE void forget();
    // Both notes from their files again.
    void reload();

Q_SIGNALS:
    void changed();

private:
    struct Note {
        QString text;
        QStringList pieces;
        QString tooLong;
    };
    // The note as shown: its text, and its pieces when it is long.
    Note shown(const QString& text, const QString& file) const;

    QPointer<Memory> m_memory;
    Note m_profile;
    Note m_project;
    bool m_profileFailed = false;
    bool m_projectFailed = false;
    bool m_confirmForget = false;
    bool m_writing = false;
};

} // namespace vimsel
