#pragma once

#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace vimsel {

// One MCP server the user added: a remote server at an HTTPS address, or a
// local command talked to over its standard input and output. Secrets live
// in keychain items named after the id, never in the record's JSON.
struct Connector {
    static constexpr qsizetype maxNameLength = 120;
    static constexpr qsizetype maxTextLength = 4096;
    static constexpr qsizetype maxListLength = 64;
    static constexpr qsizetype maxKeyLength = 128;
    static constexpr qsizetype maxValueLength = 16384;

    QUuid id = QUuid::createUuid();
    QString name;
    // Empty for a local command.
    QString url;
    // The local command's program; none for a remote server.
    std::optional<QString> command;
    QStringList arguments;
    // Plain environment values of the local command.
    QMap<QString, QString> environment;
    // Names of environment values kept in the keychain instead.
    QStringList secretEnvironmentKeys;
    bool enabled = true;
    // A bearer token handed in by whoever made the connector; never stored.
    std::optional<QString> accountToken;

    bool isRemote() const { return !command.has_value(); }

    // Tolerant: missing keys take defaults and long values are cut; a value
    // of the wrong kind, a missing name or a bad id fails.
    static std::optional<Connector> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    bool operator==(const Connector&) const = default;

    // "connector." + the id's upper-case text.
    QString keychainKey() const;
    QString oauthItemName() const;
    QString environmentItemName(const QString& name) const;

    // `accountToken` when present (even empty), else the stored token; an
    // empty stored token counts as none.
    std::optional<QString> resolvedToken() const;
    // Every variable the connector names: its plain ones, then the secret
    // ones not among them.
    QStringList environmentNames() const;
    // `environment` with the values stored in the keychain for any of its
    // names laid over it.
    QMap<QString, QString> resolvedEnvironment() const;
    // Drops the MCP authorisation and deletes every keychain item of the
    // connector.
    void removeSecrets() const;
};

} // namespace vimsel
