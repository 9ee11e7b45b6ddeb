#include "KeyringDaemon.h"

#include "platform/ChildProcess.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <gio/gio.h>

#include <csignal>

namespace vimsel::test {

namespace {

const QString secrets = QStringLiteral("org.freedesktop.secrets");
const QString secretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");

QList<QDBusObjectPath> toPaths(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>())
        return {};
    return qdbus_cast<QList<QDBusObjectPath>>(value.value<QDBusArgument>());
}

void stop(QProcess* process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(10000)) {
        process->kill();
        process->waitForFinished(10000);
    }
}

} // namespace

KeyringDaemon::KeyringDaemon() = default;

KeyringDaemon::~KeyringDaemon()
{
    stopKeyring();
    m_bus.reset();
    m_glibBus.reset();
}

bool KeyringDaemon::start()
{
    for (const char* tool : {"dbus-daemon", "gnome-keyring-daemon", "secret-tool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            m_error = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
            return false;
        }
    }
    if (!m_root.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QDir root(m_root.path());
    for (const char* sub : {"home", "run", "data", "config", "cache"})
        root.mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    m_bus = std::make_unique<PrivateSessionBus>();
    if (!m_bus->start()) {
        m_error = m_bus->error();
        return false;
    }
    qputenv("HOME", root.filePath("home").toUtf8());
    qputenv("XDG_RUNTIME_DIR", root.filePath("run").toUtf8());
    qputenv("XDG_DATA_HOME", root.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
    qputenv("XDG_CACHE_HOME", root.filePath("cache").toUtf8());
    qputenv("QTKEYCHAIN_BACKEND", "libsecret");

    // GLib's shared session connection (the one libsecret uses) ends the
    // process when its bus goes away, and the fixture's bus stops first.
    // Holding it keeps libsecret on this one connection.
    if (GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        g_dbus_connection_set_exit_on_close(connection, FALSE);
        m_glibBus = std::shared_ptr<void>(connection, g_object_unref);
    }
    return startKeyring();
}

bool KeyringDaemon::startKeyring()
{
    stopKeyring();
    m_keyring = std::make_unique<QProcess>();
    platform::ChildProcess::prepare(*m_keyring);
    m_keyring->start(QStringLiteral("gnome-keyring-daemon"),
                     {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                      QStringLiteral("--components=secrets")});
    if (!m_keyring->waitForStarted(10000)) {
        m_error = QStringLiteral("gnome-keyring-daemon did not start");
        return false;
    }
    // The unlock password, read up to end of input.
    m_keyring->write("vimsel-test-password");
    m_keyring->waitForBytesWritten(5000);
    m_keyring->closeWriteChannel();

    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (bus && bus->isServiceRegistered(secrets))
            return true;
        if (m_keyring->state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("gnome-keyring-daemon did not offer the Secret Service: ")
              + QString::fromLocal8Bit(m_keyring->readAllStandardError());
    return false;
}

bool KeyringDaemon::hold()
{
    return m_keyring && m_keyring->state() == QProcess::Running && ::kill(pid_t(m_keyring->processId()), SIGSTOP) == 0;
}

void KeyringDaemon::release()
{
    if (m_keyring && m_keyring->state() == QProcess::Running)
        ::kill(pid_t(m_keyring->processId()), SIGCONT);
}

void KeyringDaemon::stopKeyring()
{
    release();
    stop(m_keyring.get());
    m_keyring.reset();
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    const QDeadlineTimer deadline(10000);
    while (bus && bus->isServiceRegistered(secrets) && !deadline.hasExpired())
        QThread::msleep(50);
}

bool KeyringDaemon::lockDefaultCollection()
{
    QDBusMessage alias = QDBusMessage::createMethodCall(secrets, secretsPath, serviceInterface,
                                                        QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    const QDBusMessage aliasReply = QDBusConnection::sessionBus().call(alias);
    if (aliasReply.type() != QDBusMessage::ReplyMessage || aliasReply.arguments().isEmpty())
        return false;
    const QDBusObjectPath collection = aliasReply.arguments().at(0).value<QDBusObjectPath>();

    QDBusMessage lock = QDBusMessage::createMethodCall(secrets, secretsPath, serviceInterface,
                                                       QStringLiteral("Lock"));
    lock << QVariant::fromValue(QList<QDBusObjectPath>{collection});
    const QDBusMessage lockReply = QDBusConnection::sessionBus().call(lock);
    return lockReply.type() == QDBusMessage::ReplyMessage && lockReply.arguments().size() == 2
           && toPaths(lockReply.arguments().at(0)).contains(collection);
}

QStringList KeyringDaemon::labels(const QString& service, const QString& name) const
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage search = QDBusMessage::createMethodCall(secrets, secretsPath, serviceInterface,
                                                         QStringLiteral("SearchItems"));
    search << QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("user"), name},
                                                         {QStringLiteral("server"), service}});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(search);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return {};
    QStringList labels;
    const QList<QDBusObjectPath> items =
        toPaths(reply.arguments().at(0)) + toPaths(reply.arguments().at(1));
    for (const QDBusObjectPath& item : items) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            secrets, item.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.Secret.Item") << QStringLiteral("Label");
        const QDBusMessage label = QDBusConnection::sessionBus().call(get);
        if (label.type() == QDBusMessage::ReplyMessage && !label.arguments().isEmpty())
            labels.append(label.arguments().at(0).value<QDBusVariant>().variant().toString());
    }
    return labels;
}

QByteArray KeyringDaemon::storedSecret(const QString& service, const QString& name) const
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("user"),
                                               name, QStringLiteral("server"), service});
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return {};
    return tool.readAllStandardOutput();
}

bool KeyringDaemon::store(const QString& service, const QString& name, const QString& secret) const
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("store"), QStringLiteral("--label=") + name,
                                               QStringLiteral("user"), name, QStringLiteral("server"), service,
                                               QStringLiteral("type"), QStringLiteral("plaintext")});
    if (!tool.waitForStarted(10000))
        return false;
    tool.write(secret.toUtf8());
    tool.closeWriteChannel();
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool KeyringDaemon::forget(const QString& service) const
{
    // Clearing nothing fails too: the search after it says whether any is left.
    QProcess clear;
    clear.start(QStringLiteral("secret-tool"), {QStringLiteral("clear"), QStringLiteral("server"), service});
    if (!clear.waitForFinished(60000) || clear.exitStatus() != QProcess::NormalExit)
        return false;
    QProcess search;
    search.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"), service});
    return search.waitForFinished(60000) && search.exitStatus() == QProcess::NormalExit
        && search.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace vimsel::test
