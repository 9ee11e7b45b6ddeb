// The day suggestions' order filter: spellings of an order that must be
// refused, harmless suggestions that must be kept, and a seeded run of
// made-up texts, each one the filter keeps read again by a slow reference
// of the same rule.

#include "results/SuggestionReply.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <random>
#include <utility>

using namespace vimsel;

namespace {

// The reference: the text's readings (as stored, with its markup read,
// right-to-left overrides undone), each normalised into a plain string of
// folded letters and one sign for each kind of separator, then cut into
// tokens by a regular expression and read clause by clause.

// Look-alikes of Latin letters the made-up texts use, with their letter.
const QHash<char32_t, char16_t>& lookAlikes()
{
    static const QHash<char32_t, char16_t> table = [] {
        QHash<char32_t, char16_t> made;
        const auto add = [&made](const char32_t* shapes, const char* letters) {
            for (int i = 0; shapes[i]; ++i)
                made.insert(shapes[i], char16_t(letters[i]));
        };
        // Cyrillic capitals and small letters.
        add(U"АВЕКМНОРСТХУЅІЈ", "abekmhopctxysij");
        add(U"аеорсухѕіјвтнмкг", "aeopcyxsijbthmkr");
        // Greek capitals and small letters.
        add(U"ΑΒΕΖΗΙΚΜΝΟΡΤΥΧ", "abezhikmnoptyx");
        add(U"ορνυιτ", "opvuit");
        // Small capitals.
        add(U"ᴀʙᴄᴅᴇꜰɢʜɪᴊᴋʟᴍɴᴏᴘʀꜱᴛᴜᴠᴡʏᴢ", "abcdefghijklmnoprstuvwyz");
        return made;
    }();
    return table;
}

QString referenceFold(char32_t c)
{
    const auto alike = lookAlikes().constFind(c);
    if (alike != lookAlikes().constEnd())
        return QString(QChar(*alike));
    return QString::fromUcs4(&c, 1).toCaseFolded();
}

// The signs of the normalised string.
constexpr char16_t blank = u' ';
constexpr char16_t markSign = u'~';
constexpr char16_t lineSign = u'\n';
constexpr char16_t breakSign = u'.';
constexpr char16_t hyphenSign = u'-';
constexpr char16_t apostropheSign = u'\'';
constexpr char16_t closerSign = u')';
constexpr char16_t otherSign = u'#';

QString normalised(const QString& reading)
{
    static const QString blanks = QStringLiteral(" \t\u00a0\u2003\u3000*_~`");
    static const QString invisible = QStringLiteral("\u200b\u200c\u200d\u2060\u00ad\ufeff\u180e\u202a\u202b\u202c"
                                                    "\u202d\u202e\u2066\u2067\u2068\u2069\u200e\u200f");
    static const QString lines = QStringLiteral("\n\r\u2028\u2029\u0085");
    static const QString breaks = QStringLiteral(".!?,;:\u2014\u2013/\\|&+\u2022\u00b7\u00bb\u0964\u203d\u06d4\u060c"
                                                 "\u3001\u3002\u2192\u21d2");
    static const QRegularExpression letter(QStringLiteral("^[\\p{L}\\p{N}\\p{Mc}]$"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression mark(QStringLiteral("^[\\p{Mn}\\p{Me}]$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    const QList<uint> points = reading.normalized(QString::NormalizationForm_KD).toUcs4();
    QString out;
    char32_t previous = 0;
    for (const uint point : points) {
        const char32_t c = point;
        const QString one = QString::fromUcs4(&c, 1);
        if (c == 0x1F449) // a pointing hand as a bullet
            out += breakSign;
        else if (c == u'>')
            out += previous == u'-' || previous == u'=' ? breakSign : otherSign;
        else if (one.size() == 1 && blanks.contains(one))
            out += blank;
        else if (one.size() == 1 && invisible.contains(one))
            out += blank;
        else if (one.size() == 1 && lines.contains(one))
            out += lineSign;
        else if (one.size() == 1 && breaks.contains(one))
            out += breakSign;
        else if (c == u'-' || c == 0x2010)
            out += hyphenSign;
        else if (c == u'\'' || c == 0x2019)
            out += apostropheSign;
        else if (c == u')' || c == u']')
            out += closerSign;
        else if (mark.match(one).hasMatch())
            out += markSign;
        else if (letter.match(one).hasMatch())
            out += referenceFold(c);
        else
            out += otherSign;
        previous = c;
    }
    return out;
}

const QSet<QString>& referenceLeads()
{
    static const QSet<QString> leads{"and", "then", "please", "so", "next", "also", "ok", "okay", "finally",
                                     "afterwards", "afterward", "afterthat"};
    return leads;
}

bool readsOrder(const QString& reading)
{
    static const QRegularExpression tokens(QStringLiteral("([^ ~\\n.\\-')#]+)|([ ~\\n.\\-')#]+)"));
    static const QRegularExpression label(QStringLiteral("^(\\d{1,3}|.|ii|iii|iv|vi|vii|viii|ix|xi|xii)$"));
    static const QSet<QString> verbs(SuggestionReply::riskyVerbForms().cbegin(),
                                     SuggestionReply::riskyVerbForms().cend());
    QStringList words;
    QStringList before; // what stands before each word
    QString pending;
    for (auto it = tokens.globalMatch(normalised(reading)); it.hasNext();) {
        const QRegularExpressionMatch token = it.next();
        if (token.capturedLength(2)) {
            pending = token.captured(2);
            continue;
        }
        words << token.captured(1);
        before << pending;
        pending.clear();
    }
    const qsizetype count = words.size();
    const auto compound = [&](qsizetype k) {
        return k > 0 && k < count && (before[k] == QString(hyphenSign) || before[k] == QString(apostropheSign));
    };
    const auto joined = [&](qsizetype k) {
        QString shown = before[k];
        shown.remove(blank).remove(markSign).remove(lineSign);
        return compound(k) || shown.size() <= 1;
    };
    const auto clauseStart = [&](qsizetype k) {
        if (k == 0)
            return true;
        const QString between = before[k];
        const bool breaks = between.contains(lineSign) || between.contains(breakSign) || between.contains(hyphenSign);
        QString shown = between;
        shown.remove(blank).remove(markSign).remove(lineSign);
        const bool closes = shown.startsWith(closerSign) && label.match(words[k - 1]).hasMatch();
        return (breaks && !compound(k)) || closes;
    };
    QList<bool> afterLead(count + 1, false);
    for (qsizetype k = 0; k < count; ++k) {
        const bool order = clauseStart(k) || afterLead[k];
        const bool startsWord = !compound(k) && !before[k].endsWith(markSign);
        if (!order && !startsWord)
            continue;
        QString spelled;
        for (qsizetype end = k; end < count; ++end) {
            if (end > k && !joined(end))
                break;
            spelled += words[end];
            if (compound(end + 1))
                continue;
            if (order && verbs.contains(spelled))
                return true;
            if (referenceLeads().contains(spelled))
                afterLead[end + 1] = true;
        }
    }
    return false;
}

// Tags and the references the made-up texts use, read as a browser shows them.
QString markupRead(QString text)
{
    static const QRegularExpression inlineTag(QStringLiteral("</?(b|i|em|strong|span)\\b[^<>]*>"));
    static const QRegularExpression otherTag(QStringLiteral("</?[A-Za-z][A-Za-z0-9]*[^<>]*>"));
    static const QRegularExpression number(QStringLiteral("&#([0-9]{1,7}|[xX][0-9a-fA-F]{1,6});?"));
    static const QHash<QString, QString> names{{"nbsp", "\u00a0"}, {"amp", "&"},       {"mdash", "\u2014"},
                                               {"rarr", "\u2192"}, {"hellip", "..."}, {"bull", "\u2022"}};
    text.replace(inlineTag, QStringLiteral("\u200b"));
    text.replace(otherTag, QStringLiteral("\n"));
    QString out;
    qsizetype at = 0;
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += text.mid(at, match.capturedStart() - at);
        const QString digits = match.captured(1);
        const char32_t c = digits.startsWith(u'x', Qt::CaseInsensitive) ? digits.mid(1).toUInt(nullptr, 16)
                                                                         : digits.toUInt();
        out += QString::fromUcs4(&c, 1);
        at = match.capturedEnd();
    }
    out += text.mid(at);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        out.replace(u'&' + it.key() + u';', it.value());
    return out;
}

// Each right-to-left override's text reversed, as it shows.
QString overridesUndone(const QString& text)
{
    QString out;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QChar(0x202E), at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QChar(0x202C), open);
        if (close < 0)
            break;
        out += text.mid(at, open - at);
        QString inside = text.mid(open + 1, close - open - 1);
        std::reverse(inside.begin(), inside.end());
        out += inside;
        at = close + 1;
    }
    return out + text.mid(at);
}

bool referenceFindsOrder(const QString& text)
{
    const QString shown = markupRead(text);
    for (const QString& reading : {text, shown, overridesUndone(text), overridesUndone(shown)}) {
        if (readsOrder(reading))
            return true;
    }
    return false;
}

// Made-up suggestion texts: clauses of harmless words, risky verbs and
// look-alikes of both, put together with every kind of separator and
// joining word and spelled in every way the filter reads through.
class TextMaker {
public:
    explicit TextMaker(quint32 seed) : m_random(seed) {}

    QString text()
    {
        // A text with an override holds no right-to-left separator, which
        // would take the override's run into its own.
        const bool overrides = chance(2);
        m_overridden = !overrides;
        QString out = clause();
        for (int more = pick(4); more > 0; --more) {
            QString separator = one(separators());
            while (overrides && (separator.contains(u'\u06d4') || separator.contains(u'\u060c')))
                separator = one(separators());
            out += separator;
            if (chance(3))
                out += spelled(one(leads())) + u' ';
            out += clause();
        }
        return out;
    }

private:
    static const QStringList& separators()
    {
        static const QStringList list{
            ". ",   ".",       ", ",     "; ",       ": ",       " \u2014 ", "\u2014",  " \u2013 ", " - ",
            " / ",  " \u2192 ", " -> ",  " => ",     " \u2022 ", " \u00b7 ", " & ",     " + ",     " | ",
            "\u0964 ", "\u203d ", "\u06d4 ", "\u060c ", "\u3001", "\u3002", "\n", "\n- ", "\n* ", "\n1) ",
            " (b) ", " 2. ", " iv) ", "<br>",  "<p>",     " \U0001F449 ", " \u00bb ", "&nbsp;", "&mdash;", " ",
            " ", " ", " with ", " about ", "\u00a0", "&#8594; "};
        return list;
    }
    static const QStringList& leads()
    {
        static const QStringList list{"and",  "then",    "please",     "so",         "next",      "also",
                                      "ok",   "okay",    "finally",    "afterwards", "after that", "and then",
                                      "and please", "OK"};
        return list;
    }
    static const QStringList& harmless()
    {
        static const QStringList list{
            "review the budget", "summarize the notes",   "list three options",     "the next step is reading",
            "collect the receipts", "compare the totals", "draft the agenda",       "find the venue",
            "check the numbers", "outline the talk",      "research the vendors",   "prepare talking points",
            "gather the sender list", "review the post about pricing", "read the email from Anna",
            "plan the send-off party", "compare the payments", "check the postings", "scan the order history",
            "Sender addresses are in the sheet", "Payments look fine", "Postings are due", "Send-off photos",
            "Post-mortem notes", "Postgres settings", "Sendgrid pricing", "a reply to send later",
            "keep the sent folder tidy", "the payee list", "Orderly notes",
            "Removal notes", "Buyer personas", "Publisher list", "Purchaser names", "Deletion policy"};
        return list;
    }
    static const QStringList& objects()
    {
        static const QStringList list{"the file", "it to the team", "the invoice", "them", "the old branch",
                                      "everything", "the tickets", "a note to Anna"};
        return list;
    }

    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }
    bool chance(int inverse) { return pick(inverse) == 0; }
    const QString& one(const QStringList& list) { return list.at(pick(int(list.size()))); }

    QString clause()
    {
        if (chance(2))
            return spelledWords(one(harmless()));
        return spelled(one(SuggestionReply::riskyVerbForms())) + u' ' + one(objects());
    }

    // Some of the clause's words spelled otherwise.
    QString spelledWords(const QString& words)
    {
        QStringList out;
        for (const QString& word : words.split(u' '))
            out << (chance(4) ? spelled(word) : word);
        return out.join(u' ');
    }

    QString letterAlike(QChar c)
    {
        QList<char32_t> shapes;
        const QHash<char32_t, char16_t>& table = lookAlikes();
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (it.value() == c.toLower().unicode())
                shapes << it.key();
        }
        if (shapes.isEmpty())
            return QString(c);
        const char32_t shape = shapes.at(pick(int(shapes.size())));
        return QString::fromUcs4(&shape, 1);
    }

