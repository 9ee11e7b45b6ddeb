/*
 * Keeps the list of helpers in a JSON file and gives each helper a folder for its memory, output
 * and runs. A change is made on a copy of the list, written to disk, and published in memory only
 * if the write succeeded, so a failed write leaves the list as it was. Folders are found by the id
 * at the end of their name, which lets a helper be renamed without moving anything. The launch
 * queues its folder work on the shared writer, and later folder lookups wait for that work before
 * they touch the disk.
 */
#include "helpers/HelperFolders.h"

#include "kit/Graphemes.h"
#include "platform/FileTrash.h"
#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/JsonCoding.h"
#include "store/MemoryFile.h"
#include "store/SafeFileWriter.h"
#include "store/StoreWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace vimsel {

namespace {

const QString memoryName = QStringLiteral("MEMORY.md");

// Lower case on both sides matters: helperFolderIn() compares this with the lower-cased folder
// name.
QString idSuffix(const Helper& helper)
{
    return u'-' + helper.id.toString(QUuid::WithoutBraces).toLower();
}

// The bytes cut back to the end of their last whole UTF-8 character.
QByteArray wholeCharacters(const QByteArray& bytes, qsizetype limit)
{
    if (bytes.size() <= limit)
        return bytes;
    qsizetype cut = std::max<qsizetype>(0, limit);
    // Bytes of the form 10xxxxxx continue a character, so the cut steps back to where one starts.
    // For "aé" (61 C3 A9) and a limit of 2, the byte at 2 is A9, the cut moves to 1, and "a" is
    // left.
    while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return bytes.left(cut);
}

bool isValidUtf8(const QByteArray& bytes)
{
    return MemoryFile::isUtf8(bytes);
}

// `path` is a directory itself, not a link to one.
bool isRealDirectory(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes the directory `path` in a parent that exists; true when it is a
// real directory now. A link there is never followed (mkdir does not).
bool makeRealDirectory(const QString& path)
{
    // An existing entry is let through here because the check below decides what it is. mkdir
    // makes one level only, so parents must be made first, and an empty path fails, which
    // ensureFolderIn() relies on when it has no folder.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isRealDirectory(path);
}

} // namespace

HelperFolders::HelperFolders(const QString& dataFolder, platform::FileTrash& trash, std::function<QDateTime()> now,
                             QObject* parent)
    : HelperStore(parent)
    , m_dataFolder(dataFolder)
    , m_root(QDir(dataFolder).filePath(QStringLiteral("helpers")))
    , m_trash(trash)
    , m_now(std::move(now))
    , m_file(m_root, QStringLiteral("helpers.json"))
{
    // A link in the helpers folder's place is neither read nor written
    // through: the presets then live in memory only.
    const bool own = ensurePrivateFolder(m_root);
    if (!own)
        diagnosticLog(QStringLiteral("helpers: the helpers folder is not a folder of its own; nothing is kept"));
    const std::optional<QJsonValue> stored = own ? m_file.readJson() : std::nullopt;
    std::optional<QList<Helper>> decoded;
    if (stored) {
        decoded = json::readArray<Helper>(*stored, Helper::fromJson);
        if (!decoded) {
            // Marked before m_file is copied into the queued write below, which is the write that
            // moves the old file aside.
            m_file.markUnreadable();
            diagnosticLog(QStringLiteral("helpers: helpers.json does not decode; starting from the presets"));
        }
    }
    // This asks whether a list was decoded, not whether it holds anything: a stored empty list
    // does not bring the presets back.
    if (decoded) {
        m_helpers = *decoded;
    } else {
        // The unreadable file is moved aside by the write.
        // A new user's first files go to the store's writer, off the launch.
        m_helpers = presets(m_now());
        // The task owns copies of the file object and the encoded bytes, so it does not depend on
        // this store while it waits.
        if (ensurePrivateFolder(m_root))
            StoreWriter::shared().asyncFor({m_file.path()}, [file = m_file, bytes = encode(m_helpers)] { file.write(bytes); });
    }
    // The helpers' folders are made on the store's writer, off the launch;
    // everything here that reaches a folder waits for that first.
    StoreWriter::shared().asyncFor({m_root}, [root = m_root, helpers = m_helpers] {
        // The static version is used because ensureFolder() first waits for the queued work on
        // this same root, which here would be the task itself.
        for (const Helper& helper : helpers)
            ensureFolderIn(root, helper);
    });
}

QList<Helper> HelperFolders::presets(const QDateTime& now)
{
    const auto preset = [&now](const char* name, const char* role, const char* symbol, const char* instructions) {
        Helper helper;
        helper.name = QString::fromUtf8(name);
        helper.role = QString::fromUtf8(role);
        helper.symbol = QString::fromUtf8(symbol);
        helper.instructions = QString::fromUtf8(instructions);
        helper.created = now;
        helper.pinned = true;
        return helper;
    };
    return {
        preset("Scout", "Finds and compares things on the web, with prices and sources.", "binoculars",
               "Find current, reliable information. Cite the source for factual claims, compare like with like, and "
               "finish with a short practical report."),
        preset("Builder", "Builds sheets, charts and small tools.", "hammer",
               "Build only inside your home folder. Keep the result small and understandable, test it before "
               "reporting back, and never deploy it."),
        preset("Writer", "Drafts emails, proposals and posts.", "square.and.pencil",
               "Write clear, natural drafts in the user's voice. Preserve their facts and intent, avoid inflated "
               "language, and never send or publish anything."),
    };
}

// "Café & Co. 2" becomes "café-co-2": letters of any script stay, and " & " and ". " each shrink
// to one dash. Only letters, digits and dashes get through, so a name cannot bring a slash or a
// dot into a path.
QString HelperFolders::slug(const QString& text)
{
    QString out;
    bool dash = false;
    const QString lower = text.toLower();
    for (char32_t c : lower.toUcs4()) {
        if (QChar::isLetter(c) || QChar::isDigit(c)) {
            out.append(QString::fromUcs4(&c, 1));
            dash = false;
        } else if (!dash) {
            out.append(u'-');
            dash = true;
        }
    }
    while (out.startsWith(u'-'))
        out.remove(0, 1);
    while (out.endsWith(u'-'))
        out.chop(1);
    if (out.isEmpty())
        return QStringLiteral("helper");
    return Graphemes::left(out, slugLimit);
}

bool HelperFolders::save(const QList<Helper>& list)
{
    if (!ensurePrivateFolder(m_root))
        return false;
    return m_file.write(encode(list));
}

QByteArray HelperFolders::encode(const QList<Helper>& list)
{
    const QJsonArray array = json::writeArray(list, [](const Helper& helper) { return helper.toJson(); });
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

void HelperFolders::publish(QList<Helper> list)
{
    // The list is replaced before the signal, so a slot that calls helpers() sees the new one.
    m_helpers = std::move(list);
    Q_EMIT helpersChanged();
}

// True means the list was stored; a folder that could not be made is logged and does not undo the
// addition.
bool HelperFolders::add(const Helper& helper)
{
    if (this->helper(helper.id))
        return false;
    QList<Helper> list = m_helpers;
    list.append(helper);
    if (!save(list))
        return false;
    publish(std::move(list));
    ensureFolder(helper);
    return true;
}

bool HelperFolders::update(const QUuid& id, const std::function<void(Helper&)>& change)
{
    QList<Helper> list = m_helpers;
    const auto found = std::find_if(list.begin(), list.end(), [&id](const Helper& helper) { return helper.id == id; });
    if (found == list.end())
        return false;
    change(*found);
    // The callback may have overwritten the id, which lookups and the folder name depend on, so it
    // is put back.
    found->id = id;
    // Copied now because the iterator is of no use once the list has been moved into publish().
    const Helper changed = *found;
    if (!save(list))
        return false;
    publish(std::move(list));
    ensureFolder(changed);
    return true;
}

bool HelperFolders::remove(const QUuid& id)
{
    const std::optional<Helper> removed = helper(id);
    if (!removed)
        return false;
    QList<Helper> list = m_helpers;
    list.removeIf([&id](const Helper& helper) { return helper.id == id; });
    if (!save(list))
        return false;
    // The list is already stored without the helper, so trouble with the folder is only logged and
    // the removal still counts as done. The lookup may return a free name that does not exist,
    // hence the isFolder() check.
    const std::optional<ConfinedPath> path = helperFolder(*removed);
    publish(std::move(list));
    if (path && path->isFolder() && !path->trash(m_trash, ConfinedPath::Kind::folder))
        diagnosticLog(QStringLiteral("helpers: could not move a removed helper's folder to the Bin"));
    return true;
}

std::optional<ConfinedPath> HelperFolders::helperFolder(const Helper& helper) const
{
    // Looking before the launch's folders exist would find no match and settle on a free name
    // instead.
    StoreWriter::settle(m_root);
    return helperFolderIn(m_root, helper);
}

std::optional<ConfinedPath> HelperFolders::helperFolderIn(const QString& rootPath, const Helper& helper)
{
    const QString suffix = idSuffix(helper);
    QDir root(rootPath);
    const QFileInfoList entries =
        root.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Only the end of the name is compared: a helper renamed from Scout to Finder keeps its
        // folder "scout-" plus id. If several folders end with the id, the first by name is taken.
        if (entry.isDir() && !entry.isSymLink() && entry.fileName().toLower().endsWith(suffix))
            return ConfinedPath::inside(rootPath, entry.fileName());
    }
    // A link, a file or anything else at the usual name is never the
    // folder, nor written through: the folder takes a free name beside it,
    // which the id at its end finds again.
    const QString name = slug(helper.name);
    std::optional<ConfinedPath> path = ConfinedPath::inside(rootPath, name + suffix);
    // When "scout-" plus id is taken by something that is not a folder, "scout-2-" plus id is
    // tried, and so on up to 99. Nothing is created here, so callers may get a path that does not
    // exist yet.
    for (int n = 2; path && path->exists() && n < 100; ++n)
        path = ConfinedPath::inside(rootPath, name + u'-' + QString::number(n) + suffix);
    return path;
}

QString HelperFolders::folder(const Helper& helper) const
{
    const std::optional<ConfinedPath> path = helperFolder(helper);
    return path ? path->path() : QString();
}

QString HelperFolders::memoryPath(const Helper& helper) const
{
    return QDir(folder(helper)).filePath(memoryName);
}

bool HelperFolders::ensureFolder(const Helper& helper) const
{
    StoreWriter::settle(m_root);
    return ensureFolderIn(m_root, helper);
}

bool HelperFolders::ensureFolderIn(const QString& root, const Helper& helper)
{
    if (!ensurePrivateFolder(root)) {
        diagnosticLog(QStringLiteral("helpers: the helpers folder is not a folder of its own"));
        return false;
    }
    const std::optional<ConfinedPath> folder = helperFolderIn(root, helper);
    const QString path = folder ? folder->path() : QString();
    // The order matters, as output can only be made inside a folder that is already there and is
    // no link.
    if (!makeRealDirectory(path) || !makeRealDirectory(QDir(path).filePath(QStringLiteral("output")))) {
        diagnosticLog(QStringLiteral("helpers: a helper's folder or its output is not a folder of its own"));
        return false;
    }
    // Made only where nothing is: an agent or the user may write one first.
    const QString file = QDir(path).filePath(memoryName);
    const QFileInfo info(file);
    // exists() follows links and is false for one whose target is gone, so links are asked about
    // separately.
    if (!info.exists() && !info.isSymLink())
        SafeFileWriter::write(file, QByteArray());
    return true;
}

QString HelperFolders::makeRunFolder(const Helper& helper, const QString& title)
{
    if (!ensureFolder(helper))
        return {};
    const QString home = folder(helper);
    const QString runs = QDir(home).filePath(QStringLiteral("runs"));
    if (!isRealDirectory(home) || !makeRealDirectory(runs)) {
        diagnosticLog(QStringLiteral("helpers: a helper's runs folder is not a folder of its own"));
        return {};
    }
    const QString stamp = QLocale::c().toString(m_now(), QStringLiteral("yyyy-MM-dd-HHmmss"));
    // The title "Compare prices" gives the time stamp, then "-compare-prices-", then six random
    // hex digits. The year-first stamp in the C locale makes names sort by time whatever the
    // user's language.
    const QString start = stamp + u'-' + Graphemes::left(slug(title), runTitleLimit) + u'-';
    // A taken name draws new random characters: the folder is made, never
    // entered because it was there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString run =
            QDir(runs).filePath(start + QUuid::createUuid().toString(QUuid::WithoutBraces).left(6).toLower());
        // Zero means this call made the folder, which QDir::mkpath would not tell apart from
        // finding it there. Any error but a taken name would come back on a retry, so it ends the
        // loop.
        if (::mkdir(QFile::encodeName(run).constData(), 0700) == 0) {
            QDir().mkpath(QDir(run).filePath(QStringLiteral("output")));
            QDir().mkpath(QDir(run).filePath(QStringLiteral("tmp")));
            return run;
        }
        if (errno != EEXIST)
            break;
    }
    diagnosticLog(QStringLiteral("helpers: could not make a run folder"));
    return {};
}

