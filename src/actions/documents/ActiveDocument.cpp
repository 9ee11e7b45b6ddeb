#include "actions/documents/ActiveDocument.h"

#include "actions/documents/FileManagerView.h"
#include "actions/documents/FocusedDocument.h"
#include "kit/Graphemes.h"
#include "platform/SafeFileOpener.h"
#include "store/DiagnosticLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace vimsel {

namespace {

QRegularExpression intentPattern(const char* pattern)
{
    return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::CaseInsensitiveOption
                                                              | QRegularExpression::UseUnicodePropertiesOption);
}

const QRegularExpression& readPattern()
{
    static const QRegularExpression pattern = intentPattern(
        R"(\b(read|explain|summari[sz]e|summary|analy[sz]e|analysis|what('s| is) in|what does|how does|trace|compare|comparison|diff|difference|walk me through|show me what|look at|look into|check (the|this|what)|go through|review|tell me (about|what)|describe|what('s| is| are) (the )?(total|sum|grand total|biggest|largest|smallest|highest|lowest|average|mean|count|number|cost|price|balance|key points|main points|takeaways?)|how (much|many) (\w+\s+){0,2}(rows?|lines?|words?|pages?|items?|entries|columns?|names?|people|numbers?|records?|cost|costs|totals?)\b|how much (is|are) (the|this|that|it|each|everything)\b|which (item|row|line|entry|column|one|of (these|them))|add (it |them |these |those )?up|sum up|calculate|work out|count (the|them|how)|proofread|spell.?check|correct (this|it|the)|fix (the|this|my) (typos|spelling|grammar|mistakes)|key points|takeaways)\b)");
    return pattern;
}

const QRegularExpression& filesPattern()
{
    static const QRegularExpression pattern = intentPattern(
        R"(\b(these|those|the|all the) files\b|\bthis folder\b|\bwhich (of (these|the|them) )?(files?|scripts?)\b|\bwhich (one|ones) (of (these|them)|here|in (here|this folder))\b|\bwhat('s| is) in (here|this folder)\b|\bthis (project|extension|plugin|repo|package|codebase|code base)\b)");
    return pattern;
}

const QRegularExpression& actionPattern()
{
    static const QRegularExpression pattern = intentPattern(
        R"(^\s*((please|kindly|can|could|would|will|should|may|shall|do|you|i|we|just|safely|is it (ok|okay|safe|fine) to|how do i|how to)\s+)*(move|rename|delete|remove|copy|duplicate|trash|open|drag|zip|compress|archive|share|send|upload|put|sort|select|tag|label)\b)");
    return pattern;
}

const QRegularExpression& questionPattern()
{
    static const QRegularExpression pattern = intentPattern(
        R"(^\s*(which|what|how|why|where|who|does|do|is|are|can you (explain|tell|describe|summari[sz]e))\b|\?\s*$)");
    return pattern;
}

const QRegularExpression& thisFilePattern()
{
    static const QRegularExpression pattern = intentPattern(
        R"(\b(this file|the file|these files|the selected file|this code|the code|this script|this function|this class|(this|that|the|the selected) (pdf|document|doc|spreadsheet|sheet|report|image|photo|picture|presentation|deck|contract|invoice|paper|essay|chapter|notes?|one|budget|list|table|data|csv|numbers|figures|text|json|config|email|letter|message|log|transcript|summary|plan|proposal|resume|cv|article|post|readme|changelog|recipe|draft|file|code)|(read|review|analy[sz]e|summari[sz]e|explain|go through|look at|check|describe|proofread) (this|it|that)(?=\s*$|\s*[.,!?;:]|\s+(for me|please|now|again|quickly|carefully|properly|first|and|then)\b)|this extension|this program|this module|trace (this|it|the code|the script|this code)|what does (this|it|the code|the script) do|how does (this|it|the code|the script) (work|talk|connect|run|get|send|handle)|explain the code|explain (this|it)(?=\s*$|\s*[.,!?;:]|\s+(for me|please|now|again|quickly|carefully|properly|first|and|then|to me)\b)|walk me through (this|the code|it))\b)");
    return pattern;
}

bool matches(const QRegularExpression& pattern, const QString& text)
{
    return pattern.match(text).hasMatch();
}

struct NameParts {
    QString stem;       // lower case, empty when the name has one piece
    QString extension;  // lower case
};

// The name split at its dots (empty pieces dropped) when the last piece,
// in lower case, is a readable extension.
std::optional<NameParts> readableParts(const QString& name)
{
    QStringList pieces = name.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QString extension = pieces.takeLast().toLower();
    if (!ActiveDocument::readableExtensions().contains(extension))
        return std::nullopt;
    return NameParts{pieces.join(QLatin1Char('.')).toLower(), extension};
}

