#include "jobpage/BlockValues.h"

#include "kit/Graphemes.h"
#include "kit/TextTrim.h"

#include <QFile>
#include <QLocale>

#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace vimsel {

namespace {

// The locale's decimal text of `value` with `least` to `most` fraction
// digits; empty when ICU cannot format it.
QString decimalText(double value, int least, int most)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(QLocale().name().toLatin1().constData());
    const icu::number::FormattedNumber formatted = icu::number::NumberFormatter::withLocale(locale)
                                                       .precision(icu::number::Precision::minMaxFraction(least, most))
                                                       .roundingMode(UNUM_ROUND_HALFEVEN)
                                                       .formatDouble(value, status);
    const icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status))
        return {};
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int decimalsOf(const QString& amount)
{
    QString kept;
    for (const QChar c : amount)
        if (isDigit(c) || c == u'.' || c == u',')
            kept += c;
    const qsizetype last = std::max(kept.lastIndexOf(u'.'), kept.lastIndexOf(u','));
    if (last < 0)
        return 0;
    const qsizetype after = kept.size() - last - 1;
    return after <= 2 ? int(after) : 0;
}

} // namespace

std::optional<double> receiptSum(const QList<ReceiptItem>& items)
{
    if (items.isEmpty())
        return std::nullopt;
    double sum = 0;
    for (const ReceiptItem& item : items) {
        if (!item.value)
            return std::nullopt;
        sum += *item.value;
    }
    return sum;
}

QString receiptTotalText(const QStringList& amounts, double total)
{
    const QString first = amounts.isEmpty() ? QString() : amounts.first();
    qsizetype start = 0;
    while (start < first.size() && !isDigit(first.at(start)) && first.at(start) != u'-' && first.at(start) != u'(')
        ++start;
    qsizetype end = first.size();
    while (end > 0 && !isDigit(first.at(end - 1)) && first.at(end - 1) != u')')
        --end;
    const QString prefix = trimmedSpaces(first.left(start));
    const QString suffix = end > start ? trimmedSpaces(first.mid(end)) : QString();
    int decimals = 0;
    for (const QString& amount : amounts)
        decimals = std::max(decimals, decimalsOf(amount));
    QString number = decimalText(total, decimals, decimals);
    if (number.isEmpty())
        number = QString::number(total);
    return Graphemes::left(prefix + number + (suffix.isEmpty() ? QString() : u' ' + suffix), 40);
}

QString chartPointText(const std::optional<ChartPoint>& point)
{
    if (!point)
        return {};
    const QString written = trimmedSpaces(point->text);
    return written.isEmpty() ? formatChartValue(point->value) : written;
}

QString formatChartValue(double value)
{
    const QString text = decimalText(value, 0, 2);
    return text.isEmpty() ? QString::asprintf("%.2f", value) : text;
}

bool isRegularFile(const QString& path, qint64 atMost)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return info.st_size >= 0 && info.st_size <= atMost;
}

} // namespace vimsel
