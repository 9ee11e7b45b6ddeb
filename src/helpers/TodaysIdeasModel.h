#pragma once

#include "helpers/api/DaySuggestion.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vimsel {

namespace platform {
class LocaleDateFormat;
}

// The "Today's ideas" card: the day suggestions on offer, each started
// ("Do it") or put away for today ("Not now"), and a look for new ones
// at once. Shown while background jobs can run.
class TodaysIdeasModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Helpers page")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool looking READ looking NOTIFY changed)
    Q_PROPERTY(QString nextLookText READ nextLookText NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    static inline const QString failureText = QStringLiteral("Couldn't start just now. Try again in a moment.");

    struct Inputs {
        std::function<QList<DaySuggestion>()> current;
        // True when the suggestion's job started.
        std::function<bool(const DaySuggestion&)> accept;
        std::function<void(const DaySuggestion&)> decline;
        std::function<QCoro::Task<QList<DaySuggestion>>()> sweep;
        // Offers what a look found on a card under the notch.
        std::function<void(const QList<DaySuggestion>&)> offer;
        std::function<bool()> agentFound;
        std::function<bool()> checksOn;
        std::function<QString()> cadence;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        platform::LocaleDateFormat* dates = nullptr;
    };

    explicit TodaysIdeasModel(Inputs inputs, QObject* parent = nullptr);

    bool shown() const { return m_in.agentFound && m_in.agentFound(); }
    bool looking() const { return m_looking; }
    QString nextLookText() const;
    QVariantList rows() const;

    // The next check's hour today, or the first one tomorrow; none while
    // checks are off.
    static std::optional<QDateTime> nextIdeasLookTime(const QString& cadence, bool enabled, const QDateTime& now);

    Q_INVOKABLE void findNow();
    Q_INVOKABLE void start(const QString& id);
    Q_INVOKABLE void notNow(const QString& id);
    // The suggestions on offer changed.
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> look(QPointer<TodaysIdeasModel> self);
    std::optional<DaySuggestion> suggestion(const QString& id) const;

    Inputs m_in;
    bool m_looking = false;
    QHash<QUuid, QString> m_failed;
};

} // namespace vimsel