// Finds the pattern in `lowered`; a match claims the name and blanks the
// matched text so that a shorter name inside it cannot match again.
bool claim(QString& lowered, const QString& pattern)
{
    const QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    const auto match = expression.match(lowered);
    if (!match.hasMatch())
        return false;
    lowered.replace(match.capturedStart(), match.capturedLength(), QString(match.capturedLength(), QLatin1Char(' ')));
    return true;
}

bool containsIgnoringCase(const QStringList& names, const QString& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& held) { return held.compare(name, Qt::CaseInsensitive) == 0; });
}

const QList<QStringList>& keyFileGroups()
{
    static const QList<QStringList> groups{
        {QStringLiteral("manifest.json"), QStringLiteral("package.json"), QStringLiteral("Package.swift"),
         QStringLiteral("pyproject.toml"), QStringLiteral("Cargo.toml")},
        {QStringLiteral("README.md"), QStringLiteral("README.txt"), QStringLiteral("readme.md"),
         QStringLiteral("Readme.md")},
        {QStringLiteral("index.html"), QStringLiteral("index.js"), QStringLiteral("main.js"),
         QStringLiteral("main.py"), QStringLiteral("app.js")},
    };
    return groups;
}

} // namespace

ActiveDocument::ActiveDocument(Services services) : m_services(std::move(services)) {}

bool ActiveDocument::wantsDocument(const QString& question)
{
    if (matches(readPattern(), question))
        return true;
    if (!matches(filesPattern(), question))
        return false;
    return matches(questionPattern(), question) && !matches(actionPattern(), question);
}

QStringList ActiveDocument::mentionedNames(const QString& question, const QStringList& screenNames)
{
    QString lowered = question.toLower();
    QStringList ordered = screenNames;
    std::stable_sort(ordered.begin(), ordered.end(), [](const QString& a, const QString& b) {
        return Graphemes::count(a) > Graphemes::count(b);
    });
    QStringList found;
    for (const QString& name : ordered) {
        const qsizetype length = Graphemes::count(name);
        if (length < 3 || length > 80 || name.contains(QLatin1Char('/')))
            continue;
        if (!readableParts(name) || found.contains(name))
            continue;
        QStringList variants;
        for (const QString& other : screenNames)
            if (other != name && other.toLower() == name.toLower())
                variants.append(other);
        if (!variants.isEmpty() && !question.contains(name)
            && std::any_of(variants.begin(), variants.end(), [&](const QString& v) { return question.contains(v); }))
            continue;
        if (claim(lowered, QStringLiteral("(?<![\\w.-])") + QRegularExpression::escape(name.toLower())
                               + QStringLiteral("(?![\\w.-])")))
            found.append(name);
    }
    for (const QString& name : ordered) {
        if (!name.contains(QLatin1Char('.')) || Graphemes::count(name) > 60 || name.contains(QLatin1Char('/')))
            continue;
        const std::optional<NameParts> parts = readableParts(name);
        if (!parts || parts->stem.isEmpty() || containsIgnoringCase(found, name))
            continue;
        const QString& stem = parts->stem;
        const QString& ext = parts->extension;
        static const QRegularExpression separators(QStringLiteral("[-_.]"));
        QString spoken = stem;
        spoken.replace(separators, QStringLiteral(" "));
        QString pattern = QStringLiteral("\\b") + QRegularExpression::escape(spoken) + QStringLiteral("\\b(")
                          + QStringLiteral("\\s+(dot\\s+)?") + QRegularExpression::escape(ext) + QStringLiteral("\\b");
        if (Graphemes::count(stem) > 3)
            pattern += QStringLiteral("|\\s+file\\b");
        pattern += QLatin1Char(')');
        if (claim(lowered, pattern))
            found.append(name);
    }
    return found.mid(0, 2);
}

std::optional<QString> ActiveDocument::file(const QString& name, const QString& folder)
{
    const QString path = QDir(folder).filePath(name);
    const QFileInfo info(path);
    // A regular file only: a FIFO, a device, a folder or a link is never read.
    if (!platform::SafeFileOpener::isRegularFile(path) || !info.isReadable())
        return std::nullopt;
    const QString resolvedFolder = QFileInfo(folder).canonicalFilePath();
    const QString resolvedFile = info.canonicalFilePath();
    if (resolvedFolder.isEmpty() || resolvedFile.isEmpty())
        return std::nullopt;
    const QString prefix = resolvedFolder.endsWith(QLatin1Char('/')) ? resolvedFolder : resolvedFolder + QLatin1Char('/');
    if (!resolvedFile.startsWith(prefix))
        return std::nullopt;
    return path;
}

QStringList ActiveDocument::keyFiles(const QString& folder)
{
    QStringList found;
    for (const QStringList& group : keyFileGroups()) {
        if (found.size() >= 2)
            break;
        for (const QString& name : group) {
            if (const auto path = file(name, folder)) {
                found.append(*path);
                break;
            }
        }
    }
    return found;
}

