#pragma once

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

namespace vimsel {

class FileManagerView;
class FocusedDocument;

// The documents and files a spoken question is about: the file the front
// application shows, the files named or selected in the file manager and
// the text of each, ready for the prompt. Everything but the question tests
// blocks its thread for up to seconds: call it off the main thread.
class ActiveDocument {
public:
    // A document read for a prompt.
    struct Document {
        QString name;
        QString text;
        bool truncated = false;
        bool operator==(const Document&) const = default;
    };

    enum class FileManagerAccess { unknown, asking, allowed, denied };

    // The lines of text in a picture; an empty list when it has none, none
    // when recognition failed.
    using TextRecognizer = std::function<std::optional<QStringList>(const QImage&)>;

    // Time one file-manager read may take.
    static constexpr int fileManagerTimeLimitMs = 4000;

    struct Services {
        FileManagerView* fileManager = nullptr;
        FocusedDocument* focused = nullptr;
        TextRecognizer recognizeText;
        std::chrono::milliseconds fileManagerLimit{fileManagerTimeLimitMs};
    };
    // Time the front application's document URL may take.
    static constexpr int documentURLTimeLimitMs = 200;
    // Selected items the file manager is asked for at most.
    static constexpr int maxSelectionExamined = 200;

    explicit ActiveDocument(Services services);

    const Services& services() const { return m_services; }

    static const QSet<QString>& codeExtensions();
    static const QSet<QString>& textExtensions();
    static const QSet<QString>& readableExtensions();

    // True when the question asks about a document or files.
    static bool wantsDocument(const QString& question);
    // The readable file names among `screenNames` the question mentions,
    // longest first, at most 2.
    static QStringList mentionedNames(const QString& question, const QStringList& screenNames);
    // The path of the regular file `name` inside `folder`, none when it is
    // missing, a folder, unreadable, a link or resolves outside the folder.
    static std::optional<QString> file(const QString& name, const QString& folder);
    // Up to 2 well-known files of a folder: a manifest, a read-me, an entry point.
    static QStringList keyFiles(const QString& folder);
    // Each line prefixed with its number, "%4d│ ".
    static QString numberLines(const QString& text);

    // Up to 2 documents the question is about, when the file manager is the
    // front application; `limit` characters each. A stop request (the
    // caller's deadline) skips the reads left and frees the guard at once.
    QList<Document> selectedFiles(const QString& question, const QStringList& screenNames, bool fileManagerInFront,
                                  int limit, std::stop_token stop = {});
    // The local file the focused window of application `pid` shows.
    std::optional<QString> frontDocumentPath(qint64 pid);

    // The file's text, cut to `limit` characters; none when its kind is not
    // readable, it is too large, reading fails or is stopped, or it has no text.
    std::optional<Document> readText(const QString& path, int limit, std::stop_token stop = {}) const;
    // The text recognised in a picture file.
    std::optional<QString> pictureText(const QString& path, std::stop_token stop = {}) const;

    // No permission stands between us and the file manager's window.
    FileManagerAccess fileManagerAccess() const { return FileManagerAccess::allowed; }
    // The folder the front file-manager window shows.
    std::optional<QString> fileManagerFrontFolder();
    // The selected regular files of the front file-manager window, at most
    // `limit`, in selection order.
    QStringList fileManagerSelection(int limit);

private:
    Services m_services;
    std::mutex m_guard;
    bool m_busy = false;
    // Which call holds the guard: a call given up on frees it, and its late
    // end leaves a newer call's guard alone.
    quint64 m_generation = 0;
};

} // namespace vimsel