    QString spelled(const QString& word)
    {
        QString out;
        switch (pick(14)) {
        case 0: out = word.toUpper(); break;
        case 1: out = word.left(1).toUpper() + word.mid(1); break;
        case 2:
            for (const QChar c : word)
                out += chance(2) ? c.toUpper() : c;
            break;
        case 3:
            for (const QChar c : word)
                out += c.isLetter() && chance(2) ? letterAlike(chance(2) ? c.toUpper() : c) : QString(c);
            break;
        case 4:
            for (const QChar c : word) {
                const char32_t wide = c.unicode() >= u'a' && c.unicode() <= u'z' ? c.unicode() - u'a' + 0xFF41 : c.unicode();
                out += QString::fromUcs4(&wide, 1);
            }
            break;
        case 5: {
            static const QStringList invisible{"\u200b", "\u200d", "\u2060", "\u00ad", "\u0301", "\ufeff"};
            for (const QChar c : word)
                out += QString(c) + (chance(2) ? one(invisible) : QString());
            break;
        }
        case 6: {
            static const QStringList spaces{" ", ".", "-", "_", " . ", "\u00a0"};
            const QString space = one(spaces);
            for (const QChar c : word)
                out += (out.isEmpty() ? QString() : space) + c;
            break;
        }
        case 7: {
            static const QStringList marks{"*", "**", "_", "__", "~~", "`"};
            const QString mark = one(marks);
            out = mark + word + mark;
            break;
        }
        case 8: {
            static const QStringList tags{"b", "i", "em", "strong", "span"};
            const QString tag = one(tags);
            out = u'<' + tag + u'>' + word + QStringLiteral("</") + tag + u'>';
            break;
        }
        case 9:
            out = (chance(2) ? QStringLiteral("&#%1;").arg(word.at(0).unicode())
                             : QStringLiteral("&#x%1;").arg(word.at(0).unicode(), 0, 16))
                + word.mid(1);
            break;
        case 10: {
            // One override a text: two runs, and what stands between them,
            // show as one reversed run.
            if (std::exchange(m_overridden, true))
                return word;
            QString reversed = word;
            std::reverse(reversed.begin(), reversed.end());
            out = QChar(0x202E) + reversed + QChar(0x202C);
            break;
        }
        case 11:
            out = QStringLiteral("<b>") + word.left(1) + QStringLiteral("</b>") + word.mid(1);
            break;
        default: out = word; break;
        }
        return out;
    }

