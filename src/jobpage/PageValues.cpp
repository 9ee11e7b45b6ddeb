#include "jobpage/PageValues.h"

#include "kit/Graphemes.h"
#include "kit/Palette.h"
#include "kit/TextTrim.h"

#include <QHostAddress>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace vimsel {

namespace {

std::optional<QDateTime> internetDateTime(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]+))?(Z|[+-][0-9]{2}:[0-9]{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto part = [&match](int n) { return match.captured(n).toInt(); };
    const QDate day(part(1), part(2), part(3));
    const QString fraction = match.captured(7);
    const int milliseconds = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, u'0').toInt();
    const QTime time(part(4), part(5), part(6), milliseconds);
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    if (const QString zone = match.captured(8); zone != u"Z") {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60 * (zone.startsWith(u'-') ? -1 : 1);
    }
    return QDateTime(day, time, Qt::UTC).addSecs(-offsetSeconds);
}

std::optional<QDateTime> localDay(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day.startOfDay();
}

// The whole text as a C-locale decimal number; one leading "+" is allowed.
std::optional<double> decimal(QString text)
{
    if (text.startsWith(u'+') && text.size() > 1 && text.at(1) != u'-' && text.at(1) != u'+')
        text.remove(0, 1);
    const std::string bytes = text.toStdString();
    double value = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    if (error != std::errc() || end != bytes.data() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The address a browser reads in a host whose last label is a number:
// one to four parts, each decimal, octal (a leading 0) or hex (0x), the
// last filling the bytes left. Not a number: none; a number that cannot
// be an address: false.
std::optional<std::optional<quint32>> ipv4Number(const QString& host)
{
    const QStringList parts = host.split(u'.');
    const auto numeric = [](const QString& part) {
        const bool hex = part.startsWith(QLatin1String("0x"));
        return (hex || !part.isEmpty()) && std::all_of(part.cbegin() + (hex ? 2 : 0), part.cend(), [hex](QChar c) {
                   const char16_t u = c.unicode();
                   return (u >= '0' && u <= '9') || (hex && u >= 'a' && u <= 'f');
               });
    };
    if (!numeric(parts.last()))
        return std::nullopt;
    const std::optional<quint32> noAddress;
    if (parts.size() > 4)
        return noAddress;
    quint64 address = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (!numeric(part) || part.size() > 12)
            return noAddress;
        int base = 10;
        QString digits = part;
        if (part.startsWith(QLatin1String("0x"))) {
            base = 16;
            digits = part.mid(2);
        } else if (part.size() > 1 && part.startsWith(u'0')) {
            base = 8;
            digits = part.mid(1);
        }
        bool ok = digits.isEmpty();
        const quint64 value = digits.isEmpty() ? 0 : digits.toULongLong(&ok, base);
        const bool last = i == parts.size() - 1;
        const quint64 limit = last ? quint64(1) << (8 * (5 - parts.size())) : 256;
        if (!ok || value >= limit)
            return noAddress;
        address += last ? value : value << (8 * (3 - i));
    }
    return std::optional<quint32>(quint32(address));
}

// Unspecified, "this network", loopback and link-local, and the private
// ranges the safe-link rule names.
bool isRefusedIPv4(quint32 address)
{
    const quint32 first = address >> 24;
    const quint32 second = (address >> 16) & 0xff;
    return first == 0 || first == 127 || first == 10 || (first == 169 && second == 254)
        || (first == 192 && second == 168);
}

// A host that is an IP address in any spelling (IPv4 as a browser reads
// it, IPv6 with an IPv4 address mapped or embedded) the rule refuses; a
// host that ends in a number but is no address is refused too.
bool isRefusedAddress(const QString& host)
{
    if (!host.contains(u':')) {
        const std::optional<std::optional<quint32>> number = ipv4Number(host);
        return number && (!*number || isRefusedIPv4(**number));
    }
    const QHostAddress address(host);
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return true;
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    const bool zeroTo10 = std::all_of(bytes.c, bytes.c + 10, [](quint8 b) { return b == 0; });
    const quint32 last4 = quint32(bytes[12]) << 24 | quint32(bytes[13]) << 16 | quint32(bytes[14]) << 8 | bytes[15];
    if (zeroTo10 && bytes[10] == 0xff && bytes[11] == 0xff)
        return isRefusedIPv4(last4);
    if (zeroTo10 && bytes[10] == 0 && bytes[11] == 0)
        return last4 <= 1 || isRefusedIPv4(last4); // "::", "::1" and IPv4-compatible forms
    return bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80;
}

QColor light(Palette::Name name)
{
    return Palette::color(name, false);
}

} // namespace

