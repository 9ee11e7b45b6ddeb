#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

// The "Save recordings in" row: the folder new recordings go to, a chosen
// folder or the default, and the move of the recordings already there.
// The move is a task the row awaits, so the window keeps drawing; the
// buttons wait while it runs. Main thread.
class RecordingsFolderRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page that places it")
    Q_PROPERTY(QString folderText READ folderText NOTIFY changed)
    Q_PROPERTY(QUrl folderUrl READ folderUrl NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool showsDefaultLink READ showsDefaultLink NOTIFY changed)
    Q_PROPERTY(bool moving READ moving NOTIFY changed)

public:
    struct Moved {
        int moved = 0;
        int stayed = 0;
    };

    struct Inputs {
        // The folder in use now.
        std::function<QString()> folder;
        QString defaultFolder;
        QString home;
        // A meeting or its video is being recorded.
        std::function<bool()> recording;
        // Moves the recordings to a folder (none: the default) and uses it.
        std::function<QCoro::Task<Moved>(std::optional<QString> folder)> move;
        std::function<void(const QString& folder)> showFolder;
    };

    explicit RecordingsFolderRowModel(Inputs inputs, QObject* parent = nullptr);

    // The path with the home folder, when it leads the path, as "~".
    static QString homeShortened(const QString& path, const QString& home);
    static QString outcomeNote(const Moved& moved);

    QString folderText() const { return homeShortened(m_folder, m_in.home); }
    QUrl folderUrl() const { return QUrl::fromLocalFile(m_folder); }
    QString note() const;
    bool showsDefaultLink() const;
    bool moving() const { return m_moving; }

    Q_INVOKABLE void choose(const QUrl& folder);
    Q_INVOKABLE void useDefault();
    Q_INVOKABLE void showInFileManager();

Q_SIGNALS:
    void changed();

private:
    void apply(std::optional<QString> folder);
    static QCoro::Task<> runMove(QPointer<RecordingsFolderRowModel> self, Inputs inputs, std::optional<QString> folder);

    Inputs m_in;
    QString m_folder;
    QString m_note;
    bool m_moving = false;
};

} // namespace vimsel
