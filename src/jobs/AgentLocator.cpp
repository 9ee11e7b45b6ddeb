#include "jobs/AgentLocator.h"

#include "jobs/AgentHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThreadPool>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

AgentLocator::AgentLocator(QStringList candidates)
    : m_candidates(std::move(candidates))
{
}

QStringList AgentLocator::defaultCandidates(const QString& homeFolder, const QString& programFolder)
{
    return {QDir(programFolder).absoluteFilePath(QStringLiteral("../libexec/vimsel/codex")),
            homeFolder + QStringLiteral("/.local/bin/codex"), QStringLiteral("/usr/local/bin/codex"),
            homeFolder + QStringLiteral("/.npm-global/bin/codex"),
            homeFolder + QStringLiteral("/.bun/bin/codex")};
}

AgentLocator& AgentLocator::shared()
{
    static AgentLocator locator(
        defaultCandidates(QDir::homePath(), QCoreApplication::applicationDirPath()));
    return locator;
}

std::optional<std::pair<QString, AgentLocator::Identity>> AgentLocator::checkFile(const QString& candidate)
{
    const QString resolved = QFileInfo(candidate).canonicalFilePath();
    if (resolved.isEmpty())
        return std::nullopt;
    struct stat file {};
    struct stat folder {};
    const QByteArray path = QFile::encodeName(resolved);
    const QByteArray folderPath = QFile::encodeName(QFileInfo(resolved).absolutePath());
    if (::stat(path.constData(), &file) != 0 || ::stat(folderPath.constData(), &folder) != 0)
        return std::nullopt;
    const bool owned = file.st_uid == 0 || file.st_uid == ::getuid();
    const mode_t othersWrite = S_IWGRP | S_IWOTH;
    if (!S_ISREG(file.st_mode) || !owned || (file.st_mode & othersWrite) || (folder.st_mode & othersWrite)
        || ::access(path.constData(), X_OK) != 0)
        return std::nullopt;
    Identity identity{qint64(file.st_dev), qint64(file.st_ino), qint64(file.st_size),
                      qint64(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec,
                      qint64(file.st_ctim.tv_sec) * 1000000000 + file.st_ctim.tv_nsec};
    return std::make_pair(resolved, identity);
}

bool AgentLocator::acceptsVersionOutput(const QByteArray& output)
{
    static const QRegularExpression line(QStringLiteral("^codex-cli\\s+v?(\\d+)\\.(\\d+)\\.(\\d+)"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(output));
    if (!match.hasMatch())
        return false;
    for (int part = 0; part < 3; ++part) {
        bool ok = false;
        const qlonglong number = match.captured(part + 1).toLongLong(&ok);
        if (!ok)
            return false;
        if (number != minimumVersion[part])
            return number > minimumVersion[part];
    }
    return true;
}

bool AgentLocator::askVersion(const QString& path)
{
    QProcess process;
    QProcessEnvironment bare;
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "LANG", "TMPDIR"}) {
        if (own.contains(QString::fromLatin1(name)))
            bare.insert(QString::fromLatin1(name), own.value(QString::fromLatin1(name)));
    }
    bare.insert(QStringLiteral("PATH"), AgentHome::searchPath(QDir::homePath()));
    process.setProcessEnvironment(bare);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(path, {QStringLiteral("--version")});
    if (!process.waitForStarted(versionTimeoutMs))
        return false;
    if (!process.waitForFinished(versionTimeoutMs)) {
        ::kill(-pid_t(process.processId()), SIGKILL);
        process.waitForFinished(versionTimeoutMs);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
           && acceptsVersionOutput(process.readAllStandardOutput().left(4096));
}

std::optional<QString> AgentLocator::find()
{
    for (const QString& candidate : std::as_const(m_candidates)) {
        const auto file = checkFile(candidate);
        if (!file)
            continue;
        const auto& [path, identity] = *file;
        {
            QMutexLocker locker(&m_lock);
            const auto known = m_answers.constFind(path);
            if (known != m_answers.cend() && known->identity == identity) {
                if (known->good)
                    return path;
                continue;
            }
        }
        const bool good = askVersion(path);
        {
            QMutexLocker locker(&m_lock);
            m_answers.insert(path, Answer{identity, good});
        }
        if (good)
            return path;
    }
    return std::nullopt;
}

void AgentLocator::warmUp()
{
    QThreadPool::globalInstance()->start([this] { find(); });
}

std::optional<QString> findCodexExecutable()
{
    return AgentLocator::shared().find();
}

} // namespace vimsel
