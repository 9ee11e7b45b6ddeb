#include "panels/DesktopHandOffApps.h"

#include "platform/AppIds.h"
#include "platform/ChildProcess.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace vimsel {

namespace {

QStringList applicationFolders()
{
    QStringList folders;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::home().filePath(QStringLiteral(".local/share"));
    folders.append(home);
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    folders += dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList out;
    for (const QString& folder : folders)
        out.append(QDir(folder).filePath(QStringLiteral("applications")));
    return out;
}

std::optional<DesktopHandOffApps::Entry> readEntry(const QString& id, const QString& path)
{
    QFile file(path);
    if (file.size() > 256 * 1024 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    DesktopHandOffApps::Entry entry{id, path, {}, {}};
    bool inMain = false;
    bool hidden = false;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Exec"))
            entry.exec = DesktopHandOffApps::execArguments(value);
        else if (key == QLatin1String("StartupWMClass"))
            entry.wmClass = value;
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    if (hidden || entry.exec.isEmpty())
        return std::nullopt;
    const QString program = entry.exec.first();
    const bool runs = QDir::isAbsolutePath(program) ? QFileInfo(program).isExecutable()
                                                    : !QStandardPaths::findExecutable(program).isEmpty();
    if (!runs)
        return std::nullopt;
    return entry;
}

} // namespace

DesktopHandOffApps::DesktopHandOffApps(platform::FrontApps& front, std::function<QList<App>()> windows)
    : m_front(front)
    , m_windows(std::move(windows))
{
}

QStringList DesktopHandOffApps::execArguments(const QString& exec)
{
    QStringList out;
    for (QString argument : QProcess::splitCommand(exec)) {
        // %f %u %F %U %i %c %k and the rest stand for things we do not pass.
        if (argument.size() == 2 && argument.startsWith(QLatin1Char('%')))
            continue;
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
        out.append(argument);
    }
    return out;
}

std::optional<DesktopHandOffApps::Entry> DesktopHandOffApps::entry(const QString& bundleID)
{
    const QStringList folders = applicationFolders();
    for (const QString& id : platform::AppIds::linuxIDs(bundleID)) {
        if (id.endsWith(QLatin1Char('-')) || id.endsWith(QLatin1Char('.')))
            continue;
        for (const QString& folder : folders) {
            const QString path = QDir(folder).filePath(id + QStringLiteral(".desktop"));
            if (!QFileInfo::exists(path))
                continue;
            if (std::optional<Entry> found = readEntry(id, path))
                return found;
        }
    }
    return std::nullopt;
}

bool DesktopHandOffApps::isInstalled(const QString& bundleID)
{
    return entry(bundleID).has_value();
}

bool DesktopHandOffApps::belongsTo(const App& app, const QString& bundleID)
{
    if (app.appID.isEmpty())
        return false;
    if (platform::AppIds::matchesPrefix(app.appID, bundleID))
        return true;
    const std::optional<Entry> found = entry(bundleID);
    return found && !found->wmClass.isEmpty() && app.appID.compare(found->wmClass, Qt::CaseInsensitive) == 0;
}

std::optional<HandOffApps::App> DesktopHandOffApps::running(const QString& bundleID)
{
    QList<App> windows = m_windows ? m_windows() : QList<App>();
    if (windows.isEmpty()) {
        if (const std::optional<App> front = m_front.frontmost())
            windows.append(*front);
    }
    for (const App& window : windows) {
        if (belongsTo(window, bundleID))
            return window;
    }
    return std::nullopt;
}

bool DesktopHandOffApps::launch(const QString& bundleID)
{
    const std::optional<Entry> found = entry(bundleID);
    if (!found)
        return false;
    return platform::ChildProcess::startDetached(found->exec.first(), found->exec.mid(1));
}

std::optional<HandOffApps::App> DesktopHandOffApps::frontmost()
{
    return m_front.frontmost();
}

void DesktopHandOffApps::activate(const App& app)
{
    // The sender checks the front itself; this only asks.
    m_front.activate(app, 0);
}

} // namespace vimsel
