/*
 * Writes a skill as a Markdown file into a private folder and has the file manager show it. The
 * constructor only works out paths; the first share() makes the folder through ensureFolder(), and
 * the destructor removes it with the files in it.
 */
#include "settingsui/SkillShareFolder.h"

#include "kit/Graphemes.h"
#include "platform/FileLauncher.h"
#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileWriter.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

namespace {

// A new folder at `path` inside a private one: what a run that did not
// quit left there goes first; a link there is refused.
bool freshFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // lstat() looks at the link itself, so even a link to a folder fails the S_ISDIR test.
    if (::lstat(name.constData(), &info) == 0) {
        if (!S_ISDIR(info.st_mode) || !QDir(path).removeRecursively())
            return false;
    }
    // mkdir() fails if something has appeared at the path since, so success means this call made
    // the folder.
    return ::mkdir(name.constData(), 0700) == 0;
}

} // namespace

SkillShareFolder::SkillShareFolder(platform::FileLauncher& launcher, QString runtime, QString dataFolder)
    : m_launcher(launcher)
{
    m_base = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? QDir(runtime).filePath(QStringLiteral("vimsel"))
                                                              : QDir(dataFolder).filePath(QStringLiteral("tmp"));
    m_folder = QDir(m_base).filePath(QStringLiteral("shared-skills"));
}

SkillShareFolder::~SkillShareFolder()
{
    // An instance that never shared leaves alone a folder it didn't make.
    if (m_made)
        QDir(m_folder).removeRecursively();
}

QString SkillShareFolder::fileName(const QString& name)
{
    const QString suffix = QStringLiteral(".md");
    QString stem = Graphemes::left(QString(name).replace(u'/', u'-'), nameLimit);
    // Each round drops one whole character. With 60 emoji of 18 bytes each the name would take
    // 1083 bytes; the loop stops at 14, as 252 + 3 is exactly 255.
    while (!stem.isEmpty() && (stem + suffix).toUtf8().size() > byteLimit) {
        const QList<qsizetype> ends = Graphemes::boundaries(stem);
        stem.truncate(ends.at(ends.size() - 2));
    }
    return stem + suffix;
}

bool SkillShareFolder::ensureFolder()
{
    if (m_made)
        return true;
    // The parent is made private before anything inside it is removed or created. On failure
    // m_made stays false, so the next share() tries again.
    if (!ensurePrivateFolder(m_base) || !freshFolder(m_folder)) {
        diagnosticLog(QStringLiteral("skills: the shared-skills folder could not be made"));
        return false;
    }
    m_made = true;
    return true;
}

bool SkillShareFolder::share(const Skill& skill)
{
    if (!ensureFolder())
        return false;
    const QString name = fileName(skill.name);
    if (!SafeFileWriter::write(QDir(m_folder).filePath(name), skill.markdown().toUtf8()))
        return false;
    m_launcher.showInFolder(m_folder, QDir(m_folder).filePath(name));
    return true;
}

} // namespace vimsel
