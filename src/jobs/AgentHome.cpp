#include "jobs/AgentHome.h"

#include "jobs/TomlString.h"
#include "store/SafeFileReader.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileWriter.h"
#include "store/Settings.h"
#include "store/StoreWriter.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

namespace {

QMutex& apiBaseLock()
{
    static QMutex lock;
    return lock;
}

QString& apiBaseValue()
{
    static QString value = QString::fromLatin1(Settings::defaultCloudURL);
    return value;
}

QString trimmedBase(const QString& base)
{
    qsizetype start = 0;
    qsizetype end = base.size();
    auto trims = [](QChar c) { return c == u'/' || c.isSpace(); };
    while (start < end && trims(base.at(start)))
        ++start;
    while (end > start && trims(base.at(end - 1)))
        --end;
    return base.mid(start, end - start);
}

bool isProxyName(const QString& name)
{
    static const QStringList names{QStringLiteral("HTTP_PROXY"), QStringLiteral("HTTPS_PROXY"),
                                   QStringLiteral("ALL_PROXY"), QStringLiteral("NO_PROXY")};
    return names.contains(name.toUpper());
}

bool isInherited(const QString& name)
{
    static const QStringList names{QStringLiteral("HOME"), QStringLiteral("USER"), QStringLiteral("LOGNAME"),
                                   QStringLiteral("LANG"), QStringLiteral("LANGUAGE"), QStringLiteral("TZ"),
                                   QStringLiteral("TMPDIR"), QStringLiteral("TERM")};
    return names.contains(name) || name.startsWith(u"LC_") || name.startsWith(u"SSL_CERT_")
           || isProxyName(name);
}

} // namespace

QString AgentHome::apiBase()
{
    QMutexLocker locker(&apiBaseLock());
    return apiBaseValue();
}

void AgentHome::setAPIBase(const QString& base)
{
    QMutexLocker locker(&apiBaseLock());
    apiBaseValue() = trimmedBase(base);
}

QString AgentHome::rewriteProviderBlock(const QString& text)
{
    const QString base = apiBase();
    const QString block = QStringList{
        QString::fromLatin1(blockStart),
        QStringLiteral("[model_providers.vimsel]"),
        QStringLiteral("name = \"Vimsel\""),
        QStringLiteral("base_url = ") + tomlString(base + QStringLiteral("/agent/v1")),
        QStringLiteral("wire_api = \"responses\""),
        QStringLiteral("env_key = \"VIMSEL_TOKEN\""),
        QStringLiteral("model_catalog_url = ") + tomlString(base + QStringLiteral("/agent/v1/models")),
        QString::fromLatin1(blockEnd),
    }.join(u'\n');

    QString rest = text;
    const qsizetype start = rest.indexOf(QString::fromLatin1(blockStart));
    if (start >= 0) {
        const qsizetype end = rest.indexOf(QString::fromLatin1(blockEnd), start);
        if (end >= 0)
            rest.remove(start, end + qsizetype(qstrlen(blockEnd)) - start);
    }
    while (rest.contains(QStringLiteral("\n\n\n")))
        rest.replace(QStringLiteral("\n\n\n"), QStringLiteral("\n\n"));
    rest = rest.trimmed();
    return (rest.isEmpty() ? QString() : rest + QStringLiteral("\n\n")) + block + u'\n';
}

QString AgentHome::prepare(const QString& dataDirectory)
{
    const QString home = QDir(dataDirectory).filePath(QStringLiteral("codex-home"));
    QDir().mkpath(home);
    // The agent signs in with the account token only: never a stored login,
    // and a link there (even a dangling one) goes too.
    const QByteArray auth = QFile::encodeName(QDir(home).filePath(QStringLiteral("auth.json")));
    struct stat info {};
    if (::lstat(auth.constData(), &info) == 0 && !S_ISDIR(info.st_mode))
        ::unlink(auth.constData());

    const QString configPath = QDir(home).filePath(QStringLiteral("config.toml"));
    const SafeFileReader::Result read = SafeFileReader::read(configPath, 1024 * 1024);
    const QString old = read.isRead() ? QString::fromUtf8(read.bytes) : QString::fromLatin1(firstLine);
    const QString fresh = rewriteProviderBlock(old);
    QString error;
    if ((!read.isRead() || fresh != old)
        && !SafeFileWriter::write(configPath, fresh.toUtf8(), SafeFileWriter::privateMode, &error))
        diagnosticLog(QStringLiteral("jobs: could not save the agent's config.toml (%1)").arg(error));
    return home;
}

QString AgentHome::prepareLater(const QString& dataDirectory)
{
    const QString home = QDir(dataDirectory).filePath(QStringLiteral("codex-home"));
    StoreWriter::shared().asyncFor({QDir(home).filePath(QStringLiteral("config.toml"))},
                                   [dataDirectory] { prepare(dataDirectory); });
    return home;
}

QString AgentHome::searchPath(const QString& homeFolder)
{
    return homeFolder + QStringLiteral("/.local/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin");
}

QProcessEnvironment AgentHome::scrubbedEnvironment(const QProcessEnvironment& own)
{
    QProcessEnvironment child;
    for (const QString& name : own.keys()) {
        if (isInherited(name))
            child.insert(name, own.value(name));
    }
    child.insert(QStringLiteral("PATH"), searchPath(QDir::homePath()));
    return child;
}

QProcessEnvironment AgentHome::environment(const QString& dataDirectory, const QProcessEnvironment& own)
{
    QProcessEnvironment child = scrubbedEnvironment(own);
    child.insert(QStringLiteral("CODEX_HOME"), prepare(dataDirectory));
    return child;
}

QStringList AgentHome::providerOverrides(const QString& jobID)
{
    return {QStringLiteral("-c"), QStringLiteral("model_provider=\"vimsel\""), QStringLiteral("-c"),
            QStringLiteral("model_providers.vimsel.http_headers={\"X-Vimsel-Job\"=") + tomlString(jobID)
                + QStringLiteral(",\"X-Vimsel-App-Version\"=") + tomlString(appVersionString())
                + u'}'};
}

QString AgentHome::appVersionString()
{
    const QString version = QStringLiteral(VIMSEL_VERSION);
    return version.isEmpty() ? QStringLiteral("dev") : version;
}

} // namespace vimsel
