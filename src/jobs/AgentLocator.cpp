#include "jobs/AgentLocator.h"

#include "jobs/AgentHome.h"
#include "platform/ChildProcess.h"
#include "store/DiagnosticLog.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSysInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

namespace {

bool ownedByUs(const struct stat& info)
{
    return info.st_uid == 0 || info.st_uid == ::getuid();
}

} // namespace

AgentLocator::AgentLocator(QStringList candidates, QString agentHome)
    : m_candidates(std::move(candidates))
    , m_agentHome(std::move(agentHome))
{
    m_worker.setMaxThreadCount(1);
}

AgentLocator::~AgentLocator()
{
    m_worker.waitForDone();
}

QStringList AgentLocator::defaultCandidates(const QString& homeFolder, const QString& programFolder)
{
    return {QDir(programFolder).absoluteFilePath(QStringLiteral("../libexec/vimsel/codex")),
            homeFolder + QStringLiteral("/.local/bin/codex"), QStringLiteral("/usr/local/bin/codex"),
            homeFolder + QStringLiteral("/.npm-global/bin/codex"),
            homeFolder + QStringLiteral("/.bun/bin/codex")};
}

std::optional<AgentLocator::Identity> AgentLocator::checkFile(const QString& path, QString& refusal)
{
    struct stat file {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &file) != 0 || !S_ISREG(file.st_mode)) {
        refusal = QStringLiteral("not a regular file");
        return std::nullopt;
    }
    if (!ownedByUs(file)) {
        refusal = QStringLiteral("owned by another user");
        return std::nullopt;
    }
    if (file.st_mode & (S_IWGRP | S_IWOTH)) {
        refusal = QStringLiteral("writable by its group or others");
        return std::nullopt;
    }
    if (::access(name.constData(), X_OK) != 0) {
        refusal = QStringLiteral("not executable");
        return std::nullopt;
    }
    if (!checkFolders(QFileInfo(path).absolutePath(), refusal))
        return std::nullopt;
    return Identity{qint64(file.st_dev), qint64(file.st_ino), qint64(file.st_size),
                    qint64(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec,
                    qint64(file.st_ctim.tv_sec) * 1000000000 + file.st_ctim.tv_nsec};
}

bool AgentLocator::checkFolders(const QString& from, QString& refusal)
{
    // Whoever may change a folder on the way may put another program there.
    QString folder = QFileInfo(from).canonicalFilePath();
    if (folder.isEmpty()) {
        refusal = QStringLiteral("its folder is missing");
        return false;
    }
    mode_t forbidden = S_IWGRP | S_IWOTH;
    for (;;) {
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            refusal = QStringLiteral("the folder ") + folder + QStringLiteral(" cannot be read");
            return false;
        }
        if (!ownedByUs(info)) {
            refusal = QStringLiteral("the folder ") + folder + QStringLiteral(" is owned by another user");
            return false;
        }
        if ((info.st_mode & forbidden) && !(info.st_mode & S_ISVTX)) {
            refusal = QStringLiteral("the folder ") + folder + QStringLiteral(" is writable by others");
            return false;
        }
        if (folder == u"/")
            return true;
        // Above the program's own folder only others count.
        forbidden = S_IWOTH;
        folder = QFileInfo(folder).absolutePath();
    }
}

std::optional<QString> AgentLocator::nativeProgram(const QString& launcher)
{
    const QString architecture = QSysInfo::currentCpuArchitecture();
    QString triple;
    QString platform;
    if (architecture == u"x86_64") {
        triple = QStringLiteral("x86_64-unknown-linux-musl");
        platform = QStringLiteral("linux-x64");
    } else if (architecture == u"arm64") {
        triple = QStringLiteral("aarch64-unknown-linux-musl");
        platform = QStringLiteral("linux-arm64");
    } else {
        return std::nullopt;
    }
    const QString inVendor = QStringLiteral("/vendor/") + triple + QStringLiteral("/bin/codex");
    const auto existing = [](const QString& path) -> std::optional<QString> {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        return resolved.isEmpty() ? std::nullopt : std::optional<QString>(resolved);
    };
    // bin/codex.js lies in the package's folder.
    QString folder = QFileInfo(QFileInfo(launcher).absolutePath()).absolutePath();
    if (const auto own = existing(folder + inVendor))
        return own;
    const QString package = QStringLiteral("/@openai/codex-") + platform + inVendor;
    for (;;) {
        const QString modules =
            QFileInfo(folder).fileName() == u"node_modules" ? folder : folder + QStringLiteral("/node_modules");
        if (const auto found = existing(modules + package))
            return found;
        if (folder == u"/" || folder.isEmpty())
            return std::nullopt;
        folder = QFileInfo(folder).absolutePath();
    }
}