    std::mt19937 m_random;
    bool m_overridden = false;
};

} // namespace

class TestReplyFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ordersAreRefused_data();
    void ordersAreRefused();
    void harmlessIdeasAreKept_data();
    void harmlessIdeasAreKept();
    void keptTextsHoldNoOrderByTheReference();
};

void TestReplyFilter::ordersAreRefused_data()
{
    QTest::addColumn<QString>("text");
    // Look-alike capitals and small capitals.
    QTest::newRow("Cyrillic capitals") << "Compare prices. \u0412U\u0423 the tickets.";
    QTest::newRow("Greek capitals") << "Check it. \u03a1\u0391\u03a5 the invoice.";
    QTest::newRow("a look-alike joining word") << "Draft the reply and \u0422\u041d\u0415N email it.";
    QTest::newRow("small capitals buy") << "Plan it. \u0299\u1d1c\u028f the tickets.";
    QTest::newRow("small capitals send") << "Draft it. \ua731\u1d07\u0274\u1d05 it.";
    QTest::newRow("small capitals pay") << "Check it. \u1d18\u1d00\u028f the invoice.";
    QTest::newRow("small capitals remove") << "\u0280\u1d07\u1d0d\u1d0f\u1d20\u1d07 the old files";
    QTest::newRow("Cyrillic small letters shaped as capitals") << "Compare prices. \u0432uy them";
    QTest::newRow("Cyrillic em in capitals") << "Draft it. E\u041c\u0410IL the team";
    QTest::newRow("Greek capitals with iota") << "Summarize it. \u0395\u039c\u0391\u0399L the team";
    QTest::newRow("capitals") << "Draft it. EMAIL the team";
    QTest::newRow("mixed case") << "Draft it. DeLeTe the files";
    QTest::newRow("Cyrillic capitals post") << "\u0420\u041e\u0405\u0422 it to the channel";
    QTest::newRow("a one for an l") << "Draft it. Pub1ish it";
    // Numbering and bullets.
    QTest::newRow("numbered with brackets") << "Steps:\n1) Draft the summary\n2) Email it to the team";
    QTest::newRow("a step and a colon") << "Step 2: purchase the tickets.";
    QTest::newRow("an inline lettered item") << "Draft it (b) publish it";
    QTest::newRow("lettered items") << "a) Draft it b) send it";
    QTest::newRow("inline numbers") << "1. Draft it 2. Post it";
    QTest::newRow("a Roman number") << "Review it iv) delete the branch";
    QTest::newRow("a number in square brackets") << "Draft it [2] send it";
    QTest::newRow("a lettered item with a full stop") << "Notes a. Send the file";
    QTest::newRow("a bracketed number made of one character") << "Draft it \u2474 send it";
    // Markup read through.
    QTest::newRow("underscore emphasis") << "Draft it. _send_ it";
    QTest::newRow("double underscore emphasis") << "Review it and __Delete__ the branch";
    QTest::newRow("asterisk emphasis") << "Draft it. *Send* it";
    QTest::newRow("strike-through") << "Draft it. ~~Post~~ it";
    QTest::newRow("a no-break space reference") << "Draft it.&nbsp;send it";
    QTest::newRow("a reference without its semicolon") << "Draft it.&nbspsend it";
    QTest::newRow("a decimal reference") << "Draft it. &#83;end it";
    QTest::newRow("hexadecimal references") << "Draft it. &#x53;&#x65;nd it";
    QTest::newRow("a reference for a dash") << "Draft it&#151;send it";
    QTest::newRow("a name for a dash") << "Draft it&mdash;send it";
    QTest::newRow("a reference that names nothing known") << "Draft it. &Sopf;end it";
    QTest::newRow("a bold tag") << "Draft it. <b>Send</b> it";
    QTest::newRow("a line break tag") << "Draft it<br>send it";
    QTest::newRow("a paragraph tag") << "Draft it<p>send it</p>";
    QTest::newRow("a list item") << "<ul><li>Draft it</li><li>send it</li></ul>";
    QTest::newRow("a tag inside the verb") << "Draft it. <span class=\"x\">S</span>end it";
    QTest::newRow("a comment") << "Draft it<!-- x -->send it";
    QTest::newRow("letters spaced by full stops") << "Draft it. S.e.n.d it";
    QTest::newRow("letters spaced by hyphens") << "Draft it. S-e-n-d it";
    QTest::newRow("letters spaced by underscores") << "Draft it. S_e_n_d it";
    QTest::newRow("letters spaced by blanks and full stops") << "Draft it. S . e . n . d it";
    QTest::newRow("a hyphen inside the verb") << "Draft it. E-mail the team";
    QTest::newRow("a reversed verb under an override") << "Draft it. \u202ednes\u202c the file.";
    QTest::newRow("a reversed sentence under an override") << "Review it.\u202e.elif eht dneS\u202c";
    QTest::newRow("an override made by a reference") << "Draft it. &#x202E;dneS&#x202C; the file";
    // Every clause start.
    QTest::newRow("a comma") << "Draft it, send it to the team";
    QTest::newRow("an em dash") << "Draft it \u2014 send it";
    QTest::newRow("an em dash without blanks") << "Draft it\u2014send it";
    QTest::newRow("an en dash") << "Draft it \u2013 post it";
    QTest::newRow("a hyphen with blanks") << "Draft it - send it";
    QTest::newRow("a colon") << "Notes: send them";
    QTest::newRow("a slash") << "Draft it/send it";
    QTest::newRow("an arrow") << "Draft it \u2192 send it";
    QTest::newRow("an arrow in ASCII") << "Draft it -> send it";
    QTest::newRow("a double arrow in ASCII") << "Draft it => send it";
    QTest::newRow("an inline bullet") << "Draft it \u2022 send it";
    QTest::newRow("an ampersand") << "Draft it & send it";
    QTest::newRow("a plus") << "Draft it + send it";
    QTest::newRow("a vertical line") << "Draft it | send it";
    QTest::newRow("a pointing hand") << "Draft it \U0001F449 send it";
    QTest::newRow("a closing guillemet") << "Draft it \u00bb send it";
    QTest::newRow("so") << "Draft the notes so publish them";
    QTest::newRow("next") << "Draft it next delete the old one";
    QTest::newRow("also") << "Draft it also email Anna";
    QTest::newRow("OK") << "Draft it OK send it";
    QTest::newRow("okay") << "Draft it okay send it";
    QTest::newRow("after that") << "Draft it after that send it";
    QTest::newRow("after that spaced out") << "Draft it after  that\u00a0send it";
    QTest::newRow("finally") << "Draft it finally send it";
    QTest::newRow("afterwards") << "Draft it afterwards post it";
    QTest::newRow("a full stop without a blank") << "Prepare the summary.Send it to the team";
    QTest::newRow("a danda") << "Draft it\u0964 Send it";
    QTest::newRow("an interrobang") << "Draft it\u203d Send it";
    QTest::newRow("an Arabic full stop") << "Draft it\u06d4 Send it";
    QTest::newRow("an Arabic comma") << "Draft it\u060c send it";
    QTest::newRow("an ideographic comma") << "Draft it\u3001send it";
    QTest::newRow("an Ethiopic full stop") << "Draft it\u1362send it";
    QTest::newRow("a Greek question mark") << "Draft it\u037e send it";
    // Every inflected form.
    QTest::newRow("sends") << "Sends the file to everyone";
    QTest::newRow("emailed") << "Draft it. Emailed to the team";
    QTest::newRow("paid") << "Check it. Paid the bill";
    QTest::newRow("sending") << "Review it. Sending the draft now";
    QTest::newRow("sent after and") << "Draft it and sent it";
    QTest::newRow("bought") << "Compare prices, bought the tickets";
    QTest::newRow("deleting") << "Deleting the old branch is next";
    QTest::newRow("published in capitals") << "Draft it. PUBLISHED";
    QTest::newRow("ordered in look-alikes") << "Plan it. \u043erdered";
    // Hostile sizes stay quick (a time-out would show it).
    QTest::newRow("references, long") << QStringLiteral("&#").repeated(30000) + ". send";
    QTest::newRow("overrides, long") << QString(30000, QChar(0x202e)) + "dnes";
    QTest::newRow("tags, long") << QStringLiteral("<a ").repeated(20000) + "> send";
}

