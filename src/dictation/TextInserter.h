#pragma once

#include "dictation/ClipboardSnapshot.h"
#include "platform/TextFields.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QClipboard;

namespace vimsel {

namespace platform {
class ActiveWindow;
class KeyPoster;
} // namespace platform

// Puts text into the focused field of the front application through the
// clipboard and a synthetic Ctrl+V (in a terminal its family's paste keys,
// or typed where nothing pastes the clipboard), and puts the user's
// clipboard back afterwards, whether the target took the text or not;
// with the small readers the take uses around an insertion. Main thread;
// the event loop must run while a paste is under way, since the target
// fetches the text from us.
class TextInserter : public QObject {
    Q_OBJECT

public:
    struct Services {
        QClipboard* clipboard = nullptr;
        platform::KeyPoster* keys = nullptr;
        platform::ActiveWindow* front = nullptr;
        platform::TextFields* fields = nullptr;
    };

    // The clipboard is put back no sooner than this after the paste...
    static constexpr std::chrono::milliseconds restoreAfter{800};
    // ...and only once the target fetched the text, which it must do
    // within this time for the paste to count.
    static constexpr std::chrono::milliseconds fetchLimit{3000};
    // The window system may refuse us the clipboard until our event loop
    // has seen a copy another program made just before; we ask again.
    static constexpr std::chrono::milliseconds offerRetry{20};
    static constexpr int offerTries = 150;
    static constexpr std::chrono::milliseconds copyPoll{50};
    static constexpr int copyPolls = 6;

    // Told whether the target took the text.
    using Done = std::function<void(bool pasted)>;

    // The user's clipboard copied ahead of a paste, and which change of the
    // clipboard it is.
    struct Prepared {
        ClipboardSnapshot snapshot;
        quint64 clipboardChanges = 0;
    };

    explicit TextInserter(Services services, QObject* parent = nullptr);
    ~TextInserter() override;

    // Copies the clipboard for a paste that comes soon; none without a
    // clipboard to put back, or while a paste is under way (it hands its
    // own copy on to the next one).
    std::optional<Prepared> prepare(bool restoreClipboard);
    // `prepared` stands in for the copy of the clipboard when nothing was
    // copied since it was made. A paste under way takes no second one
    // beside it: the next waits until the target has taken the text (or
    // the typing is done, or the paste failed), and only then starts; the
    // clipboard the one before would have put back is put back after it.
    void insert(const QString& text, bool restoreClipboard, Done done = {},
                std::optional<Prepared> prepared = std::nullopt);
    bool isPasting() const { return bool(m_paste); }

    // Looked up off the main thread; none without a field.
    QCoro::Task<std::shared_ptr<platform::TextField>> focusedField();
    // Whether the text before the field's caret asks for a blank before a
    // dictation.
    static bool needsLeadingSpace(platform::TextField& field);
    // The text selected in the front application (`appID`), read from its
    // field, else copied; none when nothing is selected.
    QCoro::Task<std::optional<QString>> readSelectedText(QString appID);
    // What is typed where the text cannot be pasted: line breaks become
    // blanks, so that a terminal never runs what was dictated.
    static QString typedForm(const QString& text);

private:
    struct Paste;
    struct Request {
        QString text;
        bool restoreClipboard = false;
        Done done;
        std::optional<Prepared> prepared;
    };

    // Starts the next insertion asked for once none is under way, or the
    // one under way has landed.
    void startNext();
    void start(Request request);
    void offer();
    QCoro::Task<> post(quint64 paste, qint64 code, quint64 flags);
    QCoro::Task<> type(quint64 paste);
    void fetched();
    void finish(bool pasted);
    // The user's clipboard back, unless something else was copied meanwhile.
    void putBack(const Paste& paste);
    QCoro::Task<std::optional<QString>> copySelection(QString appID);

    Services m_services;
    std::unique_ptr<Paste> m_paste;
    std::deque<Request> m_waiting;
    bool m_starting = false;
    quint64 m_pastes = 0;
    QTimer m_offerTimer;
    QTimer m_restoreTimer;
    QTimer m_fetchTimer;
    quint64 m_clipboardChanges = 0;
};

} // namespace vimsel
