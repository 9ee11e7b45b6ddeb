#include "boards/BoardNumbers.h"

#include "kit/Graphemes.h"
#include "kit/TextTrim.h"

#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace vimsel {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isKept(QChar c)
{
    return isDigit(c) || c == u'.' || c == u'-';
}

// The one run of number characters in `text`, grouping commas left out;
// none when there are none or several.
std::optional<QString> numberRun(QString text)
{
    text.replace(QChar(0x2212), u'-');
    QString run;
    int runs = 0;
    bool inside = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isKept(c)) {
            if (!inside && ++runs > 1)
                return std::nullopt;
            inside = true;
            run += c;
        } else if (c == u',' && inside && isDigit(text.at(i - 1)) && i + 1 < text.size() && isDigit(text.at(i + 1))) {
            continue;
        } else {
            inside = false;
        }
    }
    if (runs != 1)
        return std::nullopt;
    return run;
}

std::optional<double> finiteBoardValue(double value)
{
    if (!std::isfinite(value) || std::abs(value) >= 1e12)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> BoardNumbers::boardNumber(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isDouble())
        return finiteBoardValue(value.toDouble());
    if (!value.isString())
        return std::nullopt;
    const std::optional<QString> run = numberRun(value.toString());
    static const QRegularExpression decimal(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!run || !decimal.match(*run).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double read = run->toDouble(&ok);
    return ok ? finiteBoardValue(read) : std::nullopt;
}

bool BoardNumbers::isCategoryValue(const QJsonValue& value)
{
    if (value.isDouble() || value.isBool())
        return false;
    if (!value.isString())
        return true;
    const QString text = value.toString();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t code = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                  ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                  : text.at(i).unicode();
        if (QChar::isLetter(code))
            return true;
    }
    return !boardNumber(value);
}

BoardNumbers::Points BoardNumbers::chartPoints(const QJsonValue& value)
{
    Points out;
    if (!value.isArray())
        return out;
    const QJsonArray array = value.toArray();
    struct Counted {
        QJsonValue x;
        double y;
        std::optional<QString> label;
    };
    QList<Counted> counted;
    for (qsizetype i = 0; i < std::min<qsizetype>(array.size(), 60); ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isArray())
            continue;
        const QJsonArray pair = element.toArray();
        if (pair.size() < 2)
            continue;
        const std::optional<double> y = boardNumber(pair.at(1));
        if (!y)
            continue;
        std::optional<QString> label;
        if (pair.size() > 2 && pair.at(2).isString())
            label = Graphemes::left(pair.at(2).toString(), 40);
        counted.append({pair.at(0), *y, label});
    }
    bool categories = false;
    for (const Counted& point : counted)
        categories = categories || isCategoryValue(point.x);
    if (!categories) {
        for (const Counted& point : counted) {
            if (const std::optional<double> x = boardNumber(point.x))
                out.points.append({*x, point.y, point.label});
        }
        return out;
    }
    QStringList names;
    for (qsizetype i = 0; i < counted.size(); ++i) {
        const QJsonValue& x = counted[i].x;
        if (x.isString())
            names << Graphemes::left(trimmedSpaces(x.toString()), 24);
        else if (x.isDouble() || x.isBool())
            names << valueText(x.isBool() ? (x.toBool() ? 1 : 0) : x.toDouble());
        else
            names << QString();
        out.points.append({double(i), counted[i].y, counted[i].label});
    }
    out.names = names;
    return out;
}

QString BoardNumbers::valueText(double value)
{
    const QLocale locale;
    if (!std::isfinite(value))
        return locale.toString(value);
    if (value == std::round(value))
        return locale.toString(value, 'f', 0);
    // One decimal, rounded half to even on the shortest decimal form.
    const QString shortest = QString::number(std::abs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf(u'.');
    const QString whole = point < 0 ? shortest : shortest.left(point);
    const QString fraction = point < 0 ? QString() : shortest.mid(point + 1);
    if (whole.size() > 15)
        return locale.toString(value, 'f', 1);
    const int first = fraction.isEmpty() ? 0 : fraction.at(0).unicode() - u'0';
    const int second = fraction.size() > 1 ? fraction.at(1).unicode() - u'0' : 0;
    bool beyond = false;
    for (qsizetype i = 2; i < fraction.size(); ++i)
        beyond = beyond || fraction.at(i) != u'0';
    const bool up = second > 5 || (second == 5 && (beyond || first % 2 == 1));
    const qint64 tenths = whole.toLongLong() * 10 + first + (up ? 1 : 0);
    if (tenths == 0)
        return locale.toString(0.0, 'f', 0);
    const double rounded = (value < 0 ? -1.0 : 1.0) * double(tenths) / 10;
    return locale.toString(rounded, 'f', tenths % 10 == 0 ? 0 : 1);
}

QString BoardNumbers::valueWithUnit(const QString& valueText, const std::optional<QString>& unit)
{
    const QString trimmed = unit ? trimmedSpaces(*unit) : QString();
    if (trimmed.isEmpty())
        return valueText;
    if (trimmed.startsWith(u'%') || trimmed.startsWith(u'\u00B0') || trimmed.startsWith(u'\u2030'))
        return valueText + trimmed;
    return valueText + u' ' + trimmed;
}

QString BoardNumbers::axisValueText(double value, const QString& axis)
{
    QString sign;
    for (const QString& currency : {QStringLiteral("$"), QStringLiteral("\u20AC"), QStringLiteral("\u00A3"),
                                    QStringLiteral("\u00A5")}) {
        if (axis.contains(currency)) {
            sign = currency;
            break;
        }
    }
    const QString lower = axis.toLower();
    QString magnitude;
    if (lower.contains(QLatin1String("billion")))
        magnitude = QStringLiteral("B");
    else if (lower.contains(QLatin1String("million")))
        magnitude = QStringLiteral("M");
    else if (lower.contains(QLatin1String("thousand")))
        magnitude = QStringLiteral("k");
    return (value < 0 ? QStringLiteral("-") : QString()) + sign + valueText(std::abs(value)) + magnitude;
}

bool BoardNumbers::isProjection(const std::optional<QString>& label)
{
    if (!label)
        return false;
    const QString lower = label->toLower();
    for (const char* word : {"forecast", "projected", "projection", "estimate"}) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

} // namespace vimsel