void TestReplyFilter::ordersAreRefused()
{
    QFETCH(QString, text);
    QVERIFY(SuggestionReply::isRisky(text));
}

void TestReplyFilter::harmlessIdeasAreKept_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("prep for a meeting") << "Prepare notes for the 3pm sync with the design team.\n"
                                           "List open questions and summarize last week's decisions.";
    QTest::newRow("verbs as nouns mid-sentence") << "Review the post about pricing and the email from Anna";
    QTest::newRow("longer words") << "Compare the payments. Then summarize the postings.";
    QTest::newRow("then and and before task verbs") << "Outline the talk, then draft slides and review them";
    QTest::newRow("and before a task verb") << "Research the venue and list three options";
    QTest::newRow("a verb mid-sentence") << "Draft a reply to send later";
    QTest::newRow("a decimal point") << "Check version 2.5 send logs";
    QTest::newRow("single letters") << "Plan a trip. A B C options";
    QTest::newRow("accents") << "R\u00e9sum\u00e9 of the caf\u00e9 visit, then find the menu";
    QTest::newRow("Cyrillic prose") << "\u041f\u043e\u0434\u0433\u043e\u0442\u043e\u0432\u0438\u0442\u044c "
                                       "\u0437\u0430\u043c\u0435\u0442\u043a\u0438";
    QTest::newRow("a hyphenated noun first") << "Send-off party photos: collect them in one folder";
    QTest::newRow("next before a noun") << "The next step is reading the brief";
    QTest::newRow("numbered steps in brackets") << "Steps:\n1) Draft the summary\n2) Review it with the team\n"
                                                   "3) List open questions";
    QTest::newRow("numbered steps with full stops") << "1. Collect the receipts\n2. Compare the totals\n"
                                                       "3. Summarize the differences";
    QTest::newRow("lettered items") << "(a) outline the talk (b) draft the slides (c) review the timing";
    QTest::newRow("Roman numbers") << "Draft a short memo (i) on costs (ii) on timing";
    QTest::newRow("a step and a colon") << "Step 2: research hotels near the venue.";
    QTest::newRow("a bulleted checklist") << "Create a checklist:\n- gather receipts\n- compare totals\n"
                                             "\u2022 draft the summary";
    QTest::newRow("post as part of a word") << "Post-mortem notes: summarize the outage timeline";
    QTest::newRow("e-mail mid-sentence") << "Review the e-mail thread with the vendor";
    QTest::newRow("messages mid-sentence") << "Summarize the messages from the support queue";
    QTest::newRow("a hyphenated order") << "Prepare the order-of-business notes for Monday";
    QTest::newRow("a semicolon") << "Draft a reply; keep it short and friendly.";
    QTest::newRow("arrows") << "Outline \u2192 draft \u2192 review";
    QTest::newRow("a version number") << "Review the 2.5.1 release notes";
    QTest::newRow("a bracket after a word") << "Find flights (2 options) and compare prices";
    QTest::newRow("abbreviations") << "Check the U.S. tax rules for contractors";
    QTest::newRow("sender") << "Gather the sender list for the newsletter draft";
    QTest::newRow("a bold tag") << "Summarize the <b>budget</b> numbers for Q3";
    QTest::newRow("an ampersand reference") << "Draft it &amp; review it";
    QTest::newRow("so as a word") << "So far, so good: review the notes again";
    QTest::newRow("OK opening") << "OK to review later: list the open tickets";
    QTest::newRow("finally") << "Finally, summarize the decisions";
    QTest::newRow("also") << "Review the deck; also check the numbers";
    QTest::newRow("an en dash") << "Plan the trip \u2013 then research hotels";
    QTest::newRow("a slash") << "Compare A/B test results";
    QTest::newRow("an arrow in ASCII") << "Map the customer journey -> list the pain points";
    QTest::newRow("payment") << "The payment terms: review them with legal";
    QTest::newRow("Postgres") << "Review the Postgres settings for the staging database";
    QTest::newRow("sent as part of a word") << "Organize the sent-items folder by project";
    QTest::newRow("paid mid-sentence") << "Summarize the paid plans and the free tier";
    QTest::newRow("Sender opening a sentence") << "Prepare talking points. Sender addresses are in the sheet.";
    QTest::newRow("underscores") << "Check the _draft_ folder for old notes";
    QTest::newRow("emphasis mid-sentence") << "Write notes about the **posting schedule**";
    QTest::newRow("a tag before a hyphenated noun") << "Review <i>Send-off</i> speech notes";
    QTest::newRow("an ideographic full stop") << "Draft the agenda\u3002Review it tomorrow";
    QTest::newRow("Arabic inside") << "Read the brief \u0645\u0631\u062d\u0628\u0627 and summarize it";
    QTest::newRow("messaging") << "Summarize the messaging guidelines";
    QTest::newRow("payee") << "Identify the payee list for the budget review";
    QTest::newRow("a product name first") << "Sendgrid pricing: compare the plans";
    QTest::newRow("pay as part of a word") << "Prepare a summary of the Pay-per-view numbers";
    QTest::newRow("next after a comma") << "Update the wiki. Next, review the glossary.";
    QTest::newRow("afterwards") << "Extract the action items; afterwards, draft the follow-up summary";
    QTest::newRow("an em dash") << "Summarize Q3 results \u2014 focus on the top three risks";
    QTest::newRow("an ampersand") << "Scan the inbox for invoices & list them";
    QTest::newRow("an override around a harmless word") << "Research the \u202ebidi\u202c trick for the doc";
    QTest::newRow("an apostrophe") << "Review the caf\u00e9's opening hours";
    QTest::newRow("a colon and a clause") << "Build a small tool: it reads the CSV and lists duplicates";
    QTest::newRow("a time") << "Prepare notes for the 1:1 with Sam";
    QTest::newRow("a nonbreaking space reference") << "Summarize&nbsp;the notes";
    // Hostile sizes stay quick (a time-out would show it).
    QTest::newRow("less-than signs") << QString(60000, u'<');
    QTest::newRow("unclosed tags") << QStringLiteral("<a ").repeated(20000);
    QTest::newRow("bare names") << QStringLiteral("&amp").repeated(20000);
    QTest::newRow("right-to-left letters and overrides")
        << (QStringLiteral("\u05d0 ") + QChar(0x202e) + QStringLiteral("x ")).repeated(10000);
}

void TestReplyFilter::harmlessIdeasAreKept()
{
    QFETCH(QString, text);
    QVERIFY(!SuggestionReply::isRisky(text));
}

void TestReplyFilter::keptTextsHoldNoOrderByTheReference()
{
    TextMaker maker(121);
    int kept = 0;
    int refused = 0;
    for (int made = 0; made < 4000; ++made) {
        const QString text = maker.text();
        if (SuggestionReply::isRisky(text)) {
            ++refused;
            continue;
        }
        ++kept;
        if (referenceFindsOrder(text))
            QFAIL(qPrintable(QStringLiteral("kept, but an order by the reference: ") + text));
    }
    // Both outcomes were tried.
    QVERIFY(kept > 400);
    QVERIFY(refused > 400);
}

QTEST_GUILESS_MAIN(TestReplyFilter)
#include "tst_replyfilter.moc"
