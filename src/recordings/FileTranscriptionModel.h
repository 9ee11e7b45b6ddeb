#pragma once

#include "cloud/CleanupContext.h"
#include "speech/CancelToken.h"
#include "store/TranscriptSegment.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

class Cleaner;
class CloudService;
class FileTranscriber;
class Store;

namespace platform {
class MediaFiles;
} // namespace platform

// The "Transcribe a file" window's state: one audio or video file turned
// into an editable transcript, on this computer or through the account's
// cloud, then copied, saved as text or subtitles, or cleaned up with one
// step of Undo. A generation counter drops the results of a cancelled or
// superseded run. Main thread; the file work runs on pool threads.
class FileTranscriptionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the file transcription window")
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
    Q_PROPERTY(QString fileInfo READ fileInfo NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool engineChoice READ engineChoice WRITE setEngineChoice NOTIFY changed)
    Q_PROPERTY(bool dropTargeted READ dropTargeted NOTIFY changed)
    Q_PROPERTY(QString dropText READ dropText NOTIFY changed)
    Q_PROPERTY(QString tooBigText READ tooBigText NOTIFY changed)
    Q_PROPERTY(QString cleanedText READ cleanedText NOTIFY changed)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    Q_PROPERTY(bool hasSegments READ hasSegments NOTIFY changed)
    Q_PROPERTY(QString face READ face NOTIFY changed)

public:
    // The open and save panels and the clipboard, injected so tests choose.
    struct Choosers {
        // One audio or video file; none when the user cancels.
        std::function<std::optional<QString>()> openMedia;
        // Where to save a file suggested as `name`, of the type `filter`
        // (e.g. "Text (*.txt)"); none when the user cancels.
        std::function<std::optional<QString>(const QString& name, const QString& filter)> saveAs;
        std::function<void(const QString&)> copy;
    };

    struct Services {
        FileTranscriber& transcriber;
        platform::MediaFiles& media;
        CloudService& cloud;
        Store& store;
        // The dictation's clean-up engines; none before dictation is made.
        std::function<Cleaner*()> cleaner;
        Choosers choosers;
    };

    explicit FileTranscriptionModel(Services services, QObject* parent = nullptr);
    ~FileTranscriptionModel() override;

    // "3:12 · 4 MB · audio": the duration when above 0, the size when above
    // 0 (under a megabyte in kB: "3 kB"), the kind always.
    static QString detailsLine(double duration, qint64 size, const QString& kind);
    // "video" for a movie extension, else "audio".
    static QString kindOf(const QString& path);
    // The file name without its extension; "transcript" when that is empty.
    static QString exportBaseName(const QString& fileName);

    QString fileName() const { return m_fileName; }
    QString fileInfo() const { return m_fileInfo; }
    QString text() const { return m_text; }
    void setText(const QString& text);
    QString status() const { return m_status; }
    bool done() const { return m_done; }
    bool busy() const { return m_busy; }
    // The cloud only while signed in, read afresh each time.
    bool cloudReady() const;
    bool engineChoice() const { return m_useCloud && cloudReady(); }
    void setEngineChoice(bool cloud);
    bool dropTargeted() const { return m_dropTargeted; }
    // "Drop to transcribe " + the hovering file's name, or "… it".
    QString dropText() const;
    QString tooBigText() const;
    QString cleanedText() const;
    bool canUndo() const { return m_beforeCleanup.has_value(); }
    bool hasSegments() const { return !m_segments.isEmpty(); }
    const QList<TranscriptSegment>& segments() const { return m_segments; }
    // What the status area shows: "busy", "tooBig", "cleaned", "done",
    // "warning" or "".
    QString face() const;

    // Begins a run; the previous one is cancelled and its results dropped.
    // A file the user picked or dropped may be a link: the file it reaches
    // is read (and checked regular where it is opened).
    Q_INVOKABLE void start(const QString& picked);
    // A dropped file starts a run unless one is going.
    Q_INVOKABLE void startIfIdle(const QString& path);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void chooseFile();
    Q_INVOKABLE void retryOnThisComputer();
    Q_INVOKABLE void copyTranscript();
    Q_INVOKABLE void saveText();
    Q_INVOKABLE void saveSubtitles();
    Q_INVOKABLE void cleanUp();
    Q_INVOKABLE void undoCleanup();

    // A drag over the drop zone: its file URLs.
    Q_INVOKABLE void dragEntered(const QList<QUrl>& urls);
    Q_INVOKABLE void dragExited();
    // The first local file of a drop; false when there is none.
    Q_INVOKABLE bool dropped(const QList<QUrl>& urls);

Q_SIGNALS:
    void changed();
    void textChanged();

private:
    // What a run needs, read when it starts.
    struct Run {
        QString path;
        // What the user picked, which messages name: a link to `path`.
        QString picked;
        int generation = 0;
        bool cloud = false;
        QString localeID;
        QString language;
        QString prompt;
        QString earlierText;
        QList<TranscriptSegment> earlierSegments;
    };

    QCoro::Task<> loadDetails(QString path, QString picked, int generation);
    QCoro::Task<> run(Run job, CancelToken cancel);
    QCoro::Task<QString> transcribeInCloud(QString path, QString picked, QString language, QString prompt,
                                           CancelToken cancel);
    QCoro::Task<> runCleanup(Cleaner& cleaner, QString text, CleanupContext context, int generation);
    void save(const QString& content, const QString& filter, const QString& name);

    Services m_services;
    QString m_fileName;
    QString m_fileInfo;
    QList<TranscriptSegment> m_segments;
    QString m_text;
    QString m_status;
    bool m_done = false;
    bool m_busy = false;
    bool m_useCloud = false;
    bool m_dropTargeted = false;
    std::optional<QString> m_droppingName;
    std::optional<qint64> m_tooBig;
    std::optional<QString> m_lastFile;
    std::optional<QString> m_cleanedWith;
    std::optional<QString> m_beforeCleanup;
    int m_generation = 0;
    std::optional<CancelToken> m_work;
    QElapsedTimer m_started;
};

} // namespace vimsel
