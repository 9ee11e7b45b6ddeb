#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Where a hazard stands in one file's text: the offsets of its uses.
using Finder = std::function<QList<qsizetype>(const QString& text)>;

// A hazard that one type owns: every use found outside the owner's files
// goes around it, in the files under `folder` whose text `scope` matches
// (all by default), unless the file goes through the owner (`through`)
// where a rule allows that. A rule that reads the headers of each file's
// area finds its uses through `findBeside` (given the file and those headers).
struct Rule {
    QString name;
    QString owner;
    QStringList suffixes;
    Finder find;
    QStringList ownerFiles;
    QRegularExpression scope = QRegularExpression(QString());
    QString folder = QString();
    QRegularExpression through = QRegularExpression();
    std::function<QList<qsizetype>(const QString& text, const QString& beside)> findBeside = {};
};

Finder matching(const QRegularExpression& pattern)
{
    return [pattern](const QString& text) {
        QList<qsizetype> at;
        auto matches = pattern.globalMatch(text);
        while (matches.hasNext())
            at << matches.next().capturedStart();
        return at;
    };
}

Finder matching(const char* expression)
{
    return matching(QRegularExpression(QString::fromLatin1(expression), QRegularExpression::MultilineOption));
}

// A QML element of `inner` type declared straight inside an element whose
// type name ends in `outer`.
Finder nestedElement(const QString& inner, const QString& outer)
{
    return [inner, outer](const QString& text) {
        static const QRegularExpression token(QStringLiteral(R"((//[^\n]*)|("(?:[^"\\\n]|\\.)*")|([A-Z]\w*)\s*\{|([{}]))"));
        QList<qsizetype> at;
        QStringList open;
        auto tokens = token.globalMatch(text);
        while (tokens.hasNext()) {
            const QRegularExpressionMatch next = tokens.next();
            if (next.hasCaptured(3)) {
                if (next.captured(3) == inner && !open.isEmpty() && open.last().endsWith(outer))
                    at << next.capturedStart(3);
                open << next.captured(3);
            } else if (next.captured(4) == QLatin1String("{")) {
                open << QString();
            } else if (next.captured(4) == QLatin1String("}") && !open.isEmpty()) {
                open.removeLast();
            }
        }
        return at;
    };
}

// A QML element of one of `types`, outside comments and strings.
Finder element(const QStringList& types)
{
    return [types](const QString& text) {
        static const QRegularExpression token(QStringLiteral(R"((//[^\n]*)|(/\*.*?\*/)|("(?:[^"\\\n]|\\.)*")|\b([A-Z]\w*)\s*\{)"),
                                              QRegularExpression::DotMatchesEverythingOption);
        QList<qsizetype> at;
        auto tokens = token.globalMatch(text);
        while (tokens.hasNext()) {
            const QRegularExpressionMatch next = tokens.next();
            if (next.hasCaptured(4) && types.contains(next.captured(4)))
                at << next.capturedStart(4);
        }
        return at;
    };
}
// A QML element outside comments and strings: its type, place, parent and
// own text (its nested elements left out).
struct QmlElement {
    QString type;
    qsizetype at;
    int parent;
    QString own;
};

QList<QmlElement> qmlElements(const QString& text)
{
    static const QRegularExpression token(
        QStringLiteral(R"((//[^\n]*)|(/\*.*?\*/)|("(?:[^"\\\n]|\\.)*")|\b([A-Z][\w.]*)\s*\{|([{}]))"),
        QRegularExpression::DotMatchesEverythingOption);
    QList<QmlElement> elements;
    QList<int> open;
    qsizetype from = 0;
    const auto keep = [&](qsizetype to) {
        if (!open.isEmpty() && open.last() >= 0)
            elements[open.last()].own += text.mid(from, to - from);
    };
    auto tokens = token.globalMatch(text);
    while (tokens.hasNext()) {
        const QRegularExpressionMatch next = tokens.next();
        if (next.hasCaptured(1) || next.hasCaptured(2)) {
            keep(next.capturedStart());
            from = next.capturedEnd();
        } else if (next.hasCaptured(4)) {
            keep(next.capturedStart());
            from = next.capturedEnd();
            elements.append({next.captured(4), next.capturedStart(4), open.isEmpty() ? -1 : open.last(), {}});
            open << int(elements.size() - 1);
        } else if (next.captured(5) == QLatin1String("{")) {
            // A script block or a grouped property: its element's own.
            open << (open.isEmpty() ? -1 : open.last());
        } else if (next.captured(5) == QLatin1String("}") && !open.isEmpty()) {
            if (open.size() < 2 || open.last() != open[open.size() - 2])
                keep(next.capturedStart());
            else
                keep(next.capturedEnd());
            from = next.capturedEnd();
            open.removeLast();
        }
    }
    return elements;
}

// The QML controls that are buttons of their own.
const QStringList& controlButtons()
{
    static const QStringList controls{QStringLiteral("Button"), QStringLiteral("AbstractButton"),
                                      QStringLiteral("ToolButton"), QStringLiteral("DelayButton")};
    return controls;
}

const QRegularExpression& buttonRole()
{
    static const QRegularExpression role(QStringLiteral(R"(\bAccessible\.role\s*:\s*Accessible\.Button\b)"));
    return role;
}

const QRegularExpression& accessibleIgnored()
{
    static const QRegularExpression ignored(QStringLiteral(R"(\bAccessible\.ignored\s*:\s*true\b)"));
    return ignored;
}

// A QML button that a screen reader cannot name, outside comments and
// strings: a Qt Quick Controls button, or an element whose role is a
// button, with neither an accessible name nor (a control's) text; an area
// that takes clicks, named neither itself nor by the item it sits in. An
// empty name is none. (Our own buttons name themselves in their files.)
Finder unnamedButton()
{
    return [](const QString& text) {
        static const QRegularExpression named(QStringLiteral(R"(\bAccessible\.name\s*:(?!\s*""\s*(?:\n|;|$)))"));
        static const QRegularExpression ownText(QStringLiteral(R"((?:^|[{;])\s*text\s*:(?!\s*""\s*(?:\n|;|$)))"),
                                                QRegularExpression::MultilineOption);
        static const QRegularExpression clicks(QStringLiteral(R"(\bon(?:Clicked|Tapped|DoubleClicked)\s*:)"));
        static const QStringList areas{QStringLiteral("MouseArea"), QStringLiteral("TapHandler")};
        const QList<QmlElement> elements = qmlElements(text);
        const auto namedBy = [&](const QmlElement& element) {
            return named.match(element.own).hasMatch() || accessibleIgnored().match(element.own).hasMatch();
        };
        QList<qsizetype> at;
        for (const QmlElement& element : elements) {
            const bool control = controlButtons().contains(element.type);
            if (control || buttonRole().match(element.own).hasMatch()) {
                if (!namedBy(element) && !(control && ownText.match(element.own).hasMatch()))
                    at << element.at;
            } else if (areas.contains(element.type) && clicks.match(element.own).hasMatch() && !namedBy(element)
                       && (element.parent < 0 || !namedBy(elements[element.parent]))) {
                at << element.at;
            }
        }
        return at;
    };
}

// A QML element whose role is a button but that a screen reader cannot
// press: no press action of its own (a Qt Quick Controls button has one),
// outside comments and strings, unless it is hidden from screen readers.
Finder unpressableButton()
{
    return [](const QString& text) {
        static const QRegularExpression pressAction(QStringLiteral(R"(\bAccessible\.onPressAction\s*:)"));
        QList<qsizetype> at;
        for (const QmlElement& element : qmlElements(text)) {
            if (buttonRole().match(element.own).hasMatch() && !controlButtons().contains(element.type)
                && !pressAction.match(element.own).hasMatch() && !accessibleIgnored().match(element.own).hasMatch())
                at << element.at;
        }
        return at;
    };
}

// The fields of our records that hold a name or title from outside (a
// helper's, an app's, a file's, a calendar's, an event's, a meeting's, a
// job's or a connector's).
constexpr const char* outsideFields =
    "name|title|app|appName|fileName|calendarName|jobTitle|helperName|eventTitle|meetingTitle";

// The text between the brace at `open` and its match, with every nested
// block emptied to "{}": a struct's own declarations.
QString ownBody(const QString& text, qsizetype open)
{
    QString body;
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('{')) {
            if (++depth == 2)
                body += c;
            if (depth == 1)
                continue;
        } else if (c == QLatin1Char('}')) {
            if (--depth == 0)
                break;
            if (depth == 1)
                body += c;
        }
        if (depth == 1)
            body += c;
    }
    return body;
}

// The names that `text` declares as hooks: members of a std::function type
// (or of an alias of one), and every member of a struct of hooks, services
// or dependencies (`struct Hooks`, `struct EditorServices`, `struct RailDeps`).
QSet<QString> hookNames(const QString& text)
{
    static const QRegularExpression alias(QStringLiteral(R"(\busing\s+(\w+)\s*=\s*std::function\s*<)"));
    QStringList types{QStringLiteral("std::function")};
    auto aliases = alias.globalMatch(text);
    while (aliases.hasNext())
        types << aliases.next().captured(1);
    QSet<QString> names;
    const QRegularExpression typed(QStringLiteral(R"((?<![\w:])(%1)\s*(<)?)").arg(types.join(QLatin1Char('|'))));
    static const QRegularExpression member(QStringLiteral(R"(^\s*(\w+)\s*[;={])"));
    auto uses = typed.globalMatch(text);
    while (uses.hasNext()) {
        const QRegularExpressionMatch use = uses.next();
        qsizetype end = use.capturedEnd();
        if (use.hasCaptured(2)) {
            for (int depth = 1; end < text.size() && depth > 0; ++end) {
                if (text[end] == QLatin1Char('<'))
                    ++depth;
                else if (text[end] == QLatin1Char('>') && text[end - 1] != QLatin1Char('-'))
                    --depth;
            }
        }
        const QRegularExpressionMatch name = member.match(text.mid(end, 200));
        if (name.hasMatch())
            names << name.captured(1);
    }
    static const QRegularExpression holder(
        QStringLiteral(R"(\bstruct\s+\w*(?:Hooks|Services|Deps|Needs)\s*(?:final\s*)?\{)"));
    static const QRegularExpression declared(QStringLiteral(R"((\w+)\s*(?:=.*|\{.*)?$)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression ends(QStringLiteral("[;}]"));
    static const QRegularExpression aside(QStringLiteral(R"(//[^\n]*|\b(?:public|private|protected)\s*:)"));
    static const QRegularExpression notMember(QStringLiteral(R"(^(?:using|friend|enum|struct|class|static_assert)\b)"));
    auto holders = holder.globalMatch(text);
    while (holders.hasNext()) {
        const QStringList statements = ownBody(text, holders.next().capturedEnd() - 1).split(ends);
        for (QString statement : statements) {
            statement = statement.remove(aside).trimmed();
            if (statement.isEmpty() || statement.contains(QLatin1Char('(')) || statement.contains(notMember))
                continue;
            const QRegularExpressionMatch name = declared.match(statement);
            if (name.hasMatch())
                names << name.captured(1);
        }
    }
    return names;
}

// Whether the statement that starts at `from` (a block or one statement)
// leaves another way than the hook: an `else` of its own after it, or, where
// the hook was found filled (`filled`), an answer it returns before the code
// that follows.
bool otherWay(const QString& text, qsizetype from, bool filled)
{
    qsizetype at = from;
    while (at < text.size() && text[at].isSpace())
        ++at;
    static const QRegularExpression answers(QStringLiteral(R"(^(?:co_)?return\s*[^\s;])"));
    if (filled && answers.match(text.mid(at, 20)).hasMatch())
        return true;
    for (int depth = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']')) {
            if (--depth == 0 && c == QLatin1Char('}'))
                break;
        } else if (c == QLatin1Char(';') && depth == 0) {
            break;
        }
    }
    static const QRegularExpression otherwise(QStringLiteral(R"(^\s*else\b(?!\s*if\b))"));
    return otherwise.match(text.mid(at + 1, 200)).hasMatch();
}

// A hook tested alone, `if (m_hooks.open)`, `if (!m_in.open)`,
// `if (m_services.reply.open)` or `if (m_panel.sources().open)`, but where
// the next statement fills it with a default; or a hook tested last after
// other conditions, or found empty last after others (`|| !m_hooks.open`);
// or a helper that forwards to a hook only when it is filled; but not a
// test that leaves another way (`otherWay`). A field is a hook where it
// hangs from a member of hooks, services or dependencies (`m_hooks`,
// `m_services`, `m_deps`), or where the file or a header of its area
// declares its name a hook (`hookNames`); other fields are values, and so
// is a field of the stored settings (`settings().x`).
QList<qsizetype> silentHookSkips(const QString& text, const QString& beside)
{
    const QString path =
        QStringLiteral(R"((?<whole>(?:\w+->)?(?<root>m_\w+)(?:(?:\.|->)(?!settings\(\))\w+(?:\(\))?)*\.(?<last>\w+)))");
    static const QRegularExpression alone(
        QStringLiteral(R"(\bif\s*\(\s*!?%1\s*\)(?!\s*\{?\s*\k<whole>\s*=[^=]))").arg(path));
    static const QRegularExpression after(QStringLiteral(R"(\bif\s*\([^;{]*&&\s*%1\s*\))").arg(path));
    static const QRegularExpression orEmpty(QStringLiteral(R"(\bif\s*\([^;{]*\|\|\s*!%1\s*\))").arg(path));
    static const QRegularExpression forwards(
        QStringLiteral(R"(\bif\s*\(\s*(\w+)\s*\)\s*\{?\s*\1\s*\(\s*std::forward\b)"));
    static const QRegularExpression holders(QStringLiteral(R"(^m_(?:hooks|services|deps)$)"));
    const QSet<QString> hooks = hookNames(text) | hookNames(beside);
    QList<qsizetype> at;
    for (const QRegularExpression* pattern : {&alone, &after, &orEmpty}) {
        auto matches = pattern->globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch next = matches.next();
            if ((holders.match(next.captured(u"root")).hasMatch() || hooks.contains(next.captured(u"last")))
                && !otherWay(text, next.capturedEnd(),
                             pattern != &orEmpty
                                 && !text.mid(next.capturedStart(), next.capturedStart(u"whole") - next.capturedStart())
                                         .contains(QLatin1Char('!'))))
                at << next.capturedStart();
        }
    }
    auto forwarded = forwards.globalMatch(text);
    while (forwarded.hasNext())
        at << forwarded.next().capturedStart();
    std::sort(at.begin(), at.end());
    return at;
}

// Where `expression` stands outside the arguments of every offMainThread call.
Finder outsideOffMainThread(const char* expression)
{
    const QRegularExpression pattern(QString::fromLatin1(expression));
    return [pattern](const QString& text) {
        static const QRegularExpression call(QStringLiteral(R"(\boffMainThread(?:Within)?\s*<)"));
        QList<std::pair<qsizetype, qsizetype>> jobs;
        auto calls = call.globalMatch(text);
        while (calls.hasNext()) {
            const qsizetype open = text.indexOf(QLatin1Char('('), calls.next().capturedEnd());
            if (open < 0)
                break;
            qsizetype close = open;
            for (int depth = 0; close < text.size(); ++close) {
                if (text[close] == QLatin1Char('('))
                    ++depth;
                else if (text[close] == QLatin1Char(')') && --depth == 0)
                    break;
            }
            jobs.append({open, close});
        }
        QList<qsizetype> at;
        auto uses = pattern.globalMatch(text);
        while (uses.hasNext()) {
            const qsizetype use = uses.next().capturedStart();
            if (std::none_of(jobs.cbegin(), jobs.cend(),
                             [use](const auto& job) { return use > job.first && use < job.second; }))
                at << use;
        }
        return at;
    };
}

// `text` with its comments and the insides of its string and character
// literals blanked, offsets kept.
QString codeOnly(const QString& text)
{
    QString code = text;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        const QChar next = i + 1 < code.size() ? code[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            for (; i < code.size() && code[i] != u'\n'; ++i)
                code[i] = u' ';
        } else if (c == u'/' && next == u'*') {
            for (; i + 1 < code.size() && !(code[i] == u'*' && code[i + 1] == u'/'); ++i) {
                if (code[i] != u'\n')
                    code[i] = u' ';
            }
            if (i + 1 < code.size())
                code[i] = code[i + 1] = u' ';
            ++i;
        } else if (c == u'"' || (c == u'\'' && (i == 0 || !code[i - 1].isLetterOrNumber()))) {
            for (++i; i < code.size() && code[i] != c && code[i] != u'\n'; ++i) {
                if (code[i] == u'\\' && i + 1 < code.size())
                    code[i++] = u' ';
                code[i] = u' ';
            }
        }
    }
    return code;
}

// A lambda that captures, written inside the operand of a co_await: g++ 12
// destroys its captures twice (a double free, or a count dropped once too
// often).
Finder lambdaInsideCoAwait()
{
    return [](const QString& text) {
        const QString code = codeOnly(text);
        static const QRegularExpression await(QStringLiteral(R"(\bco_await\b)"));
        static const QRegularExpression lambda(
            QStringLiteral(R"((?<![\w)\]\s])(\s*)\[\s*[^\]\s][^\]]*\]\s*(?:\(|\{|mutable\b|->))"));
        QList<qsizetype> at;
        auto awaits = await.globalMatch(code);
        while (awaits.hasNext()) {
            const qsizetype from = awaits.next().capturedEnd();
            qsizetype end = from;
            for (int depth = 0; end < code.size(); ++end) {
                const QChar c = code[end];
                if (c == u'(' || c == u'[' || c == u'{')
                    ++depth;
                else if ((c == u')' || c == u']' || c == u'}') && --depth < 0)
                    break;
                else if (c == u';' && depth == 0)
                    break;
            }
            const QRegularExpressionMatch found = lambda.match(code.mid(from, end - from));
            if (found.hasMatch())
                at << from + found.capturedEnd(1);
        }
        return at;
    };
}

// A coroutine's co_return of what outlives it (a member, what a pointer or
// an iterator reaches, a field): QCoro 0.8's Task moves from a non-const
// lvalue, so the member or cache is left empty. A local named alone may go.
Finder returnedFromOutside()
{
    return [](const QString& text) {
        static const QRegularExpression returned(QStringLiteral(
            R"(\bco_return\s+((?:\*\s*)?(?:this->)?[A-Za-z_]\w*(?:(?:\.|->)[A-Za-z_]\w*|\[[^\]\n]*\])*)\s*;)"));
        static const QRegularExpression local(QStringLiteral(R"(^(?!m_)[A-Za-z_]\w*$)"));
        QList<qsizetype> at;
        auto all = returned.globalMatch(codeOnly(text));
        while (all.hasNext()) {
            const QRegularExpressionMatch next = all.next();
            if (!local.match(next.captured(1)).hasMatch())
                at << next.capturedStart();
        }
        return at;
    };
}

// An awaiter built in braces inside a co_await: g++ 12 destroys it twice, so
// it must hold nothing that needs destroying, and say so where it is made.
Finder bracedAwaiterNotTrivial()
{
    return [](const QString& text) {
        const QString code = codeOnly(text);
        static const QRegularExpression braced(QStringLiteral(R"(\bco_await\s+([A-Z]\w*)\s*\{)"));
        QList<qsizetype> at;
        auto all = braced.globalMatch(code);
        while (all.hasNext()) {
            const QRegularExpressionMatch next = all.next();
            const QString name = next.captured(1);
            if (name != QLatin1String("ClockSleep")
                && !code.contains(QStringLiteral("is_trivially_destructible_v<") + name + u'>'))
                at << next.capturedStart();
        }
        return at;
    };
}

// A class holding a thread pool of its own that declares members after it:
// they go first, while the pool's jobs may still use them.
Finder poolNotLast()
{
    return [](const QString& text) {
        static const QRegularExpression pool(QStringLiteral(R"(\b(QThreadPool)\s+\w+\s*;(?!\s*\};))"));
        QList<qsizetype> at;
        auto pools = pool.globalMatch(codeOnly(text));
        while (pools.hasNext())
            at << pools.next().capturedStart(1);
        return at;
    };
}

// The shell's teardown without a wait for Qt's pool after its areas went
// and before the platform's services go: a job an area started as it went
// calls into a service that is gone.
Finder poolLeftBeforeThePlatform()
{
    return [](const QString& text) {
        const QString code = codeOnly(text);
        static const QRegularExpression teardown(
            QStringLiteral(R"(ShellComposition::~ShellComposition\(\)\s*\{((?:(?!\n\}).)*)\n\})"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression waitsLast(
            QStringLiteral(R"(\breset\((?:(?!\breset\().)*\bwaitForDone\s*\(\s*\)\s*;\s*$)"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression waitsFirst(QStringLiteral(R"(^(?:(?!\breset\().)*\bwaitForDone\s*\()"),
                                                   QRegularExpression::DotMatchesEverythingOption);
        QList<qsizetype> at;
        const QRegularExpressionMatch found = teardown.match(code);
        if (found.hasMatch() && (!waitsLast.match(found.captured(1)).hasMatch()
                                 || !waitsFirst.match(found.captured(1)).hasMatch()))
            at << found.capturedStart();
        return at;
    };
}

// A class made from `base` whose destructor does not begin by waiting for
// the base's workers: a job still running then calls into a half-gone
// object ("pure virtual method called").
Finder workersLeftRunning(const QString& base)
{
    return [base](const QString& text) {
        const QRegularExpression made(QStringLiteral(R"(\bclass\s+(\w+)\s+(?:final\s*)?:\s*public\s+(?:\w+::)*)") + base
                                      + QStringLiteral(R"(\b(?!::))"));
        QList<qsizetype> at;
        auto classes = made.globalMatch(text);
        while (classes.hasNext()) {
            const QRegularExpressionMatch next = classes.next();
            const QRegularExpression waits(QStringLiteral(R"(~%1\s*\(\s*\)\s*override\s*\{\s*waitForWorkers\s*\(\s*\)\s*;)")
                                               .arg(next.captured(1)));
            if (!waits.match(text).hasMatch())
                at << next.capturedStart();
        }
        return at;
    };
}

QList<Rule> rules()
{
    const QStringList cpp{QStringLiteral(".cpp"), QStringLiteral(".h")};
    const QString fields = QString::fromLatin1(outsideFields);
    // Such a field read whole (not called, not read further) in C++ and in
    // QML, a string literal of either, and a field handed straight to one
    // of the owners.
    const QString cppField = QStringLiteral("(?<![\\w.>])[A-Za-z_][\\w.\\[\\]]*(?:\\.|->)(?:") + fields
        + QStringLiteral(")\\b(?!\\s*[.(])");
    const QString owned = QStringLiteral(R"x((?<!OutsideText::isolated\()(?<!OutsideText::line\()(?<!OutsideText::body\())x")
        + QStringLiteral(R"x((?<!OutsideText::withoutControls\()(?<!LogText::escaped\())x");
    const QString cppLiteral =
        QStringLiteral(R"((?:(?:QStringLiteral|QLatin1String)\(\s*)?u?"(?:[^"\\\n]|\\.)*"\)?)");
    const QString qmlField = QStringLiteral("[A-Za-z_][\\w.]*\\.(?:") + fields + QStringLiteral(")\\b");
    const QString qmlLiteral = QStringLiteral(R"("[^"\n]*")");
    const QString plus = QStringLiteral("\\s*\\+\\s*");
    QList<Rule> all{
        // QCoro 0.8's signal awaiter calls through a freed awaiter when a
        // queued emission comes after its wait ended.
        {QStringLiteral("signal wait"), QStringLiteral("SignalWait"), cpp,
         matching(R"(\bqCoro\s*\([^;{}]*?,\s*&|\bqCoroSignalListener\b)"), {QStringLiteral("src/kit/SignalWait.h")}},
        // Items that are never drawn, laid out by hand in a fixed number of
        // passes, measure short where wrapped text nests deeper than that.
        {QStringLiteral("layout by hand"), QStringLiteral("LayoutWindow"),
         {QStringLiteral(".cpp"), QStringLiteral(".h"), QStringLiteral(".qml")}, matching(R"(\bensurePolished\s*\()"),
         {}, QRegularExpression(QString()), QStringLiteral("src/")},
        // A menu keeps a listener on a Repeater among its entries that
        // outlives the menu: the page's teardown then reads the freed menu.
        {QStringLiteral("menu rows made by a Repeater"), QStringLiteral("SettingsMenu's model"),
         {QStringLiteral(".qml")}, nestedElement(QStringLiteral("Repeater"), QStringLiteral("Menu")), {}},
        // A record's stored name joined onto a folder, or handed to a
        // removal, reaches wherever its ".." or "/" lead; only a confined
        // path keeps it beneath its folder. Tests lay out files by name.
        {QStringLiteral("record path"), QStringLiteral("ConfinedPath"), cpp,
         matching(R"(\bfilePath\s*\([^;()]*(?:\.|->)(?:fileName|folderName)\b(?!\s*\())"
                  R"(|(?:u'/'|QLatin1Char\('/'\)|"/"\)?|'/')\s*\+\s*[\w.>\-]*(?:\.|->)(?:fileName|folderName)\b(?!\s*\())"
                  R"(|\b(?:QFile::remove|QFile::rename|removeRecursively|moveNoReplace|::unlink|::rename)\s*\()"
                  R"([^;]*?(?:(?:\.|->)(?:fileName|folderName)\b(?!\s*\()|thumbnailPath\s*\())"),
         {QStringLiteral("src/store/ConfinedPath.cpp")}, QRegularExpression(QString()), QStringLiteral("src/")},
        // The trash moves whatever a path names, a folder or a whole
        // library; a confined path hands it only a file or folder of its own.
        {QStringLiteral("trash call"), QStringLiteral("ConfinedPath"), cpp,
         matching(R"((?:\.|->)\s*(?:trashFile|moveToTrash|restoreFile)\s*\()"),
         {QStringLiteral("src/store/ConfinedPath.cpp")}},
        // Making a network access manager reads the metadata of Qt's network
        // plugins: a service made at launch keeps its own as NetworkOnDemand,
        // made at the first request.
        {QStringLiteral("network access manager member"), QStringLiteral("NetworkOnDemand"), cpp,
         matching(R"(\bQNetworkAccessManager\s+m_\w+\s*[;{])"), {QStringLiteral("src/store/NetworkOnDemand.h")},
         QRegularExpression(QString()), QStringLiteral("src/")},
        // A child started any other way keeps Vimsel's descriptors, its
        // group or no parent-death signal, and its tree outlives it. A
        // QProcess object of any use but its plain values, a fork or exec of
        // any kind, a shell or a library's spawn. Tests start programs of
        // their own directly (X servers, peers, the app they test, the
        // processes they check the launcher against), each within the test:
        // the rule holds in src.
        {QStringLiteral("process start"), QStringLiteral("ChildProcess"), cpp,
         matching(R"((?<!#include <)\bQProcess\b(?!::(?:splitCommand|nullDevice|ExitStatus|NormalExit|CrashExit)\b))"
                  R"(|(?:(?:^|[=(;{}!,?]|&&|\|\|)\s*|\breturn\s+|(?<![\w>])::|\bstd::))"
                  R"((?:v?fork|posix_spawnp?|system|popen|exec(?:l|lp|le|v|vp|ve|vpe)|fexecve)\s*\()"
                  R"(|\bg_spawn_\w+\s*\(|\bg_(?:desktop_)?app_info_launch\w*\s*\()"),
         {QStringLiteral("src/platform/ChildProcess.h"), QStringLiteral("src/platform/ChildProcess.cpp"),
          QStringLiteral("src/platform/reaper/DescendantReaper.cpp"),
          // Hands applications over with the launcher's child setup.
          QStringLiteral("src/platform/launcher/GioAppLauncher.cpp")},
         QRegularExpression(QString()), QStringLiteral("src/")},
        // An outside name inside one of our sentences can reorder it or
        // break its line: what is shown, read aloud or put in a prompt goes
        // through OutsideText, a log line through LogText. In C++ below
        // src/: such a field joined with "+" to a string literal, or given
        // to ".arg(", without going through either; a statement (or braced
        // entry) that compares builds no sentence.
        {QStringLiteral("outside name in a sentence"), QStringLiteral("OutsideText"), cpp,
         matching(QRegularExpression(QStringLiteral(R"((?<=[;{}])(?![^;{}]*[=!]=)[^;{}]*?\K(?:)") + cppLiteral + plus
                                     + cppField + u'|' + cppField + plus + cppLiteral
                                     + QStringLiteral(R"(|\.arg\([^;{}]*?)") + owned + cppField + u')')),
         {QStringLiteral("src/kit/OutsideText.cpp"), QStringLiteral("src/platform/LogText.cpp")},
         QRegularExpression(QString()), QStringLiteral("src/")},
        // In QML below src/: a string literal joined with "+" to such a
        // field of a model (an object's name excepted); the model makes the
        // sentence, with the name isolated.
        {QStringLiteral("outside name in a view's sentence"), QStringLiteral("OutsideText"), {QStringLiteral(".qml")},
         matching(QRegularExpression(QStringLiteral(R"(^(?!\s*objectName\s*:)[^\n]*?\K(?:)") + qmlLiteral + plus
                                         + QStringLiteral(R"(\(?\s*)") + qmlField + u'|' + qmlField
                                         + QStringLiteral(R"((?:\s*\|\|\s*"")?\s*\)?)") + plus + qmlLiteral + u')',
                                     QRegularExpression::MultilineOption)),
         {}, QRegularExpression(QString()), QStringLiteral("src/")},
        // A whole track decodes for tens to hundreds of milliseconds: on
        // the GUI thread it stalls what is on screen. It decodes in a job
        // handed to offMainThread.
        {QStringLiteral("track decode"), QStringLiteral("offMainThread"), cpp, matching(R"(\bdecodeTrack\s*\()"),
         {QStringLiteral("src/voice/TrackDecoder.h"), QStringLiteral("src/voice/TrackDecoder.cpp")},
         QRegularExpression(QString()), QStringLiteral("src/"), QRegularExpression(QStringLiteral(R"(\boffMainThread\s*<)"))},
        // A view that loads before its image provider is on the engine
        // shows none of its images: ViewImages is made before the view and
        // holds the provider while it lives. (A benchmark's bare page has
        // one of its own.)
        {QStringLiteral("image provider"), QStringLiteral("ViewImages"), cpp,
         matching(R"(\b(?:add|remove)ImageProvider\s*\()"), {QStringLiteral("src/kit/surface/ViewImages.cpp")},
         QRegularExpression(QString()), QStringLiteral("src/")},
        // A focus or text read of the screen waits on the accessibility bus
        // for up to its message time-out (a walk up to its budget): on the
        // GUI thread a slow program in front freezes the app. Outside the
        // readers it runs inside a job handed to offMainThread.
        {QStringLiteral("focus or text read"), QStringLiteral("offMainThread"), cpp,
         outsideOffMainThread(R"((?:\.|->)\s*(?:focusedWindowTitle|focusIsTextEntry|focusIsSearchField|windowText|)"
                              R"(frontAppLine)\s*\()"),
         {QStringLiteral("src/screen/FocusReader.h"), QStringLiteral("src/screen/FocusReader.cpp"),
          QStringLiteral("src/screen/ScreenReader.h"), QStringLiteral("src/screen/ScreenReader.cpp")},
         QRegularExpression(QStringLiteral(R"(\b(?:ScreenReader|FocusReader|ScreenReading)\b|\breader\(\))")),
         QStringLiteral("src/")},
        // The same holds for the tree itself: a focus read, hit test, press,
        // walk or switch of the bus waits on it for up to its time-out. The
        // readers behind ScreenReader and ActiveDocument run only on their
        // callers' pool threads.
        {QStringLiteral("accessibility-tree call"), QStringLiteral("offMainThread"), cpp,
         outsideOffMainThread(R"((?:\.|->)\s*(?:focusedWindow|focusedElement|elementAt|elementsAt|pressAt|)"
                              R"(walkFocusedWindow|walkWindow|selectedItems|documentURL|pageAddress|isEnabled|)"
                              R"(setEnabled)\s*\()"),
         {QStringLiteral("src/screen/FocusReader.cpp"), QStringLiteral("src/screen/ScreenElementReader.cpp"),
          QStringLiteral("src/actions/documents/AccessibleFocusedDocument.cpp"),
          QStringLiteral("src/actions/documents/AccessibleFileManagerView.cpp")},
         QRegularExpression(QStringLiteral(R"(\bAccessibilityTree\b)")), QStringLiteral("src/")},
        // A server that passes on another's key repeats gives them as
        // releases and presses: whatever reads the server's key events for
        // the app tells repeats through KeyRepeats. (Qt's own key events
        // and a test's look at what a window was given are not meant.)
        {QStringLiteral("X key event read"), QStringLiteral("KeyRepeats"), cpp,
         matching(R"((\bcase\s+|==\s*)(XI_RawKey|XI_Key|Key)(Press|Release)\b|\bXCB_(INPUT_(RAW_)?)?KEY_(PRESS|RELEASE)\b)"),
         {QStringLiteral("src/platform/input/KeyRepeats.h"), QStringLiteral("src/platform/input/KeyRepeats.cpp")},
         QRegularExpression(QString()), QStringLiteral("src/"), QRegularExpression(QStringLiteral(R"(\bKeyRepeats\b)"))},
        // The server's modifier state asked after a key event was read may
        // have let the chord's modifiers go: the modifiers of a key or
        // click come from the key events before it, through KeyModifiers.
        {QStringLiteral("modifiers read from the server's state"), QStringLiteral("KeyModifiers"), cpp,
         matching(R"(&\s*(ShiftMask|ControlMask|Mod[1-5]Mask)\b|\b(ShiftMask|ControlMask|Mod[1-5]Mask)\s*&[^&=]|)"
                  R"(&\s*XCB_MOD_MASK_|\bXkbGetState\s*\()"),
         {QStringLiteral("src/platform/input/KeyModifiers.h"), QStringLiteral("src/platform/input/KeyModifiers.cpp")},
         QRegularExpression(QString()), QStringLiteral("src/")},
        // An overlay's presenter shapes it on every frame: a region set
        // beside it is undone by its next shaping.
        {QStringLiteral("overlay shape"), QStringLiteral("OverlayPresenter"), cpp,
         matching(R"((->|\.)\s*setBoundingRegion\s*\(|(->|\.)\s*setInputRegion\s*\([^;]*\bwinId\s*\(\))"),
         {QStringLiteral("src/kit/overlay/OverlayPresenter.cpp")}},
        // A region takes a list of rectangles as it keeps them, sorted by
        // rows; one of shapes laid one after the other is unsorted, and
        // what is cut from it then loses whole rows.
        {QStringLiteral("region from rectangles"), QStringLiteral("DrawnRegion"), cpp, matching(R"((->|\.)\s*setRects\s*\()"),
         {QStringLiteral("src/kit/overlay/DrawnRegion.cpp")}},
        // A text control laid out whole what it holds, and a TextEdit hands
        // back another text than it was given: every editable or selectable
        // text goes through the kit's fields and their EditorGuard.
        {QStringLiteral("text control"), QStringLiteral("the kit's text fields"), {QStringLiteral(".qml")},
         element({QStringLiteral("TextEdit"), QStringLiteral("TextArea"), QStringLiteral("TextField"),
                  QStringLiteral("TextInput")}),
         {QStringLiteral("src/kit/qml/SettingsEditor.qml"), QStringLiteral("src/kit/qml/SettingsField.qml"),
          QStringLiteral("src/kit/qml/SettingsInlineField.qml"), QStringLiteral("src/kit/qml/TextBox.qml"),
          QStringLiteral("src/kit/qml/LineField.qml"), QStringLiteral("src/kit/qml/SelectableText.qml"),
          QStringLiteral("src/kit/qml/LongTextView.qml")},
         QRegularExpression(QString()), QStringLiteral("src/")},
        // A hook filled at the root answers what its call did: a "true"
        // after a call whose answer it drops tells a card that a refused
        // job started (and the card clears the user's task).
        {QStringLiteral("success answered regardless"), QStringLiteral("the call's own answer"), cpp,
         matching(R"(\);[ \t]*\n[ \t]*return true;[ \t]*\n[ \t]*\};)"), {}, QRegularExpression(QString()),
         QStringLiteral("src/app/compose/")},
        // QRectF names its corners y-down: where frames are y-up, a corner
        // by that name is the one across (a panel put above the screen).
        {QStringLiteral("y-up corner"), QStringLiteral("ScreenSpace"), cpp,
         matching(R"(\.(bottomLeft|bottomRight)\s*\(\s*\)|\btoYUp\s*\([^;]*\)\s*\.\s*(topLeft|topRight)\s*\(\s*\))"),
         {QStringLiteral("src/kit/ScreenSpace.h"), QStringLiteral("src/kit/ScreenSpace.cpp")},
         QRegularExpression(QStringLiteral(R"(\b(ScreenSpace|ScreenFrames|toYUp)\b)")), QStringLiteral("src/")},
        // sendfile cannot take MSG_NOSIGNAL: a closed peer raises SIGPIPE,
        // which ends a host that has not set it aside.
        {QStringLiteral("sendfile"), QStringLiteral("HTTPConnection"), cpp, matching(R"(\bsendfile\s*\()"),
         {QStringLiteral("src/server/HTTPConnection.cpp")}},
        // A window centred by hand on a screen's area stands over the
        // windows shown, the drawn notch and the helpers' rail, and a
        // frame taller than the area hangs past its edge: WindowPlace puts
        // it wholly on the screen and apart from them.
        {QStringLiteral("window placed by hand"), QStringLiteral("WindowPlace"), cpp,
         matching(R"(\bsetPosition\s*\([^;]*\bcenter\s*\(\s*\))"), {QStringLiteral("src/kit/WindowPlace.cpp")},
         QRegularExpression(QString()), QStringLiteral("src/")},
        // A window set by its own arithmetic on the usable area, in a file
        // that reads that area (the centred form is the rule above).
        {QStringLiteral("window placed by hand"), QStringLiteral("WindowPlace"), cpp,
         matching(R"(\bset(?:Geometry|Position)\s*\((?![^;]*(?:WindowPlace::|\bcenter\s*\())[^;]*\b(?:area|visible|availableGeometry)\b)"),
         {QStringLiteral("src/kit/WindowPlace.cpp")}, QRegularExpression(QStringLiteral(R"(\bavailableGeometry\s*\(|\bscreenArea\b)")),
         QStringLiteral("src/")},
        // A window set among the shown ones by place() alone covers the
        // welcome wherever no strip beside it has room for the window;
        // placeOpening() moves the welcome aside for it.
        {QStringLiteral("window opened over the welcome"), QStringLiteral("WindowPlace::placeOpening"), cpp,
         matching(R"(\bset(?:Geometry|Position)\s*\((?![^;]*\bplaceOpening\b)[^;]*\bshownFrames\s*\()"),
         {QStringLiteral("src/kit/WindowPlace.cpp")}, QRegularExpression(QString()), QStringLiteral("src/")},
        // A card put in the notch stack keeps the size it had when it came:
        // once its content grows (a lookup's results after the loading
        // state), its lower rows hang outside its window and take no click.
        // The panel's resize hook tells the stack the new size.
        {QStringLiteral("stacked card of a fixed size"), QStringLiteral("NotchCardPanel::setOnResize"), cpp,
         matching(R"(\bNotchCardPanel>\(|\bnew\s+NotchCardPanel\()"), {},
         QRegularExpression(QStringLiteral(R"(\bNotchStack::Slot::)")), QStringLiteral("src/"),
         QRegularExpression(QStringLiteral(R"(\bsetOnResize\s*\()"))},
        // A wait that gives up after Qt's default five seconds fails on a
        // loaded machine: each says how long it may wait for what it checks.
        {QStringLiteral("wait of Qt's default five seconds"), QStringLiteral("a wait given its own time"), cpp,
         matching(R"(\bQTRY_(VERIFY2?|COMPARE)\s*\()"), {}, QRegularExpression(QString()), QStringLiteral("tests/")},
        // A helper program that says it is ready once a time has passed says
        // so too early on a loaded machine, before its windows are drawn or
        // placed: it says so once they have drawn themselves.
        {QStringLiteral("ready told after a time"), QStringLiteral("FirstPaint"), cpp,
         matching(R"(\bsingleShot\s*\(\s*[1-9][0-9]*\s*,(?:(?!singleShot)[\s\S]){0,400}?"ready\b)"), {},
         QRegularExpression(QString()), QStringLiteral("tests/")},
        // A bus started bare outlives a test that fails or crashes, with the
        // services it started (the accessibility bus's own among them).
        {QStringLiteral("bus start"), QStringLiteral("the bus fixtures"), cpp,
         matching("\\b(?:start|setProgram)\\s*\\(\\s*QStringLiteral\\(\"(?:dbus-daemon|[^\"]*at-spi-bus-launcher)\"\\)"),
         {QStringLiteral("tests/support/SessionBus.cpp"), QStringLiteral("tests/support/PrivateSessionBus.cpp"),
          QStringLiteral("tests/support/AccessibilityBus.h")}},
        // A query over a connection of its own makes a new client of the
        // sound server each time: a page or a watch that asks again and
        // again floods the server. Device queries and watches share the kept
        // connection; the stream volumes' short conversations and the
        // system-audio tap's recording stream have their own.
        // Qt takes every configure notice sent to the root window for the
        // screens changing and asks the server for all of them again: the
        // root's children's notices are asked for on Qt's connection only
        // by the overlay shaping, which keeps them from Qt.
        {QStringLiteral("root substructure notice"), QStringLiteral("X11OverlayShaping"), cpp,
         matching(R"(\bXCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY\b)"),
         {QStringLiteral("src/platform/overlay/X11OverlayShaping.cpp")}, QRegularExpression(QString()),
         QStringLiteral("src/")},
        // Qt's device list connects to the sound server and waits for it on
        // the thread that makes it: held by value, it is made with its owner,
        // at launch. Only the outputs make one, at their first use.
        {QStringLiteral("Qt device list"), QStringLiteral("the outputs' first use"), cpp,
         matching(R"((?<![\w:<])QMediaDevices\s+\w+\s*[;{(]|\bnew\s+QMediaDevices\b)"
                  R"(|\bmake_(?:unique|shared)\s*<\s*QMediaDevices\s*>)"),
         {QStringLiteral("src/platform/audio/QtAudioOut.cpp"), QStringLiteral("src/platform/audio/QtAudioRenderOut.cpp")},
         QRegularExpression(QString()), QStringLiteral("src/")},
        {QStringLiteral("sound-server connection"), QStringLiteral("PulseConnection"), cpp,
         matching(R"(\bpa_context_new\w*\s*\(|\bPulseSession\s+\w+\s*[;({])"),
         {QStringLiteral("src/platform/audio/PulseConnection.cpp"), QStringLiteral("src/platform/audio/PulseSession.cpp"),
          QStringLiteral("src/platform/audio/PulseStreamVolumes.cpp"),
          QStringLiteral("src/platform/systemaudio/PulseSystemAudioTap.cpp")}},
        // A picture character that the desktop's fonts may not hold: it
        // draws as a missing-glyph box where no colour emoji font is.
        {QStringLiteral("symbol drawn from a font"), QStringLiteral("StrokeSymbol"), {QStringLiteral(".qml")},
         matching(QRegularExpression(QStringLiteral("[\\x{1F000}-\\x{1FAFF}]"))), {}},
        {QStringLiteral("media class that leaves its workers running"), QStringLiteral("MediaFiles::waitForWorkers"),
         cpp, workersLeftRunning(QStringLiteral("MediaFiles")), {}},
        // A symbol that the app's own set draws (a tick, a cross, a chevron,
        // a warning, a gear, a keyboard, a star, an arrow), put alone as a
        // font's character: it is drawn in another weight and size than its
        // neighbours, or as a missing-glyph box where the font lacks it.
        {QStringLiteral("symbol drawn from a font"), QStringLiteral("StrokeSymbol"), {QStringLiteral(".qml")},
         matching(QRegularExpression(QStringLiteral(R"("(?=\s*[^\s\x22])(?:\s|[✓✔✕✖✗×˄˅‹›⚠⚙⌨★☆↗↘]|\\u(?:271[3-7]|00[dD]7|02[cC][45]|)"
                                                    R"(203[9aA]|26[aA]0|2699|2328|260[56]|219[78]))+")"))),
         {}, QRegularExpression(QString()), QStringLiteral("src/")},
        // What a screen reader says of a button is its name: one without
        // says "button" and nothing of what it does.
        {QStringLiteral("button without an accessible name"), QStringLiteral("Accessible.name"), {QStringLiteral(".qml")},
         unnamedButton(), {}, QRegularExpression(QString()), QStringLiteral("src/")},
        // A screen reader presses a button through its press action: one
        // without does nothing when pressed that way.
        {QStringLiteral("button without a press action"), QStringLiteral("Accessible.onPressAction"),
         {QStringLiteral(".qml")}, unpressableButton(), {}, QRegularExpression(QString()), QStringLiteral("src/")},
        // A card that closes itself once a sleep or a clock's timer ran out
        // closes under the user's pointer: a life the stack counts down is
        // held while the pointer rests on the cards.
        {QStringLiteral("card closed by a timer of its own"), QStringLiteral("NotchLife"), cpp,
         matching(QRegularExpression(
             QStringLiteral(R"(\b(?:ClockSleep\s*\{|after\s*\()(?:(?!\n\}).){0,800}?\b(?:stack|notch)(?:\(\))?->dismiss\s*\()"),
             QRegularExpression::DotMatchesEverythingOption)),
         {}, QRegularExpression(QString()), QStringLiteral("src/")},
        {QStringLiteral("lambda written inside a co_await"), QStringLiteral("a lambda named before it"), cpp,
         lambdaInsideCoAwait(), {}},
        {QStringLiteral("co_return of what outlives the coroutine"), QStringLiteral("std::move or copyOf"), cpp,
         returnedFromOutside(), {}},
        {QStringLiteral("braced awaiter that needs destroying"), QStringLiteral("a trivially destructible awaiter"), cpp,
         bracedAwaiterNotTrivial(), {}},
        // Qt's opener starts xdg-open itself, with whatever descriptors the
        // app holds and no one to end it.
        {QStringLiteral("page opened around the launcher"), QStringLiteral("ChildProcess::openInDesktop"), cpp,
         matching(R"(\bQDesktopServices\s*::\s*openUrl\b)"), {}},
        // An opener started by hand skips the checks of what it is given.
        {QStringLiteral("page opened around the launcher"), QStringLiteral("ChildProcess::openInDesktop"), cpp,
         matching(R"("xdg-open")"), {QStringLiteral("src/platform/ChildProcess.cpp")}, QRegularExpression(QString()),
         QStringLiteral("src/")},
        // QCoro's await of a future, or a watcher's, goes on inside the
        // caller when the future has finished already.
        {QStringLiteral("future awaited around its owner"), QStringLiteral("platform::waitForFuture"), cpp,
         matching(R"(#\s*include\s*[<"](?:QCoro/)?(?:QCoroFuture|QCoroCore|qcoro/qcorofuture\.h|qcoro/qcorocore\.h|)"
                  R"(qcorofuture\.h|qcorocore\.h)[>"]|\bQFutureWatcher\b)"),
         {QStringLiteral("src/platform/FutureWait.h")}, QRegularExpression(QString()), QStringLiteral("src/")},
        // An address from a reply, a page or a peer may name a file that
        // runs when opened: only Vimsel's own are opened unchecked.
        {QStringLiteral("outside address opened as Vimsel's own"), QStringLiteral("ChildProcess::openOutsideAddress"),
         cpp, matching(R"(\bChildProcess\s*::\s*openInDesktop\b)"),
         {QStringLiteral("src/platform/ChildProcess.cpp"), QStringLiteral("src/platform/launcher/XdgFileLauncher.cpp"),
          QStringLiteral("src/app/compose/PlatformComposition.cpp")},
         QRegularExpression(QString()), QStringLiteral("src/")},
        // A job may use a static it first made, destroyed before the queue
        // that runs the jobs left at exit: a queue held in a static runs them
        // as the application object goes.
        {QStringLiteral("queue in a static left to the statics' destruction"),
         QStringLiteral("SerialQueue::Lifetime::process"), cpp,
         matching(R"(\bstatic\s+SerialQueue\s+\w+\s*[({](?![^;]*Lifetime::process))"), {},
         QRegularExpression(QString()), QStringLiteral("src/")},
        {QStringLiteral("thread pool declared before other members"), QStringLiteral("the class's last member"),
         {QStringLiteral(".h")}, poolNotLast(), {}},
        {QStringLiteral("shell teardown that leaves Qt's pool running"), QStringLiteral("QThreadPool::waitForDone"),
         {QStringLiteral("ShellComposition.cpp")}, poolLeftBeforeThePlatform(), {}},
        // An X server picked by xvfb-run -a: two started at once take the
        // same number, and one of them fails.
        {QStringLiteral("X server started by xvfb-run"), QStringLiteral("scripts/with-own-display"), {QString()},
         matching(R"(\bxvfb-run\b)"), {QStringLiteral("scripts/with-own-display")}},
    };
    // A hook found empty and skipped without a word: the step the user
    // took does nothing and nothing names why. Every area but platform and
    // kit, which stand below the diagnostic log's floor and cannot write to it.
    for (const char* folder : {"src/actions/", "src/app/", "src/boards/", "src/cards/", "src/cloud/", "src/connectors/",
                               "src/dictation/", "src/helpers/", "src/island/", "src/jobpage/", "src/jobs/",
                               "src/library/", "src/meetings/", "src/meetingsui/", "src/notch/", "src/onboarding/",
                               "src/panels/", "src/recordings/", "src/results/", "src/screen/", "src/server/",
                               "src/settingsui/", "src/sketches/", "src/speech/", "src/store/", "src/talk/",
                               "src/updates/", "src/voice/"})
        all.append({QStringLiteral("silent hook skip"), QStringLiteral("hookFilled"), cpp, {},
                    {QStringLiteral("src/store/DiagnosticLog.cpp")}, QRegularExpression(QString()),
                    QLatin1String(folder), QRegularExpression(), silentHookSkips});
    return all;
}

QStringList sourcesUnder(const QString& root)
{
    QStringList files;
    for (const char* folder : {"src", "tests", "bench"}) {
        QDirIterator it(QDir(root).filePath(QString::fromLatin1(folder)),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // What runs the suite and the benchmarks.
    QDirIterator scripts(QDir(root).filePath(QStringLiteral("scripts")), QDir::Files);
    while (scripts.hasNext())
        files << scripts.next();
    for (const char* runner : {".ci/run", "Makefile"})
        if (QFileInfo::exists(QDir(root).filePath(QString::fromLatin1(runner))))
            files << QDir(root).filePath(QString::fromLatin1(runner));
    files.sort();
    return files;
}

// The text of the headers of the area that `relative` (a path under `root`)
// stands in, `src/jobs/` for `src/jobs/question/Card.cpp`, kept in `known`.
QString areaHeaders(const QString& root, const QString& relative, QHash<QString, QString>& known)
{
    const QString area = relative.section(QLatin1Char('/'), 0, 1);
    const auto found = known.constFind(area);
    if (found != known.cend())
        return *found;
    QStringList paths;
    QDirIterator it(QDir(root).filePath(area), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    QString text;
    for (const QString& path : std::as_const(paths)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    known.insert(area, text);
    return text;
}

// Every use outside its owner, as "path:line: <rule> outside <owner>".
QStringList usesAroundOwners(const QString& root)
{
    const QDir base(root);
    const QList<Rule> all = rules();
    QHash<QString, QString> headers;
    QStringList problems;
    for (const QString& path : sourcesUnder(root)) {
        const QString relative = base.relativeFilePath(path);
        // This check's own table names the patterns.
        if (relative == QLatin1String("tests/structure/tst_owners.cpp"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            problems << relative + QStringLiteral(": cannot be read");
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        for (const Rule& rule : all) {
            if (rule.ownerFiles.contains(relative) || !relative.startsWith(rule.folder)
                || !rule.scope.match(text).hasMatch()
                || (!rule.through.pattern().isEmpty() && rule.through.match(text).hasMatch())
                || std::none_of(rule.suffixes.cbegin(), rule.suffixes.cend(),
                                [&](const QString& suffix) { return relative.endsWith(suffix); }))
                continue;
            const QList<qsizetype> uses =
                rule.findBeside ? rule.findBeside(text, areaHeaders(root, relative, headers)) : rule.find(text);
            for (const qsizetype at : uses) {
                const qsizetype line = text.left(at).count(QLatin1Char('\n')) + 1;
                problems << QStringLiteral("%1:%2: %3 outside %4").arg(relative).arg(line).arg(rule.name, rule.owner);
            }
        }
    }
    return problems;
}

using Tree = QMap<QString, QString>;

} // namespace

class TestOwners : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyUseGoesThroughItsOwner_data();
    void everyUseGoesThroughItsOwner();
};

void TestOwners::everyUseGoesThroughItsOwner_data()
{
    QTest::addColumn<Tree>("tree");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("signal waits")
        << Tree{{"src/kit/SignalWait.h", "return qCoro(sender, &Class::signal);\n"},
                {"src/a/Fine.cpp", "co_await waitForSignal(this, &A::done);\nco_await qCoro(worker.get()).waitForFinished();\n"},
                {"src/a/Wait.cpp", "\n co_await qCoro(self.data(),\n  &A::done, 10s);\n"},
                {"tests/a/tst_a.cpp", "auto g = qCoroSignalListener(&a, &A::done);\n"}}
        << QStringList{"src/a/Wait.cpp:2: signal wait outside SignalWait",
                       "tests/a/tst_a.cpp:1: signal wait outside SignalWait"};
    QTest::newRow("layouts by hand")
        << Tree{{"src/kit/LayoutWindow.cpp", "void LayoutWindow::layOut() { m_control->polishItems(); }\n"},
                {"src/a/Measure.cpp", "\nfor (int pass = 0; pass < 2; ++pass)\n    item->ensurePolished();\n"},
                {"src/a/qml/Box.qml", "Column {\n    Component.onCompleted: column.ensurePolished()\n}\n"},
                {"tests/a/tst_a.cpp", "layout->ensurePolished();\n"}}
        << QStringList{"src/a/Measure.cpp:3: layout by hand outside LayoutWindow",
                       "src/a/qml/Box.qml:2: layout by hand outside LayoutWindow"};
    QTest::newRow("menu rows")
        << Tree{{"src/a/qml/Fine.qml", "SettingsMenu {\n  model: rows\n  entry: MenuItem {}\n}\nColumn { Repeater {} }\n"},
                {"src/a/qml/Rows.qml", "Item {\n  // Menu { Repeater {} }\n  SettingsAddAppMenu {\n    title: \"{\"\n"
                                       "    Repeater { model: 2 }\n  }\n  Menu { MenuItem {} Repeater {} }\n}\n"}}
        << QStringList{"src/a/qml/Rows.qml:5: menu rows made by a Repeater outside SettingsMenu's model",
                       "src/a/qml/Rows.qml:7: menu rows made by a Repeater outside SettingsMenu's model"};
    QTest::newRow("overlay shapes")
        << Tree{{"src/kit/overlay/OverlayPresenter.cpp", "shaping->setBoundingRegion(m_window.winId(), bounding);\n"},
                {"src/a/Stage.cpp", "\nm_services.shaping->setInputRegion(entry.panel->winId(), region);\n"
                                    "m_services.shaping->setBoundingRegion(id, {});\n"},
                {"src/a/Island.cpp", "m_window->setInputRegion(region);\npresenter().setOutline(region);\n"}}
        << QStringList{"src/a/Stage.cpp:2: overlay shape outside OverlayPresenter",
                       "src/a/Stage.cpp:3: overlay shape outside OverlayPresenter"};
    QTest::newRow("y-up corners")
        << Tree{{"src/a/Stage.cpp", "QRectF frameOf() { return screens.toYUp(rect); }\n"
                                    "origin = frameOf(*same).bottomLeft();\n"
                                    "origin = ScreenSpace::originOf(frameOf(*same));\n"
                                    "const QPointF p = screens.toYUp(r).topLeft();\n"},
                {"src/a/Down.cpp", "const QPointF corner = rect.bottomRight();\n"},
                {"tests/a/tst_a.cpp", "ScreenSpace space;\nconst QPoint corner = window.geometry().bottomLeft();\n"}}
        << QStringList{"src/a/Stage.cpp:2: y-up corner outside ScreenSpace",
                       "src/a/Stage.cpp:4: y-up corner outside ScreenSpace"};
    QTest::newRow("text controls")
        << Tree{{"src/kit/qml/TextBox.qml", "FocusScope {\n  TextArea { id: editor }\n}\n"},
                {"src/a/qml/Card.qml", "Item {\n  // TextEdit { }\n  LineField { text: \"TextField {\" }\n"
                                       "  TextArea {\n    wrapMode: TextEdit.Wrap\n  }\n  /* TextInput {} */\n"
                                       "  Column { TextInput { } }\n  TextField{}\n}\n"},
                {"tests/a/Probe.qml", "TextEdit {}\n"}}
        << QStringList{"src/a/qml/Card.qml:4: text control outside the kit's text fields",
                       "src/a/qml/Card.qml:8: text control outside the kit's text fields",
                       "src/a/qml/Card.qml:9: text control outside the kit's text fields"};
    QTest::newRow("record paths")
        << Tree{{"src/store/ConfinedPath.cpp", "return QDir(m_folder).filePath(recording.fileName);\n"},
                {"src/a/Fine.cpp", "QDir(folder).filePath(name);\nQDir(f).filePath(info.fileName());\n"
                                   "QFile::remove(path);\nlabel + u'/' + entry.fileName();\n"},
                {"src/a/Join.cpp", "QDir(*folder).filePath(recording->fileName);\n"
                                   "const QString p = folder + u'/' + r.fileName;\n"
                                   "root.filePath(job.folderName);\n"},
                {"src/a/Remove.cpp", "\nQFile::remove(Recording::thumbnailPath(dir, id));\n"
                                     "FileMove::moveNoReplace(from, QDir(to).absoluteFilePath(move.fileName));\n"},
                {"tests/a/tst_a.cpp", "QFile video(QDir(videos).filePath(recording.fileName));\n"}}
        << QStringList{"src/a/Join.cpp:1: record path outside ConfinedPath", "src/a/Join.cpp:2: record path outside ConfinedPath",
                       "src/a/Join.cpp:3: record path outside ConfinedPath",
                       "src/a/Remove.cpp:2: record path outside ConfinedPath",
                       "src/a/Remove.cpp:3: record path outside ConfinedPath"};
    QTest::newRow("trash calls")
        << Tree{{"src/store/ConfinedPath.cpp", "return trash.trashFile(path());\n"},
                {"src/platform/trash/XdgFileTrash.cpp",
                 "std::optional<QString> trashFile(const QString& path) override;\nQFile::moveToTrash(path, &at);\n"},
                {"src/a/Trash.cpp", "m_trash.moveToTrash(file);\nm_trash->trashFile(video);\ntrash . restoreFile(a, b);\n"}}
        << QStringList{"src/a/Trash.cpp:1: trash call outside ConfinedPath", "src/a/Trash.cpp:2: trash call outside ConfinedPath",
                       "src/a/Trash.cpp:3: trash call outside ConfinedPath"};
    QTest::newRow("network access manager members")
        << Tree{{"src/store/NetworkOnDemand.h", "NetworkOnDemand m_network;\n"},
                {"src/a/Client.h", "NetworkOnDemand m_network;\nQNetworkAccessManager m_network;\nQNetworkAccessManager* m_peer;\n"},
                {"tests/a/tst_a.cpp", "QNetworkAccessManager m_network;\n"}}
        << QStringList{"src/a/Client.h:2: network access manager member outside NetworkOnDemand"};
    QTest::newRow("process starts")
        << Tree{{"src/platform/ChildProcess.cpp", "QProcess process;\n::fork();\n"},
                {"src/a/Fine.cpp", "#include <QProcess>\nconst auto words = QProcess::splitCommand(line);\n"
                                   "QProcessEnvironment env;\nClock& Clock::system() {}\nstatic QFont system(double size);\n"
                                   "auto l = QLocale::system();\nm_engine.execute(x);\n// between fork and exec\n"},
                {"src/a/Start.cpp", "QProcess process;\nprocess.start();\n"},
                {"src/a/Held.h", "std::unique_ptr<QProcess> m_keeper;\n"},
                {"src/a/Once.cpp", "QProcess::startDetached(program, {});\nQProcess::execute(program);\n"},
                {"src/a/Fork.cpp", "if (::fork() == 0)\n    execvp(argv[0], argv);\n"},
                {"src/a/Shell.cpp", "const int code = std::system(line);\nFILE* f = popen(line, \"r\");\n"},
                {"src/a/Spawn.cpp", "posix_spawnp(&pid, name, nullptr, nullptr, argv, envp);\n"
                                    "g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, &pid, &error);\n"
                                    "g_app_info_launch(app, nullptr, nullptr, &error);\n"},
                {"tests/a/tst_a.cpp", "QProcess peer;\npeer.start(program);\n::fork();\n"}}
        << QStringList{"src/a/Fork.cpp:1: process start outside ChildProcess",
                       "src/a/Fork.cpp:2: process start outside ChildProcess",
                       "src/a/Held.h:1: process start outside ChildProcess",
                       "src/a/Once.cpp:1: process start outside ChildProcess",
                       "src/a/Once.cpp:2: process start outside ChildProcess",
                       "src/a/Shell.cpp:1: process start outside ChildProcess",
                       "src/a/Shell.cpp:2: process start outside ChildProcess",
                       "src/a/Spawn.cpp:1: process start outside ChildProcess",
                       "src/a/Spawn.cpp:2: process start outside ChildProcess",
                       "src/a/Spawn.cpp:3: process start outside ChildProcess",
                       "src/a/Start.cpp:1: process start outside ChildProcess"};
    QTest::newRow("outside names in C++ sentences")
        << Tree{{"src/a/Look.cpp", "QString A::line() const\n{\n    return job.title + QStringLiteral(\" is ready.\");\n}\n"
                                   "QString A::help() const { return QStringLiteral(\"Stop %1\").arg(m_job->title); }\n"
                                   "QString A::fine() const { return OutsideText::isolated(job.title) + u\" is ready\"; }\n"
                                   "void A::log() { diagnosticLog(\"job \" + platform::LogText::escaped(job.title)); }\n"
                                   "bool A::same() const { return a.name == b.name + QStringLiteral(\".monitor\"); }\n"
                                   "QString A::called() const { return QStringLiteral(\"x\") + job.title.trimmed(); }\n"
                                   "QVariantMap A::row() const {\n    return {{\"label\", QStringLiteral(\"Edit \")\n"
                                   "        + helper->name}, {\"id\", id}};\n}\n"
                                   "QString A::arg() const { return u\"Stop %1\"_s.arg(OutsideText::isolated(m->title)); }\n"},
                {"src/kit/OutsideText.cpp", "QString b() { return QStringLiteral(\"\\u2068\") + a.name; }\n"},
                {"tests/a/tst_a.cpp", "QCOMPARE(x, QStringLiteral(\"Stop \") + job.title);\n"}}
        << QStringList{"src/a/Look.cpp:3: outside name in a sentence outside OutsideText",
                       "src/a/Look.cpp:5: outside name in a sentence outside OutsideText",
                       "src/a/Look.cpp:11: outside name in a sentence outside OutsideText"};
    QTest::newRow("outside names in views' sentences")
        << Tree{{"src/a/qml/View.qml", "Text { text: \"Stop \" + row.job.title + \"?\" }\n"
                                       "Item {\n    objectName: \"row-\" + modelData.name\n"
                                       "    Accessible.name: modelData.name\n}\n"
                                       "Switch { label: \"Show \" + (tile.helper.name || \"\") + \" on the edge\" }\n"
                                       "Text { text: row.job.stopQuestion }\n"
                                       "Text { text: modelData.name + \" is on\"; elide: Text.ElideRight }\n"
                                       "Text { text: modelData.titles + \" more\" }\n"},
                {"tests/a/View.qml", "Text { text: \"Stop \" + row.job.title }\n"}}
        << QStringList{"src/a/qml/View.qml:1: outside name in a view's sentence outside OutsideText",
                       "src/a/qml/View.qml:6: outside name in a view's sentence outside OutsideText",
                       "src/a/qml/View.qml:8: outside name in a view's sentence outside OutsideText"};
    QTest::newRow("track decodes")
        << Tree{{"src/voice/TrackDecoder.cpp", "DecodedTrack decodeTrack(const QString& path, int rate, QString* error)\n"},
                {"src/a/Worker.cpp", "std::function<Decoded()> job = [path] { return decodeTrack(path, 48000, &e); };\n"
                                     "co_await offMainThread<Decoded>(std::move(job));\n"},
                {"src/a/Player.cpp", "\nDecodedTrack track = decodeTrack(path, rate, &error);\n"},
                {"tests/a/tst_a.cpp", "const DecodedTrack t = decodeTrack(file, 44100, nullptr);\n"}}
        << QStringList{"src/a/Player.cpp:2: track decode outside offMainThread"};
    QTest::newRow("image providers")
        << Tree{{"src/kit/surface/ViewImages.cpp", "engine.addImageProvider(id, m_provider);\n"},
                {"src/a/Fine.cpp", ": m_shots(engine, QStringLiteral(\"shots\"), [this] { return m_shot; })\n"},
                {"src/a/Card.cpp", "m_card.load();\nengine.addImageProvider(QStringLiteral(\"shots\"), new Shots);\n"},
                {"src/b/Pictures.cpp", "\n\nm_engine->removeImageProvider(\"shots\");\n"},
                {"bench/a/bench_a.cpp", "engine.addImageProvider(QStringLiteral(\"bare\"), bare);\n"}}
        << QStringList{"src/a/Card.cpp:2: image provider outside ViewImages",
                       "src/b/Pictures.cpp:3: image provider outside ViewImages"};
    QTest::newRow("focus and text reads")
        << Tree{{"src/screen/FocusReader.cpp", "bool FocusReader::focusIsTextEntry(qint64 pid)\n"
                                               "{\n    return m_tree.focusedElement(pid, 0.2).has_value();\n}\n"},
                {"src/a/Title.cpp", "ScreenReader* screen = &reader;\n"
                                    "s.title = [screen](qint64 pid) { return screen->focusedWindowTitle(pid); };\n"},
                {"src/a/Text.cpp", "ScreenReader* screen = &reader;\ns.text = [screen](qint64 pid) {\n"
                                   "    return offMainThread<QString>([screen, pid] { return screen->windowText(pid, 9, true, 0.5).text; });\n"
                                   "};\nconst bool entry = screen -> focusIsTextEntry (pid);\n"},
                {"src/a/Front.cpp", "\nconst auto line = m_needs.screen.reader().frontAppLine(pid);\n"},
                {"src/a/Drafter.cpp", "const bool search = co_await m_services.focusIsSearchField(pid);\n"},
                {"tests/a/tst_a.cpp", "ScreenReader reader(platform);\nQVERIFY(reader.focusIsSearchField(7));\n"}}
        << QStringList{"src/a/Front.cpp:2: focus or text read outside offMainThread",
                       "src/a/Text.cpp:5: focus or text read outside offMainThread",
                       "src/a/Title.cpp:2: focus or text read outside offMainThread"};
    QTest::newRow("accessibility-tree calls")
        << Tree{{"src/app/compose/TalkPress.cpp", "platform::AccessibilityTree* tree = &m_needs.accessibility;\n"
                                                  "s.press = [tree](QPointF p) { return tree->pressAt(p.toPoint(), accept); };\n"},
                {"src/app/compose/TalkLabel.cpp",
                 "platform::AccessibilityTree* tree = &m_needs.accessibility;\ns.label = [tree](QPointF p) {\n"
                 "    return offMainThread<bool>([tree, p] { return tree -> elementAt (p.toPoint(), 0.05).has_value(); });\n"
                 "};\nconst auto window = m_tree.focusedWindow(pid, 0.3);\n"},
                {"src/app/compose/TalkTitle.cpp", "const auto window = m_tree.focusedWindow(pid, 0.3);\n"},
                {"src/a/Switch.cpp", "platform::AccessibilityTree* tree = &m_tree;\n"
                                     "in.setBus = [tree](bool on) { return tree->setEnabled(on); };\n"
                                     "const bool on = m_tree.isEnabled();\n"},
                {"src/a/Site.cpp", "void f(platform::AccessibilityTree& tree) { tree.pageAddress(pid, 0.2, 300); }\n"},
                {"src/a/Off.cpp", "platform::AccessibilityTree* tree;\n"
                                  "QCoro::Task<bool> on = offMainThread<bool>([tree] { return tree->setEnabled(true); });\n"},
                {"src/a/Button.cpp", "m_action->setEnabled(false);\n"},
                {"src/screen/FocusReader.cpp", "AccessibilityTree& m_tree;\nm_tree.focusedWindow(pid, 0.2);\n"}}
        << QStringList{"src/a/Site.cpp:1: accessibility-tree call outside offMainThread",
                       "src/a/Switch.cpp:2: accessibility-tree call outside offMainThread",
                       "src/a/Switch.cpp:3: accessibility-tree call outside offMainThread",
                       "src/app/compose/TalkLabel.cpp:5: accessibility-tree call outside offMainThread",
                       "src/app/compose/TalkPress.cpp:2: accessibility-tree call outside offMainThread"};
    QTest::newRow("X key event reads")
        << Tree{{"src/platform/input/KeyRepeats.cpp", "case XI_RawKeyPress:\n"},
                {"src/a/Watch.cpp", "KeyRepeats m_repeats;\n\nswitch (type) {\ncase XI_RawKeyRelease:\n"},
                {"src/a/Reader.cpp", "\nif (event.type == KeyPress)\n"},
                {"src/a/Xcb.cpp", "\n\nswitch (type) { case XCB_INPUT_RAW_KEY_PRESS:\n"},
                {"src/a/Window.cpp", "if (event->type() == QEvent::KeyPress)\ncase QEvent::KeyRelease:\n"},
                {"tests/a/tst_a.cpp", "if (event.type == KeyPress)\n"}}
        << QStringList{"src/a/Reader.cpp:2: X key event read outside KeyRepeats",
                       "src/a/Xcb.cpp:3: X key event read outside KeyRepeats"};
    QTest::newRow("modifiers read from the server's state")
        << Tree{{"src/a/Grab.cpp", "if (stored & modifierBit::shift)\n    out |= ShiftMask;\nmods = ShiftMask | ControlMask;\n"},
                {"src/a/Watch.cpp", "XQueryPointer(d, root, &r, &c, &x, &y, &wx, &wy, &mask);\nif (mask & ShiftMask)\n"},
                {"src/a/Xkb.cpp", "\nXkbGetState(display, XkbUseCoreKbd, &state);\n"},
                {"src/a/Xcb.cpp", "\n\nif (event->state & XCB_MOD_MASK_CONTROL)\n"},
                {"tests/a/tst_a.cpp", "if (mask & ControlMask)\n"}}
        << QStringList{"src/a/Watch.cpp:2: modifiers read from the server's state outside KeyModifiers",
                       "src/a/Xcb.cpp:3: modifiers read from the server's state outside KeyModifiers",
                       "src/a/Xkb.cpp:2: modifiers read from the server's state outside KeyModifiers"};
    QTest::newRow("file sends")
        << Tree{{"src/server/HTTPConnection.cpp", "const ssize_t n = ::sendfile(socket, file, offset, count);\n"},
                {"src/a/Fine.cpp", "// Like sendfile, but quiet.\nsendFileQuietly(fd, file, &at, n);\n"},
                {"src/a/Copy.cpp", "\n\n::sendfile (out, in, nullptr, size);\n"}}
        << QStringList{"src/a/Copy.cpp:3: sendfile outside HTTPConnection"};
    QTest::newRow("waits of Qt's default five seconds")
        << Tree{{"tests/a/tst_a.cpp", "QTRY_" "VERIFY_WITH_TIMEOUT(shown(), 20000);\nQTRY_" "COMPARE(count, 2);\n"
                                      "QTRY_" "VERIFY2 (ready,\n    \"not ready\");\n"},
                {"src/a/A.cpp", "// QTRY_" "VERIFY(x) is for tests.\n"}}
        << QStringList{"tests/a/tst_a.cpp:2: wait of Qt's default five seconds outside a wait given its own time",
                       "tests/a/tst_a.cpp:3: wait of Qt's default five seconds outside a wait given its own time"};
    QTest::newRow("ready after a time")
        << Tree{{"tests/a/helper.cpp", "QTimer::singleShot(500, &window, [&] {\n    const QPoint a = send.pos();\n"
                                       "    std::printf(\"ready %d\\n\", a.x());\n});\n"},
                {"tests/b/Helper.cpp", "\nQTimer::singleShot(800, [] { say(QStringLiteral(\"ready \") + where()); });\n"},
                {"tests/a/fine.cpp", "QTimer::singleShot(0, &app, [] { std::puts(\"ready\"); });\n"
                                     "const FirstPaint painted({&window}, [] { std::puts(\"ready\"); });\n"
                                     "QTimer::singleShot(200, &app, [] { app.quit(); });\n"},
                {"src/a/A.cpp", "QTimer::singleShot(500, this, [this] { Q_EMIT done(); });\n"}}
        << QStringList{"tests/a/helper.cpp:1: ready told after a time outside FirstPaint",
                       "tests/b/Helper.cpp:2: ready told after a time outside FirstPaint"};
    QTest::newRow("bus starts")
        << Tree{{"tests/support/SessionBus.cpp", "m_bus->setProgram(QStringLiteral(\"dbus-daemon\"));\n"},
                {"tests/a/tst_fine.cpp", "QVERIFY(!QStandardPaths::findExecutable(QStringLiteral(\"dbus-daemon\")).isEmpty());\n"},
                {"tests/a/tst_bus.cpp", "\nbus.start(QStringLiteral(\"dbus-daemon\"), {});\n"},
                {"tests/b/tst_a11y.cpp", "launcher.start(QStringLiteral(\"/usr/libexec/at-spi-bus-launcher\"), {});\n"}}
        << QStringList{"tests/a/tst_bus.cpp:2: bus start outside the bus fixtures",
                       "tests/b/tst_a11y.cpp:1: bus start outside the bus fixtures"};
    QTest::newRow("root substructure notices")
        << Tree{{"src/platform/overlay/X11OverlayShaping.cpp", "const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;\n"},
                {"src/a/Watch.cpp", "\nconst quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;\n"},
                {"tests/a/tst_a.cpp", "mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;\n"}}
        << QStringList{"src/a/Watch.cpp:2: root substructure notice outside X11OverlayShaping"};
    QTest::newRow("Qt device lists")
        << Tree{{"src/platform/audio/QtAudioOut.cpp", "m_mediaDevices = std::make_unique<QMediaDevices>();\n"},
                {"src/a/Fine.cpp", "#include <QMediaDevices>\nclass QMediaDevices;\nstd::unique_ptr<QMediaDevices> m_devices;\n"
                                   "const auto d = QMediaDevices::defaultAudioOutput();\n"},
                {"src/a/Out.h", "class Out {\n    QMediaDevices m_mediaDevices;\n};\n"},
                {"src/a/Out.cpp", "auto* list = new QMediaDevices(this);\nm_list = std::make_shared<QMediaDevices>();\n"},
                {"tests/a/tst_a.cpp", "QMediaDevices devices;\n"}}
        << QStringList{"src/a/Out.cpp:1: Qt device list outside the outputs' first use",
                       "src/a/Out.cpp:2: Qt device list outside the outputs' first use",
                       "src/a/Out.h:2: Qt device list outside the outputs' first use"};
    QTest::newRow("sound-server connections")
        << Tree{{"src/platform/audio/PulseConnection.cpp", "m_context = pa_context_new(api, \"Vimsel\");\n"},
                {"src/a/Fine.cpp", "m_connection.run([&](pa_context* c) { return pa_context_get_server_info(c, cb, &d); });\n"},
                {"src/a/Devices.cpp", "\n    PulseSession session;\n"},
                {"src/a/Own.cpp", "pa_context* context = pa_context_new_with_proplist(api, \"x\", list);\n"}}
        << QStringList{"src/a/Devices.cpp:2: sound-server connection outside PulseConnection",
                       "src/a/Own.cpp:1: sound-server connection outside PulseConnection"};
    QTest::newRow("success answered regardless")
        << Tree{{"src/app/compose/Fine.cpp", "card.startJob = [a](const QString& t) {\n    if (!a)\n        return false;\n"
                                             "    return a->start(t);\n};\nauto moving = run([plan] {\n    move(*plan);\n"
                                             "    return true;\n});\n"},
                {"src/app/compose/Start.cpp", "card.startJob = [a](const QString& t) {\n    a->start(t);\n    return true;\n};\n"
                                              "jobs.openPath = [this](const QString& p) {\n    m_opener->openFile(p, n);\n"
                                              "    return true;\n    };\n"},
                {"src/a/Elsewhere.cpp", "f = [] {\n    g();\n    return true;\n};\n"}}
        << QStringList{"src/app/compose/Start.cpp:2: success answered regardless outside the call's own answer",
                       "src/app/compose/Start.cpp:6: success answered regardless outside the call's own answer"};
    QTest::newRow("windows placed by hand")
        << Tree{{"src/a/Window.cpp", "const QRect area = screen->availableGeometry();\n"
                                     "m_window->setPosition(area.center() - QPoint(w / 2, h / 2));\n"
                                     "window.setPosition(area.center().x() - 10, area.top());\n"},
                {"src/a/Fine.cpp", "WindowPlace::put(*m_window, centre, centre - QPoint(w / 2, h / 2));\n"
                                   "m_window->setPosition(anchor);\nconst QPoint c = area.center();\n"},
                {"tests/a/tst_a.cpp", "window.setPosition(area.center());\n"},
                {"src/a/Panel.cpp", "const QRect area = screen->availableGeometry();\n"
                                    "m_panel->setGeometry(area.right() + 1 - width - inset, area.top() + inset, w, h);\n"
                                    "m_panel->setGeometry(QRect(place(area, size), size));\n"
                                    "m_panel->setGeometry(WindowPlace::place(frame, area, {}));\n"},
                {"src/a/Rim.cpp", "window->setGeometry(area.toAlignedRect());\n"}}
        << QStringList{"src/a/Panel.cpp:2: window placed by hand outside WindowPlace",
                       "src/a/Panel.cpp:3: window placed by hand outside WindowPlace",
                       "src/a/Window.cpp:2: window placed by hand outside WindowPlace",
                       "src/a/Window.cpp:3: window placed by hand outside WindowPlace"};
    QTest::newRow("windows opened over the welcome")
        << Tree{{"src/a/Guide.cpp", "m_window->setGeometry(place(area, size, WindowPlace::shownFrames(m_window.get())));\n"
                                    "m_card->setGeometry(\n    WindowPlace::place(r, a, WindowPlace::shownFrames(), f));\n"},
                {"src/a/Fine.cpp", "m_window->setGeometry(first ? WindowPlace::placeOpening(*m_window, r, a, {}, f, m)\n"
                                   "                            : place(a, s, WindowPlace::shownFrames(m_window)));\n"
                                   "const QList<QRect> shown = WindowPlace::shownFrames(m_window);\n"}}
        << QStringList{"src/a/Guide.cpp:1: window opened over the welcome outside WindowPlace::placeOpening",
                       "src/a/Guide.cpp:2: window opened over the welcome outside WindowPlace::placeOpening"};
    QTest::newRow("silent hook skips")
        << Tree{{"src/boards/Panels.cpp", "if (self && self->m_services.cursor)\n    self->m_services.cursor->fly(to);\n"
                                          "const auto edge = m_services.stack ? m_services.stack->edge(d) : none;\n"},
                {"src/island/Bar.cpp", "if (m_deps.log)\n    m_deps.log(line);\n"},
                {"src/jobs/Card.cpp", "if (m_hooks.open)\n    m_hooks.open(id);\nif (!m_services.copy)\n    return;\n"
                                      "if (hookFilled(bool(m_hooks.open), \"jobs\", \"open\"))\n    m_hooks.open(id);\n"
                                      "if (!m_services.now)\n    m_services.now = [] { return 0; };\n"},
                {"src/meetings/ui/Page.cpp", "if (m_in.showAccount) {\n    m_in.showAccount();\n}\n"},
                {"src/meetings/ui/Page.h", "struct Inputs {\n    std::function<void()> showAccount;\n};\n"},
                {"src/notch/Panel.h",
                 "using Open = std::function<void(const QString&)>;\nstruct Sources {\n    Open showSettings;\n};\n"},
                {"src/notch/Panel.cpp", "if (m_panel.sources().showSettings)\n    m_panel.sources().showSettings(tab);\n"
                                        "if (!m_panel.sources().now)\n    m_panel.sources().now = [] { return 0; };\n"},
                {"src/panels/Draft.cpp", "if (!m_services.copyText)\n    return;\n"
                                         "if (url.isValid()\n    && m_services.openUrl)\n    m_services.openUrl(url);\n"
                                         "if (url.isValid() && hookFilled(bool(m_services.openUrl), \"panels\", \"open\"))\n"
                                         "    m_services.openUrl(url);\n"},
                {"src/results/Later.cpp", "if (self && self->m_services.dismiss)\n    self->m_services.dismiss();\n"
                                          "if (!self->m_hooks.now)\n    self->m_hooks.now = [] { return 0; };\n"},
                {"src/other/Card.cpp", "if (m_hooks.open)\n    m_hooks.open(id);\n"},
                {"src/results/Look.cpp", "if (!job || !m_services.thumbnails)\n    return;\n"
                                         "if (!job || !m_content.map)\n    return;\n"
                                         "if (!job || !hookFilled(bool(m_services.thumbnails), \"results\", \"thumbnails\"))\n"
                                         "    return;\n"},
                {"src/talk/Assistant.cpp", "template <class F, class... A>\n"
                                           "void call(const F& function, A&&... arguments)\n{\n"
                                           "    if (function)\n        function(std::forward<A>(arguments)...);\n}\n"
                                           "R ask(const std::function<R()>& f, R no) { return f ? f() : no; }\n"},
                {"src/talk/Turn.cpp", "if (m_services.reply.finish)\n    m_services.reply.finish(run);\n"
                                      "if (!m_services.clock.after)\n    m_services.clock.after = later;\n"
                                      "if (m_services.settings().playSounds)\n    playCue(cue);\n"
                                      "if (run.isEvent && m_services.host.setEventTurn)\n"
                                      "    m_services.host.setEventTurn(n);\n"
                                      "if (hookFilled(bool(m_services.reply.send), \"talk\", \"send\"))\n"
                                      "    m_services.reply.send(run);\n"}}
        << QStringList{"src/boards/Panels.cpp:1: silent hook skip outside hookFilled",
                       "src/island/Bar.cpp:1: silent hook skip outside hookFilled",
                       "src/jobs/Card.cpp:1: silent hook skip outside hookFilled",
                       "src/jobs/Card.cpp:3: silent hook skip outside hookFilled",
                       "src/meetings/ui/Page.cpp:1: silent hook skip outside hookFilled",
                       "src/notch/Panel.cpp:1: silent hook skip outside hookFilled",
                       "src/panels/Draft.cpp:1: silent hook skip outside hookFilled",
                       "src/panels/Draft.cpp:3: silent hook skip outside hookFilled",
                       "src/results/Later.cpp:1: silent hook skip outside hookFilled",
                       "src/results/Look.cpp:1: silent hook skip outside hookFilled",
                       "src/talk/Assistant.cpp:4: silent hook skip outside hookFilled",
                       "src/talk/Turn.cpp:1: silent hook skip outside hookFilled",
                       "src/talk/Turn.cpp:7: silent hook skip outside hookFilled"};
    QTest::newRow("hooks told from values")
        << Tree{{"src/helpers/Editor.h",
                 "struct Inputs {\n    bool isNew = false;\n"
                 "    std::function<QString(const QList<std::pair<int, int>>&)> dates;\n"
                 "    Open offer{};\n    QList<Helper> all;\n};\nusing Open = std::function<void(qint64)>;\n"
                 "struct RailNeeds {\n    platform::PointerWatch* pointer = nullptr;\n"
                 "    int inset() const { return 4; }\n    platform::Shaping* shaping = nullptr;\n};\n"},
                {"src/helpers/Editor.cpp", "if (!m_in.isNew)\n    return;\nif (m_helper.pinned)\n    pin();\n"
                                           "if (m_in.dates)\n    m_in.dates({});\n"
                                           "if (!found.isEmpty() && self->m_in.offer)\n    self->m_in.offer(id);\n"
                                           "if (!job || !m_needs.pointer)\n    return;\nif (ready && m_state.inset)\n    go();\n"
                                           "if (hookFilled(bool(m_in.dates), \"helpers\", \"dates\"))\n    m_in.dates({});\n"
                                           "if (m_rail.shaping)\n    m_rail.shaping->shape();\n"},
                {"src/helpers/Fallback.cpp", "if (m_deps.log)\n    m_deps.log(line);\nelse\n    diagnosticLog(line);\n"
                                             "if (ready && m_in.dates) {\n    m_in.dates({});\n} else {\n    wait();\n}\n"
                                             "if (sketch && m_in.dates)\n    m_in.dates({f(x)});\nelse if (board)\n    g();\n"
                                             "if (m_in.dates)\n    return m_in.dates({});\nreturn made();\n"
                                             "if (!m_in.dates)\n    return QString();\n"},
                {"src/helpers/Local.cpp", "struct Steps {\n    std::function<void()> next;\n};\nif (m_steps.next)\n"
                                          "    m_steps.next();\nif (m_steps.count)\n    step();\n"},
                {"src/store/Helper.h", "struct Helper {\n    bool pinned = false;\n};\n"},
                {"src/actions/Ask.h", "struct Asked {\n    std::function<void()> pinned;\n};\n"},
                {"src/actions/agents/Agent.cpp", "if (m_services.openURL)\n    m_services.openURL(url);\n"}}
        << QStringList{"src/actions/agents/Agent.cpp:1: silent hook skip outside hookFilled",
                       "src/helpers/Editor.cpp:5: silent hook skip outside hookFilled",
                       "src/helpers/Editor.cpp:7: silent hook skip outside hookFilled",
                       "src/helpers/Editor.cpp:9: silent hook skip outside hookFilled",
                       "src/helpers/Editor.cpp:15: silent hook skip outside hookFilled",
                       "src/helpers/Fallback.cpp:10: silent hook skip outside hookFilled",
                       "src/helpers/Fallback.cpp:17: silent hook skip outside hookFilled",
                       "src/helpers/Local.cpp:4: silent hook skip outside hookFilled"};
    QTest::newRow("stacked cards of a fixed size")
        << Tree{{"src/a/Card.cpp", "m_panel = std::make_unique<NotchCardPanel>(engine, view, {});\n"
                                   "stack->present(m_panel.get(), NotchStack::Slot::Talk, label, {}, size);\n"},
                {"src/a/Follows.cpp", "m_panel = std::make_unique<NotchCardPanel>(engine, view, {});\n"
                                      "m_panel->setOnResize([](const QSizeF&) {});\n"
                                      "stack->present(m_panel.get(), NotchStack::Slot::Talk, label, {}, size);\n"},
                {"src/a/Alone.cpp", "auto* panel = new NotchCardPanel(engine, view, {});\n"}}
        << QStringList{"src/a/Card.cpp:1: stacked card of a fixed size outside NotchCardPanel::setOnResize"};
    QTest::newRow("symbols drawn from a font")
        << Tree{{"src/a/Chip.qml", "Row {\n    Text { text: \"\U0001F310\" }\n    Text { text: \"\u2713 \u2715\" }\n"
                                   "    Text { text: card.open ? \"\\u02c4\" : \"\\u02C5\" }\n"
                                   "    Text { text: \"Settings \u203a Voice\" }\n}\n"},
                {"src/a/Fine.qml", "StrokeSymbol { name: \"globe\" }\nSettingsKey { text: \"\u2191\" }\n"
                                   "Text { text: \"Up \\u203a down\" }\n"}}
        << QStringList{"src/a/Chip.qml:2: symbol drawn from a font outside StrokeSymbol",
                       "src/a/Chip.qml:3: symbol drawn from a font outside StrokeSymbol",
                       "src/a/Chip.qml:4: symbol drawn from a font outside StrokeSymbol",
                       "src/a/Chip.qml:4: symbol drawn from a font outside StrokeSymbol"};
    QTest::newRow("buttons without an accessible name")
        << Tree{{"src/a/Card.qml", "Item {\n  ToolButton { onClicked: card.close() }\n"
                                   "  Item {\n    Accessible.role: Accessible.Button; Accessible.onPressAction: go()\n  }\n"
                                   "  Rectangle {\n    color: \"red\"\n    MouseArea {\n      onClicked: { go() }\n    }\n  }\n"
                                   "  Item {\n    Accessible.name: \"\"\n    Accessible.role: Accessible.Button; Accessible.onPressAction: go()\n  }\n"
                                   "  Button { text: \"\" }\n}\n"},
                {"src/a/Fine.qml", "Item {\n  Button { text: \"Send\" }\n  // MouseArea { onClicked: go() }\n"
                                   "  Text { text: \"MouseArea { onClicked: x }\" }\n"
                                   "  Item {\n    Accessible.name: \"Close\"\n    Accessible.role: Accessible.Button; Accessible.onPressAction: close()\n"
                                   "    MouseArea { onClicked: close() }\n  }\n"
                                   "  MouseArea { onPressed: card.startMove() }\n"
                                   "  MouseArea {\n    onClicked: close()\n    Accessible.name: label\n  }\n"
                                   "  ToolButton {\n    font.bold: true\n    Accessible.name: \"Stop\"\n  }\n}\n"},
                {"tests/a/Probe.qml", "MouseArea { onClicked: go() }\n"}}
        << QStringList{"src/a/Card.qml:2: button without an accessible name outside Accessible.name",
                       "src/a/Card.qml:3: button without an accessible name outside Accessible.name",
                       "src/a/Card.qml:8: button without an accessible name outside Accessible.name",
                       "src/a/Card.qml:12: button without an accessible name outside Accessible.name",
                       "src/a/Card.qml:16: button without an accessible name outside Accessible.name"};
    QTest::newRow("buttons without a press action")
        << Tree{{"src/a/Card.qml", "Item {\n  Item {\n    Accessible.role: Accessible.Button\n    Accessible.name: \"Close\"\n"
                                   "    MouseArea { anchors.fill: parent; onClicked: card.close() }\n  }\n"
                                   "  Rectangle { Accessible.role: Accessible.Button; Accessible.name: \"Go\" }\n}\n"},
                {"src/a/Fine.qml", "Item {\n  Item {\n    Accessible.role: Accessible.Button\n    Accessible.name: \"Close\"\n"
                                   "    Accessible.onPressAction: card.close()\n  }\n"
                                   "  Button { text: \"Send\"; Accessible.role: Accessible.Button }\n"
                                   "  Item {\n    Accessible.role: Accessible.Button\n    Accessible.ignored: true\n  }\n"
                                   "  // Item { Accessible.role: Accessible.Button }\n}\n"},
                {"tests/a/Probe.qml", "Item { Accessible.role: Accessible.Button; Accessible.name: \"Go\" }\n"}}
        << QStringList{"src/a/Card.qml:2: button without a press action outside Accessible.onPressAction",
                       "src/a/Card.qml:7: button without a press action outside Accessible.onPressAction"};
    QTest::newRow("regions from rectangles")
        << Tree{{"src/kit/overlay/DrawnRegion.cpp", "region.setRects(rects.data(), int(rects.size()));\n"},
                {"src/a/Fine.cpp", "QRegion outline = view->drawnRegion();\noutline += rect;\n"},
                {"src/a/Panel.cpp", "QRegion outline;\noutline.setRects(drawn.constData(), int(drawn.size()));\n"}}
        << QStringList{"src/a/Panel.cpp:2: region from rectangles outside DrawnRegion"};
    QTest::newRow("cards closed by timers of their own")
        << Tree{{"src/a/Card.cpp", "void Card::added()\n{\n    co_await ClockSleep{&m_clock, 2.5, &sleep};\n"
                                   "    if (self->m_panel)\n        self->m_services.stack->dismiss(self->m_panel.get());\n}\n"},
                {"src/a/Offer.cpp", "void Offer::shown()\n{\n    m_timer = m_clock.after(8, [self] {\n"
                                    "        self->m_services.notch->dismiss(self);\n    });\n}\n"},
                {"src/a/Fine.cpp", "void Fine::shown()\n{\n    m_timer = m_clock.after(1, [self] { self->tick(); });\n}\n\n"
                                   "void Fine::close()\n{\n    m_services.stack->dismiss(m_panel.get());\n}\n"
                                   "void Fine::added()\n{\n    m_life = new NotchLife(2.5, [self] { self->close(); }, this);\n"
                                   "    m_services.stack->setLife(m_panel.get(), m_life);\n}\n"}}
        << QStringList{"src/a/Card.cpp:3: card closed by a timer of its own outside NotchLife",
                       "src/a/Offer.cpp:3: card closed by a timer of its own outside NotchLife"};
    QTest::newRow("X servers picked by xvfb-run")
        << Tree{{"scripts/run-x", "#!/bin/sh\nxvfb-run -a ctest\n"},
                {"scripts/with-own-display", "# unlike xvfb-run -a\nXvfb :12 -displayfd 3\n"},
                {"Makefile", "test:\n\tscripts/with-own-display ctest\n"}}
        << QStringList{"scripts/run-x:2: X server started by xvfb-run outside scripts/with-own-display"};
    QTest::newRow("media classes that leave their workers running")
        << Tree{{"src/a/Files.h", "class Files final : public platform::MediaFiles {\npublic:\n    ~Files() override = default;\n};\n"},
                {"tests/a/Fake.h", "class Fake final : public MediaFiles {\n    ~Fake() override { waitForWorkers(); }\n};\n"}}
        << QStringList{"src/a/Files.h:1: media class that leaves its workers running outside MediaFiles::waitForWorkers"};
    QTest::newRow("lambdas written inside a co_await")
        << Tree{{"src/a/Read.cpp",
                 "const int n = co_await offMainThread<int>(pool, [list] { return list.size(); });\n"
                 "co_return co_await run(std::function<bool()>([this, name]() { return has(name); }));\n"
                 "co_await later(\n    [&done]\n    { done = true; });\n"
                 "std::function<int()> job = [list] { return list.size(); };\n"
                 "const int m = co_await offMainThread<int>(std::move(job));\n"
                 "co_await speak(line, [](int) {});\n"
                 "co_await hooks[i](value);\n"
                 "co_await m_steps[0]();\n"
                 "// co_await run([x] { return x; });\n"
                 "co_await say(\"[x] { }\");\n"
                 "QCoro::Task<int> t = offMainThread<int>([list] { return list.size(); }); co_await std::move(t);\n"}}
        << QStringList{"src/a/Read.cpp:1: lambda written inside a co_await outside a lambda named before it",
                       "src/a/Read.cpp:2: lambda written inside a co_await outside a lambda named before it",
                       "src/a/Read.cpp:4: lambda written inside a co_await outside a lambda named before it"};
    QTest::newRow("co_returns of what outlives the coroutine")
        << Tree{{"src/a/Cache.cpp", "co_return m_cache->name;\nco_return *answer;\nco_return found->tools;\n"
                                    "co_return m_granted;\nco_return copyOf(m_cache->name);\nco_return std::move(*answer);\n"
                                    "co_return text;\nco_return true;\nco_return std::nullopt;\nco_return {};\n"
                                    "co_return make(m_x);\n// co_return m_old;\n"}}
        << QStringList{"src/a/Cache.cpp:1: co_return of what outlives the coroutine outside std::move or copyOf",
                       "src/a/Cache.cpp:2: co_return of what outlives the coroutine outside std::move or copyOf",
                       "src/a/Cache.cpp:3: co_return of what outlives the coroutine outside std::move or copyOf",
                       "src/a/Cache.cpp:4: co_return of what outlives the coroutine outside std::move or copyOf"};
    QTest::newRow("braced awaiters that need destroying")
        << Tree{{"src/a/Wait.cpp", "struct Waiter { QString name; };\nco_await Waiter{name};\n"
                                   "co_await ClockSleep{&m_clock, 2, &timer};\nco_await Answer{this};\n"
                                   "static_assert(std::is_trivially_destructible_v<Answer>);\n"
                                   "co_await Task<int>();\n"}}
        << QStringList{"src/a/Wait.cpp:2: braced awaiter that needs destroying outside a trivially destructible awaiter"};
    QTest::newRow("pages opened around the launcher")
        << Tree{{"src/a/Open.cpp", "QDesktopServices::openUrl(url);\nplatform::ChildProcess::openOutsideAddress(url);\n"}}
        << QStringList{"src/a/Open.cpp:1: page opened around the launcher outside ChildProcess::openInDesktop"};
    QTest::newRow("futures awaited around their owner")
        << Tree{{"src/a/Load.cpp", "#include <QCoroFuture>\n#include <qcoro/qcorofuture.h>\nauto* w = new QFutureWatcher<int>;\n"},
                {"src/b/Load.cpp", "#include \"platform/FutureWait.h\"\nco_await platform::waitForFuture(f);\n"},
                {"src/platform/FutureWait.h", "auto* watcher = new QFutureWatcher<T>();\n"}}
        << QStringList{"src/a/Load.cpp:1: future awaited around its owner outside platform::waitForFuture",
                       "src/a/Load.cpp:2: future awaited around its owner outside platform::waitForFuture",
                       "src/a/Load.cpp:3: future awaited around its owner outside platform::waitForFuture"};
    QTest::newRow("openers started by hand")
        << Tree{{"src/a/Files.cpp", "ChildProcess::startOwned(QStringLiteral(\"xdg-open\"), {path});\n"},
                {"src/platform/ChildProcess.cpp", "startOwned(QStringLiteral(\"xdg-open\"), {argument});\n"},
                {"tests/a/tst_open.cpp", "QFile opener(folder.filePath(QStringLiteral(\"xdg-open\")));\n"}}
        << QStringList{"src/a/Files.cpp:1: page opened around the launcher outside ChildProcess::openInDesktop"};
    QTest::newRow("outside addresses opened as Vimsel's own")
        << Tree{{"src/a/Card.cpp", "platform::ChildProcess::openInDesktop(reply.link);\n"},
                {"src/b/Card.cpp", "platform::ChildProcess::openOutsideAddress(reply.link);\n"},
                {"src/app/compose/PlatformComposition.cpp", "return platform::ChildProcess::openInDesktop(file);\n"}}
        << QStringList{"src/a/Card.cpp:1: outside address opened as Vimsel's own outside ChildProcess::openOutsideAddress"};
    QTest::newRow("queues in statics left to the statics' destruction")
        << Tree{{"src/a/Work.cpp", "static SerialQueue queue(\"work\");\n"},
                {"src/b/Work.cpp", "static SerialQueue queue(\"work\", SerialQueue::Lifetime::process);\n"},
                {"src/c/Work.h", "SerialQueue m_queue{\"work\"};\n"}}
        << QStringList{"src/a/Work.cpp:1: queue in a static left to the statics' destruction outside "
                       "SerialQueue::Lifetime::process"};
    QTest::newRow("thread pools declared before other members")
        << Tree{{"src/a/Worker.h", "class Worker {\n    QThreadPool m_pool;\n    QString m_name;\n};\n"},
                {"src/a/Last.h", "class Last {\n    QString m_name;\n    // Waited for first.\n    QThreadPool m_pool;\n};\n"},
                {"src/a/Use.cpp", "QThreadPool pool;\npool.start(job);\n"}}
        << QStringList{"src/a/Worker.h:2: thread pool declared before other members outside the class's last member"};
    QTest::newRow("shell teardowns that leave Qt's pool running")
        << Tree{{"src/app/ShellComposition.cpp",
                 "ShellComposition::~ShellComposition()\n{\n    reset(m_talk, m_cloud);\n}\n"},
                {"src/b/ShellComposition.cpp",
                 "ShellComposition::~ShellComposition()\n{\n    reset(m_talk, m_cloud);\n    pool->waitForDone();\n}\n"},
                {"src/c/ShellComposition.cpp",
                 "ShellComposition::~ShellComposition()\n{\n    pool->waitForDone();\n    reset(m_talk, m_cloud);\n"
                 "    pool->waitForDone();\n}\n"}}
        << QStringList{"src/app/ShellComposition.cpp:1: shell teardown that leaves Qt's pool running outside "
                       "QThreadPool::waitForDone",
                       "src/b/ShellComposition.cpp:1: shell teardown that leaves Qt's pool running outside "
                       "QThreadPool::waitForDone"};
    // The project itself.
    QTest::newRow("project") << Tree() << QStringList();
}

void TestOwners::everyUseGoesThroughItsOwner()
{
    QFETCH(Tree, tree);
    QFETCH(QStringList, expected);

    QString root = qEnvironmentVariable("VIMSEL_PROJECT_DIR");
    QVERIFY2(QDir(root).exists(QStringLiteral("src")), "VIMSEL_PROJECT_DIR names the checkout");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!tree.isEmpty()) {
        root = dir.path();
        for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
            const QString path = QDir(root).filePath(it.key());
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value().toUtf8());
        }
    }
    const QStringList problems = usesAroundOwners(root);
    if (problems != expected)
        qWarning().noquote() << problems.join(QLatin1Char('\n'));
    QCOMPARE(problems, expected);
}

QTEST_GUILESS_MAIN(TestOwners)
#include "tst_owners.moc"
