#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <memory>

class QLocalSocket;

namespace vimsel {

// Keeps one running instance per user. The first launch listens on a local
// socket in the user's runtime folder; a later launch hands its link (or a
// plain reopen) to it and exits. Only peers of the same user are heard.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype maxMessageBytes = 8192;

    // The socket in $XDG_RUNTIME_DIR/vimsel (else a private folder in the
    // data folder).
    static QString defaultSocketPath();

    explicit InstanceChannel(QString socketPath, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Unanswered: an instance listens but did not take the message; this
    // launch must not take its place.
    enum class Role { Primary, Forwarded, Unanswered, Failed };
    // Becomes the listening instance, or, when one runs, forwards `links`
    // (none: a reopen) to it. The election is serialised by a lock file.
    Role claim(const QStringList& links);

    const QString& socketPath() const { return m_path; }

Q_SIGNALS:
    void linkReceived(const QString& link);
    void reopenRequested();

private:
    enum class Delivery { NoInstance, Delivered, Unanswered };
    Delivery forward(const QStringList& links);
    bool listen();
    void accept();
    void read(QLocalSocket* socket);

    QString m_path;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace vimsel
