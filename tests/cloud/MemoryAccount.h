#pragma once

#include "AccountPeer.h"

#include "cloud/CloudMemory.h"

#include <QJsonObject>

namespace vimsel::test {

// The account's memory behind a loopback peer: GET gives it, PUT stores a
// new version when its base is the current one and answers 409 with the
// current memory otherwise.
struct MemoryAccount {
    CloudMemory memory; // version 0: the account holds none
    int failWith = 0;   // when set, every memory request answers this status
    bool alwaysConflict = false;
    int delayMs = 0;

    static QJsonObject object(const CloudMemory& m)
    {
        return QJsonObject{{"version", m.version}, {"profile", m.profile}, {"project", m.project}, {"thread", m.thread}};
    }

    // For a peer's handler: no reply for other paths.
    std::optional<AccountPeer::Reply> handle(const AccountPeer::Request& request)
    {
        if (request.path != QLatin1String("/v1/memory"))
            return std::nullopt;
        AccountPeer::Reply reply = answer(request);
        reply.delayMs = delayMs;
        return reply;
    }

    AccountPeer::Reply answer(const AccountPeer::Request& request)
    {
        using Reply = AccountPeer::Reply;
        if (failWith)
            return Reply::json(failWith, QJsonObject{{"error", "memory store down"}});
        if (request.method == "GET")
            return Reply::json(200, object(memory));
        const QJsonObject body = request.json();
        if (alwaysConflict || body.value("base_version").toInteger(-1) != memory.version)
            return Reply::json(409, QJsonObject{{"memory", object(memory)}});
        memory = CloudMemory{memory.version + 1, body.value("profile").toString(), body.value("project").toString(),
                             body.value("thread").toString()};
        return Reply::json(200, QJsonObject{{"version", memory.version}});
    }
};

} // namespace vimsel::test