QStringList PageValues::cells(const QString& line, int maxSplits)
{
    QStringList pieces;
    qsizetype start = 0;
    while (pieces.size() < maxSplits) {
        const qsizetype bar = line.indexOf(u'|', start);
        if (bar < 0)
            break;
        pieces.append(trimmedSpaces(line.mid(start, bar - start)));
        start = bar + 1;
    }
    pieces.append(trimmedSpaces(line.mid(start)));
    return pieces;
}

std::optional<QString> PageValues::bulletItem(const QString& line)
{
    const QString trimmed = trimmedSpaces(line);
    if (!trimmed.startsWith(QLatin1String("- ")))
        return std::nullopt;
    QString rest = trimmedSpaces(trimmed.mid(2));
    if (rest.isEmpty())
        return std::nullopt;
    return rest;
}

QStringList PageValues::bulletItems(const QStringList& lines)
{
    QStringList items;
    for (const QString& line : lines)
        if (std::optional<QString> item = bulletItem(line))
            items.append(*item);
    return items;
}

QStringList PageValues::todoItems(const QStringList& lines)
{
    QStringList items;
    for (const QString& line : lines) {
        const QString trimmed = trimmedSpaces(line);
        if (trimmed.startsWith(QLatin1String("- [ ] ")) || trimmed.startsWith(QLatin1String("- [x] "))
            || trimmed.startsWith(QLatin1String("- [X] ")))
            items.append(Graphemes::left(trimmed.mid(6), 240));
    }
    return items;
}

QStringList PageValues::optionTexts(const QStringList& pieces)
{
    QStringList texts;
    for (const QString& piece : pieces)
        texts.append(Graphemes::left(trimmedSpaces(piece), 120));
    return texts;
}

QStringList PageValues::itemTexts(const QStringList& texts)
{
    QStringList cut;
    for (const QString& text : texts)
        cut.append(Graphemes::left(text, 240));
    return cut;
}

PageValues::Body PageValues::body(qsizetype start, qsizetype limit, const QStringList& lines)
{
    Body body;
    for (qsizetype i = std::max<qsizetype>(start, 0); i < lines.size(); ++i) {
        if (trimmedSpaces(lines.at(i)) == u"::end") {
            body.next = i + 1;
            body.closed = true;
            return body;
        }
        if (body.lines.size() < limit)
            body.lines.append(lines.at(i));
    }
    body.next = lines.size();
    return body;
}

std::optional<double> PageValues::number(const QString& text)
{
    const QString trimmed = text.trimmed();
    const bool negative = trimmed.startsWith(u'(') && trimmed.endsWith(u')');
    QString kept;
    bool digit = false;
    for (const QChar c : trimmed) {
        if (c.isNumber()) {
            digit = true;
            kept += c;
        } else if (c == u'.' || c == u',' || c == u'-' || c == u'+') {
            kept += c;
        }
    }
    if (!digit)
        return std::nullopt;
    const bool dot = kept.contains(u'.');
    const bool comma = kept.contains(u',');
    if (dot && comma) {
        if (kept.lastIndexOf(u'.') < kept.lastIndexOf(u',')) {
            kept.remove(u'.');
            kept.replace(u',', u'.');
        } else {
            kept.remove(u',');
        }
    } else if (comma) {
        // Empty pieces are dropped: ",5" is 5, "3,5" is 3.5, "1,234" is 1234.
        const QStringList pieces = kept.split(u',', Qt::SkipEmptyParts);
        if (pieces.size() == 2 && (pieces.at(1).size() == 1 || pieces.at(1).size() == 2))
            kept.replace(u',', u'.');
        else
            kept.remove(u',');
    }
    const std::optional<double> value = decimal(kept);
    if (!value)
        return std::nullopt;
    return negative ? -std::abs(*value) : *value;
}

QList<double> PageValues::numbers(const QString& text, qsizetype limit)
{
    QList<double> values;
    const QStringList pieces = text.split(u',', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < pieces.size() && i < limit; ++i)
        if (const std::optional<double> value = number(pieces.at(i)))
            values.append(*value);
    return values;
}

std::optional<bool> PageValues::flag(const QString& piece)
{
    const QString word = trimmedSpaces(piece).toLower();
    if (word == u"1" || word == u"true" || word == u"yes")
        return true;
    if (word == u"0" || word == u"false" || word == u"no")
        return false;
    return std::nullopt;
}

QList<bool> PageValues::flags(const QStringList& pieces)
{
    QList<bool> values;
    for (const QString& piece : pieces)
        if (const std::optional<bool> value = flag(piece))
            values.append(*value);
    return values;
}

std::optional<QDateTime> PageValues::date(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (std::optional<QDateTime> moment = internetDateTime(trimmed))
        return moment;
    return localDay(trimmed);
}