QList<ActiveDocument::Document> ActiveDocument::selectedFiles(const QString& question, const QStringList& screenNames,
                                                              bool fileManagerInFront, int limit, std::stop_token stop)
{
    if (!fileManagerInFront || !wantsDocument(question))
        return {};
    quint64 generation = 0;
    {
        const std::lock_guard lock(m_guard);
        if (m_busy) {
            diagnosticLog(QStringLiteral("talk: a file from the last question is still being read"));
            return {};
        }
        m_busy = true;
        generation = ++m_generation;
    }
    // The guard is free again at the end, or as soon as the caller gives up
    // on this read (its deadline), even while a read hangs on.
    const auto release = [this, generation] {
        const std::lock_guard lock(m_guard);
        if (m_generation == generation)
            m_busy = false;
    };
    const std::stop_callback releaseOnStop(stop, release);
    struct ReleaseAtEnd {
        const std::function<void()> run;
        ~ReleaseAtEnd() { run(); }
    } releaseAtEnd{release};

    const QStringList names = mentionedNames(question, screenNames);
    QStringList candidates;
    if (!names.isEmpty()) {
        if (const auto folder = fileManagerFrontFolder())
            for (const QString& name : names)
                if (const auto path = file(name, *folder))
                    candidates.append(*path);
        if (candidates.isEmpty())
            for (const QString& path : fileManagerSelection(2))
                if (names.contains(QFileInfo(path).fileName()))
                    candidates.append(path);
    } else if (matches(thisFilePattern(), question) && matches(readPattern(), question)) {
        candidates = fileManagerSelection(2);
    }
    if (names.isEmpty() && candidates.isEmpty() && matches(filesPattern(), question)) {
        if (const auto folder = fileManagerFrontFolder()) {
            candidates = fileManagerSelection(2);
            if (candidates.isEmpty())
                candidates = keyFiles(*folder);
        }
    }
    QList<Document> documents;
    for (const QString& path : candidates.mid(0, 2)) {
        if (stop.stop_requested())
            continue;
        if (auto document = readText(path, limit, stop))
            documents.append(std::move(*document));
    }
    return documents;
}

std::optional<QString> ActiveDocument::frontDocumentPath(qint64 pid)
{
    if (!m_services.focused || pid <= 0)
        return std::nullopt;
    if (const auto url = m_services.focused->documentURL(pid, std::chrono::milliseconds(documentURLTimeLimitMs))) {
        const QUrl parsed(*url, QUrl::StrictMode);
        if (parsed.isValid() && parsed.isLocalFile()) {
            const QFileInfo info(parsed.toLocalFile());
            if (platform::SafeFileOpener::isRegularFile(info.filePath()) && info.isReadable())
                return info.filePath();
        }
        return std::nullopt;
    }
    // Without a document URL: a file on the command line whose name the
    // window's title shows.
    const QString title = m_services.focused->windowTitle(pid);
    if (title.isEmpty())
        return std::nullopt;
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    QFile cmdline(proc + QStringLiteral("cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> arguments = cmdline.read(256 * 1024).split('\0');
    const QString cwd = QFileInfo(proc + QStringLiteral("cwd")).symLinkTarget();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString argument = QFile::decodeName(arguments.at(i));
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        QString path = argument;
        if (const QUrl url(argument, QUrl::StrictMode); url.isLocalFile())
            path = url.toLocalFile();
        else if (QDir::isRelativePath(path)) {
            if (cwd.isEmpty())
                continue;
            path = QDir(cwd).filePath(path);
        }
        const QFileInfo info(path);
        if (platform::SafeFileOpener::isRegularFile(path) && info.isReadable() && title.contains(info.fileName()))
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return std::nullopt;
}

std::optional<QString> ActiveDocument::fileManagerFrontFolder()
{
    if (fileManagerAccess() != FileManagerAccess::allowed
        || !hookFilled(bool(m_services.fileManager), "actions: active document", "file manager"))
        return std::nullopt;
    const auto window = m_services.fileManager->frontWindow(0, m_services.fileManagerLimit);
    if (!window) {
        diagnosticLog(QStringLiteral("talk: the file manager didn't answer in time"));
        return std::nullopt;
    }
    if (window->folder.isEmpty() || !QFileInfo(window->folder).isDir())
        return std::nullopt;
    return window->folder;
}

QStringList ActiveDocument::fileManagerSelection(int limit)
{
    if (fileManagerAccess() != FileManagerAccess::allowed || !m_services.fileManager || limit < 1)
        return {};
    const auto window =
        m_services.fileManager->frontWindow(maxSelectionExamined, m_services.fileManagerLimit);
    if (!window) {
        diagnosticLog(QStringLiteral("talk: the file manager didn't answer in time"));
        return {};
    }
    QStringList files;
    for (const QString& name : window->selected.mid(0, maxSelectionExamined)) {
        if (files.size() >= limit)
            break;
        if (const auto path = file(name, window->folder))
            files.append(*path);
    }
    return files;
}

} // namespace vimsel
