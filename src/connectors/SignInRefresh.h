#pragma once

#include "platform/Clock.h"
#include "store/Connector.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>

namespace vimsel {

// Brings the OAuth sign-ins of the connectors a Talk turn, an agent run or
// a routine is about to use up to date: at most one pass a minute for the
// whole process, and never holding the caller up for more than 5 s. Never
// fails; the caller goes on with whatever tokens are stored. Main thread.
class SignInRefresh : public QObject {
    Q_OBJECT

public:
    static constexpr double minimumSeconds = 60;
    static constexpr double cutSeconds = 5;

    struct Services {
        platform::Clock* clock = nullptr;
        // Whether the keychain holds the item; called off the main thread.
        std::function<bool(const QString& item)> hasItem;
        // The key's current token, renewed when it is about to run out; a
        // stop ends this caller's wait.
        std::function<QCoro::Task<std::optional<QString>>(QString key, std::stop_token stop)> accessToken;
    };

    explicit SignInRefresh(Services services, QObject* parent = nullptr);

    QCoro::Task<> refreshSignIns(QList<Connector> connectors);

private:
    // Whether a pass may start now; restamps when it may.
    bool due();

    Services m_services;
    std::optional<double> m_stamp;
};

} // namespace vimsel
