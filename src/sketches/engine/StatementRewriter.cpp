#include "sketches/engine/StatementRewriter.h"

#include <QRegularExpression>
#include <QSet>

namespace vimsel {

namespace {

const QSet<QString>& reservedWords()
{
    static const QSet<QString> words{
        QStringLiteral("await"),     QStringLiteral("break"),     QStringLiteral("case"),    QStringLiteral("catch"),
        QStringLiteral("class"),     QStringLiteral("const"),     QStringLiteral("continue"), QStringLiteral("debugger"),
        QStringLiteral("default"),   QStringLiteral("delete"),    QStringLiteral("do"),      QStringLiteral("else"),
        QStringLiteral("enum"),      QStringLiteral("export"),    QStringLiteral("extends"), QStringLiteral("false"),
        QStringLiteral("finally"),   QStringLiteral("for"),       QStringLiteral("function"), QStringLiteral("if"),
        QStringLiteral("implements"), QStringLiteral("import"),   QStringLiteral("in"),      QStringLiteral("instanceof"),
        QStringLiteral("interface"), QStringLiteral("let"),       QStringLiteral("new"),     QStringLiteral("null"),
        QStringLiteral("package"),   QStringLiteral("private"),   QStringLiteral("protected"), QStringLiteral("public"),
        QStringLiteral("return"),    QStringLiteral("static"),    QStringLiteral("super"),   QStringLiteral("switch"),
        QStringLiteral("this"),      QStringLiteral("throw"),     QStringLiteral("true"),    QStringLiteral("try"),
        QStringLiteral("typeof"),    QStringLiteral("var"),       QStringLiteral("void"),    QStringLiteral("while"),
        QStringLiteral("with"),      QStringLiteral("yield")};
    return words;
}

const QSet<QString>& apiNames()
{
    static const QSet<QString> names{
        QStringLiteral("box"),   QStringLiteral("sphere"), QStringLiteral("capsule"), QStringLiteral("cylinder"),
        QStringLiteral("cone"),  QStringLiteral("torus"),  QStringLiteral("blob"),    QStringLiteral("tube"),
        QStringLiteral("arrow"), QStringLiteral("lathe"),  QStringLiteral("gear"),    QStringLiteral("spring"),
        QStringLiteral("extrude"), QStringLiteral("inflate"), QStringLiteral("label"), QStringLiteral("title"),
        QStringLiteral("spin"),  QStringLiteral("animate")};
    return names;
}

bool startsIdentifier(QChar c)
{
    return c == u'_' || c == u'$' || c.isLetter();
}

bool continuesIdentifier(QChar c)
{
    return c == u'_' || c == u'$' || c.isLetterOrNumber();
}

enum class Mode { Code, Single, Double, Template, LineComment, BlockComment };

} // namespace

QString StatementRewriter::rewrite(const QString& statement)
{
    static const QRegularExpression declaration(QStringLiteral(R"(^\s*(?:const|let|var)\s+([A-Za-z_$][A-Za-z0-9_$]*))"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch declared = declaration.match(statement);
    if (declared.hasMatch()) {
        const QString name = declared.captured(1);
        if (reservedWords().contains(name) && !m_aliases.contains(name)) {
            QString kept;
            for (const QChar c : name) {
                if (c.isLetterOrNumber() || c == u'_')
                    kept += c;
            }
            m_aliases.insert(name, QStringLiteral("__vimselVar_%1_%2").arg(kept).arg(m_aliases.size() + 1));
        }
    }

    static const QRegularExpression leadingClass(QStringLiteral(R"(^\s*class\s+([A-Za-z_$][A-Za-z0-9_$]*))"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch classMatch = leadingClass.match(statement);

    QString out;
    out.reserve(statement.size() + 32);
    Mode mode = Mode::Code;
    bool escape = false;
    QChar last;
    QString previous;
    bool firstIdentifier = true;
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = statement.at(i);
        const QChar next = i + 1 < n ? statement.at(i + 1) : QChar();
        if (mode != Mode::Code) {
            out += c;
            switch (mode) {
            case Mode::Single:
            case Mode::Double:
            case Mode::Template:
                if (escape) {
                    escape = false;
                } else if (c == u'\\') {
                    escape = true;
                } else if (c == (mode == Mode::Single ? u'\'' : mode == Mode::Double ? u'"' : u'`')) {
                    mode = Mode::Code;
                    last = c;
                }
                break;
            case Mode::LineComment:
                if (c == u'\n' || c == u'\r')
                    mode = Mode::Code;
                break;
            case Mode::BlockComment:
                if (c == u'*' && next == u'/') {
                    out += next;
                    ++i;
                    mode = Mode::Code;
                }
                break;
            case Mode::Code:
                break;
            }
            continue;
        }
        if (c == u'/' && (next == u'/' || next == u'*')) {
            mode = next == u'/' ? Mode::LineComment : Mode::BlockComment;
            out += c;
            out += next;
            ++i;
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            mode = c == u'\'' ? Mode::Single : c == u'"' ? Mode::Double : Mode::Template;
            out += c;
            last = c;
            continue;
        }
        if (!startsIdentifier(c)) {
            out += c;
            if (!c.isSpace())
                last = c;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && continuesIdentifier(statement.at(end)))
            ++end;
        const QString identifier = statement.mid(i, end - i);
        qsizetype after = end;
        while (after < n && statement.at(after).isSpace())
            ++after;
        const bool called = after < n && statement.at(after) == u'(';
        QString written;
        if (firstIdentifier && (identifier == u"const" || identifier == u"let")) {
            written = QStringLiteral("var");
        } else if (firstIdentifier && identifier == u"class" && classMatch.hasMatch()) {
            const QString name = classMatch.captured(1);
            written = QStringLiteral("var ") + m_aliases.value(name, name) + QStringLiteral(" = class");
        } else if (m_aliases.contains(identifier) && last != u'.') {
            written = m_aliases.value(identifier);
        } else if (apiNames().contains(identifier) && last != u'.' && previous != u"function" && called) {
            written = QStringLiteral("__vimselAPI.") + identifier;
        } else {
            written = identifier;
        }
        out += written;
        last = written.back();
        previous = identifier;
        firstIdentifier = false;
        i = end - 1;
    }
    return out;
}

} // namespace vimsel