QString HelperFolders::memory(const Helper& helper) const
{
    if (!isRealDirectory(m_root))
        return {};
    const std::optional<QByteArray> read = MemoryFile(memoryPath(helper), m_dataFolder).read();
    if (!read || read->isEmpty())
        return {};
    if (read->size() <= promptMemoryBytes)
        return QString::fromUtf8(*read);
    // remember() appends, so the end of the file holds the newest lines. The byte cut may land
    // inside a character; leading bytes are dropped until the rest is valid UTF-8. The text can
    // still begin in the middle of a line.
    QByteArray tail = read->right(promptMemoryBytes);
    while (!tail.isEmpty() && !isValidUtf8(tail))
        tail.remove(0, 1);
    return QString::fromUtf8(tail);
}

void HelperFolders::remember(const QString& text, const Helper& helper)
{
    if (!ensureFolder(helper))
        return;
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    // Line breaks become spaces too, so one entry stays one line, which the line-by-line trimming
    // below depends on.
    const QString entry = QString(text).replace(blanks, QStringLiteral(" ")).trimmed();
    if (entry.isEmpty())
        return;
    const QByteArray prefix = "- " + QLocale::c().toString(m_now().date(), QStringLiteral("yyyy-MM-dd")).toUtf8() + ": ";
    // The entry is cut to leave room for the prefix and the final line break, so this line alone
    // fits in memoryLimit.
    const QByteArray line = prefix + wholeCharacters(entry.toUtf8(), memoryLimit - prefix.size() - 1);

    // A file that is not UTF-8 (or not a regular file) is kept aside by the
    // write, never restarted over.
    const MemoryFile file(memoryPath(helper), m_dataFolder, isValidUtf8);
    QList<QByteArray> lines;
    if (const std::optional<QByteArray> read = file.read(); read && isValidUtf8(*read)) {
        for (const QByteArray& existing : read->split('\n'))
            if (!existing.isEmpty())
                lines.append(existing);
    }
    const bool hadLines = !lines.isEmpty();
    lines.append(line);
    qsizetype total = 0;
    for (const QByteArray& kept : std::as_const(lines))
        total += kept.size() + 1;
    // The oldest lines go first and the new one, being last, is kept. If the limit were 100, lines
    // of 40, 40 and 30 bytes would count 113 with their line breaks; dropping the first leaves 72.
    while (hadLines && total > memoryLimit && lines.size() > 1) {
        total -= lines.first().size() + 1;
        lines.removeFirst();
    }
    QByteArray bytes;
    for (const QByteArray& kept : std::as_const(lines))
        bytes += kept + '\n';
    if (!file.write(bytes))
        diagnosticLog(QStringLiteral("helpers: could not write a memory line"));
}

} // namespace vimsel