std::optional<QUrl> PageValues::safeLink(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != u"https")
        return std::nullopt;
    // The ASCII form: "ｌｏｃａｌｈｏｓｔ" and "。" read as a resolver reads them.
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty() || !url.userName().isEmpty() || !url.password().isEmpty())
        return std::nullopt;
    // "localhost." and "printer.local." name the same hosts without the dot.
    while (host.endsWith(u'.'))
        host.chop(1);
    if (!host.contains(u'.'))
        return std::nullopt;
    if (host.startsWith(QLatin1String("127.")) || host.startsWith(QLatin1String("192.168."))
        || host.startsWith(QLatin1String("10.")) || host.endsWith(QLatin1String(".local"))
        || host.endsWith(QLatin1String(".internal")) || host.endsWith(QLatin1String(".localhost")))
        return std::nullopt;
    if (isRefusedAddress(host))
        return std::nullopt;
    return url;
}

QString PageValues::printable(const QString& text)
{
    const auto kept = [](QChar c) {
        const char16_t code = c.unicode();
        return c.category() != QChar::Other_Control || (code >= 0x09 && code <= 0x0D) || code == 0x85;
    };
    if (std::all_of(text.cbegin(), text.cend(), kept))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (kept(c))
            out += c;
    return out;
}

QString PageValues::inlineText(const QString& text)
{
    return styled(InlineMarkdown::runs(text, safeLink));
}

QString PageValues::styled(const QList<InlineMarkdown::Run>& runs)
{
    QString out;
    QString link;
    for (const InlineMarkdown::Run& run : runs) {
        if (run.link != link) {
            if (!link.isEmpty())
                out += QLatin1String("</a>");
            if (!run.link.isEmpty())
                out += QLatin1String("<a href=\"") + run.link.toHtmlEscaped() + QLatin1String("\">");
            link = run.link;
        }
        if (run.strong)
            out += QLatin1String("<b>");
        if (run.emphasis)
            out += QLatin1String("<i>");
        if (run.struck)
            out += QLatin1String("<s>");
        out += printable(run.text).toHtmlEscaped();
        if (run.struck)
            out += QLatin1String("</s>");
        if (run.emphasis)
            out += QLatin1String("</i>");
        if (run.strong)
            out += QLatin1String("</b>");
    }
    if (!link.isEmpty())
        out += QLatin1String("</a>");
    return out;
}

std::uint64_t PageValues::stableHash(const QString& text, std::uint64_t seed)
{
    std::uint64_t hash = seed;
    const QByteArray bytes = text.toUtf8();
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= fnvPrime;
    }
    return hash;
}

PageItem PageValues::item(const PageBlock& block, QHash<std::uint64_t, int>& counts)
{
    const std::uint64_t hash = stableHash(block.canonicalText());
    const int n = counts.value(hash) + 1;
    counts.insert(hash, n);
    return PageItem{QString::number(hash, 16) + u'-' + QString::number(n - 1), block};
}

void PageValues::append(const PageBlock& block, QList<PageBlock>& blocks)
{
    if (blocks.size() < blockLimit)
        blocks.append(block);
}

std::optional<QUrl> PageValues::fileURL(const PageFileRow& row,
                                        const std::function<std::optional<QUrl>(const QString& name)>& outputFile)
{
    const QStringList words = row.name.split(u' ', Qt::SkipEmptyParts);
    for (const QString& candidate : {row.raw, row.name, words.isEmpty() ? QString() : words.first()}) {
        if (candidate.isEmpty())
            continue;
        if (std::optional<QUrl> url = outputFile(candidate))
            return url;
    }
    return std::nullopt;
}

PageValues::ToneColors PageValues::colors(StickyTone tone)
{
    switch (tone) {
    case StickyTone::butter:
    case StickyTone::amber:
        return {light(Palette::Name::yellowPaper), light(Palette::Name::yellowInkDark), light(Palette::Name::yellowInk)};
    case StickyTone::mint:
    case StickyTone::green:
        return {light(Palette::Name::greenPaper), light(Palette::Name::greenInkDark), light(Palette::Name::greenInk)};
    case StickyTone::peach:
    case StickyTone::rose:
        return {light(Palette::Name::peachFill), light(Palette::Name::peachInkDark), light(Palette::Name::peachInk)};
    case StickyTone::sky:
    case StickyTone::cyan:
        return {light(Palette::Name::skyFill), light(Palette::Name::skyInkDark), light(Palette::Name::skyInk)};
    case StickyTone::white:
    case StickyTone::violet:
        break;
    }
    return {light(Palette::Name::card), light(Palette::Name::text2), light(Palette::Name::muted)};
}

} // namespace vimsel