std::optional<AgentLocator::Checked> AgentLocator::check(const QString& candidate, QString& refusal)
{
    const QFileInfo info(candidate);
    const QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty())
        return std::nullopt;
    // The link itself is replaced as easily as the file it names.
    if (info.isSymLink() && !checkFolders(info.absolutePath(), refusal))
        return std::nullopt;
    Checked out{resolved, {}};
    const auto identity = checkFile(resolved, refusal);
    if (!identity)
        return std::nullopt;
    out.identity.append(*identity);
    if (resolved.endsWith(u".js")) {
        // The npm launcher only starts the native program: that one runs.
        const std::optional<QString> native = nativeProgram(resolved);
        if (!native) {
            refusal = QStringLiteral("the launcher's native program is missing");
            return std::nullopt;
        }
        QString why;
        const auto nativeIdentity = checkFile(*native, why);
        if (!nativeIdentity) {
            refusal = QStringLiteral("its native program ") + *native + QStringLiteral(" is ") + why;
            return std::nullopt;
        }
        out.identity.append(*nativeIdentity);
    }
    return out;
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

bool AgentLocator::askVersion(const QString& path) const
{
    QProcessEnvironment bare;
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "LANG", "TMPDIR"}) {
        if (own.contains(QString::fromLatin1(name)))
            bare.insert(QString::fromLatin1(name), own.value(QString::fromLatin1(name)));
    }
    bare.insert(QStringLiteral("PATH"), AgentHome::searchPath(QDir::homePath()));
    // The program keeps state in its home even for this: ours, never ~/.codex.
    QDir().mkpath(m_agentHome);
    bare.insert(QStringLiteral("CODEX_HOME"), m_agentHome);
    const platform::ChildProcess::Result run =
        platform::ChildProcess::run({path, {QStringLiteral("--version")}, bare, m_agentHome}, versionTimeoutMs, 65536);
    return run.exitCode == 0 && acceptsVersionOutput(run.output.left(4096));
}

void AgentLocator::noteRefusal(const QString& candidate, const QString& refusal)
{
    QMutexLocker locker(&m_lock);
    if (refusal.isEmpty()) {
        m_refusals.remove(candidate);
        return;
    }
    if (m_refusals.value(candidate) == refusal)
        return;
    m_refusals.insert(candidate, refusal);
    diagnosticLog(QStringLiteral("job agent: ") + candidate + QStringLiteral(" refused: ") + refusal);
}

std::optional<QString> AgentLocator::find()
{
    for (const QString& candidate : std::as_const(m_candidates)) {
        QString refusal;
        const std::optional<Checked> checked = check(candidate, refusal);
        if (!checked) {
            noteRefusal(candidate, refusal);
            continue;
        }
        std::optional<bool> known;
        {
            QMutexLocker locker(&m_lock);
            const auto found = m_answers.constFind(checked->path);
            if (found != m_answers.cend() && found->identity == checked->identity)
                known = found->good;
        }
        const bool good = known ? *known : askVersion(checked->path);
        if (!known) {
            QMutexLocker locker(&m_lock);
            m_answers.insert(checked->path, Answer{checked->identity, good});
        }
        noteRefusal(candidate, good ? QString()
                                    : QStringLiteral("its version check failed (codex-cli %1.%2.%3 or later wanted)")
                                          .arg(minimumVersion[0])
                                          .arg(minimumVersion[1])
                                          .arg(minimumVersion[2]));
        if (good)
            return checked->path;
    }
    return std::nullopt;
}

void AgentLocator::warmUp()
{
    m_worker.start([this] { find(); });
}

} // namespace vimsel
