#pragma once

#include "store/Connector.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <variant>

namespace vimsel {

// Where a Talk turn gets its answer: the account's Talk service, or the
// on-device language model when offline or signed out. Main thread.
class TalkAI {
public:
    struct Entry {
        QString role; // "user" or "assistant"
        QString text;
        bool operator==(const Entry&) const = default;
    };

    // One Talk reply request.
    struct Turn {
        // "talk.voice", "talk.typed", "talk.sketch", "write", "guide", …
        QString profile;
        // The turn's assembled context; may be empty.
        QString profileBlock;
        // Earlier exchanges, oldest first.
        QList<Entry> history;
        // What the user asked, with its context.
        QString text;
        // The JPEG sent with the turn (the screenshot or a composed picture).
        QByteArray imageJPEG;
        // The caller's own label; never sent.
        QString kind;
    };

    // Why a reply failed, with the sentence to show.
    struct Failure {
        enum class Kind {
            unavailable, // nobody signed in and no on-device model
            signedOut,
            server,      // a server status, a cut-off or failed stream
            network,     // no connection, a time-out of the request
            offline,     // the on-device answer failed
            other,
        };
        Kind kind = Kind::other;
        int status = 0; // of a server failure
        QString message;
        bool operator==(const Failure&) const = default;
    };

    // The whole reply text, or why there is none.
    using Result = std::variant<QString, Failure>;

    virtual ~TalkAI() = default;

    // Streams one answer: `onSearch` when the service searches the web,
    // `onText` with every piece as it arrives. Pieces delivered before a
    // failure stay delivered.
    virtual QCoro::Task<Result> reply(Turn turn, QList<Connector> connectors, bool deeper, bool fast,
                                      std::function<void()> onSearch,
                                      std::function<void(const QString&)> onText) = 0;
    // Prepares the offline answer session when offline and the model is there.
    virtual void prewarmOffline() = 0;
};

} // namespace vimsel
