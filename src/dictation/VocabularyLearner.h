#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace vimsel {

class Store;

// Watches the field a dictation went into for about half a minute and
// learns the words the user corrected (a name or a term the recogniser got
// wrong) as vocabulary. Only the most recent dictation is watched. Main
// thread.
class VocabularyLearner : public QObject {
    Q_OBJECT

public:
    // The field's whole text now, or none when it cannot be read (gone, or
    // a password field).
    using ReadField = std::function<std::optional<QString>()>;
    using Pause = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    struct Correction {
        QString term;
        QString soundsLike;
        bool operator==(const Correction&) const = default;
    };

    static constexpr std::chrono::milliseconds firstRead{600};
    static constexpr std::chrono::milliseconds readInterval{2000};
    static constexpr int laterReads = 15;
    static constexpr int watchedLimit = 50'000;
    static constexpr int mostPerDictation = 3;

    // `pause` waits between reads (timers of the event loop unless given).
    explicit VocabularyLearner(Pause pause = {}, QObject* parent = nullptr);

    // Told each learned word.
    std::function<void(const QString& term)> onLearned;

    // Ends the earlier watch; with a field and learning switched on, starts
    // watching this one.
    void watch(ReadField field, const QString& inserted, Store& store);
    bool isWatching() const { return m_watching; }

    static QList<Correction> corrections(const QString& inserted, const QString& later);
    static QStringList correctionWords(const QString& text);
    static bool looksLikeTerm(const QString& word);
    static bool isCloseMatch(const QString& a, const QString& b);

private:
    QCoro::Task<> run(ReadField field, QString inserted, Store* store, quint64 generation);

    Pause m_pause;
    quint64 m_generation = 0;
    bool m_watching = false;
};

} // namespace vimsel
