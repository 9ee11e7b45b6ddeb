#include "jobpage/PageKit.h"

#include "jobpage/BlockTexts.h"
#include "jobpage/BlockValues.h"
#include "jobpage/PageHeaderText.h"
#include "jobpage/PageValues.h"
#include "kit/BrandFonts.h"
#include "kit/mark/ReduceMotion.h"

namespace vimsel {

QString PageKit::systemFamily()
{
    return QString::fromLatin1(interfaceFamily);
}

QString PageKit::brandFamily()
{
    return QString::fromLatin1(brandFontsRegistered() ? vimsel::brandFamily : interfaceFamily);
}

bool PageKit::reduceMotion()
{
    return vimsel::reduceMotion();
}

QVariantMap PageKit::tone(const QString& name)
{
    const PageValues::ToneColors colors = PageValues::colors(stickyToneNamed(name).value_or(StickyTone::white));
    return {{QStringLiteral("fill"), colors.fill}, {QStringLiteral("text"), colors.text},
            {QStringLiteral("mark"), colors.mark}};
}

QString PageKit::inlineText(const QString& text)
{
    return PageValues::inlineText(text);
}

bool PageKit::mentionsUncheckedSource(const QString& text)
{
    return vimsel::mentionsUncheckedSource(text);
}

QString PageKit::ticketSymbol(const QString& kind)
{
    return vimsel::ticketSymbol(kind);
}

QString PageKit::countdownText(const QDateTime& target, const QDateTime& now)
{
    return vimsel::countdownText(target, now);
}

QString PageKit::linkHost(const QUrl& url)
{
    return vimsel::linkHost(url);
}

QString PageKit::linkAddress(const QUrl& url)
{
    return vimsel::linkAddress(url);
}

QString PageKit::formatChartValue(double value)
{
    return vimsel::formatChartValue(value);
}

QString PageKit::chartPointText(const QVariant& point)
{
    if (!point.isValid() || point.isNull())
        return {};
    const QVariantMap map = point.toMap();
    return vimsel::chartPointText(ChartPoint{map.value(QStringLiteral("label")).toString(),
                                             map.value(QStringLiteral("value")).toDouble(),
                                             map.value(QStringLiteral("text")).toString()});
}

QVariantMap PageKit::receiptTotal(const QVariantMap& receipt)
{
    const QVariant provided = receipt.value(QStringLiteral("providedTotal"));
    if (provided.isValid() && !provided.isNull())
        return {{QStringLiteral("caption"), QStringLiteral("Total")}, {QStringLiteral("text"), provided.toString()}};
    QList<ReceiptItem> items;
    QStringList amounts;
    for (const QVariant& entry : receipt.value(QStringLiteral("items")).toList()) {
        const QVariantMap item = entry.toMap();
        const QVariant value = item.value(QStringLiteral("value"));
        items.append({item.value(QStringLiteral("name")).toString(), item.value(QStringLiteral("amount")).toString(),
                      value.isValid() && !value.isNull() ? std::optional(value.toDouble()) : std::nullopt});
        amounts.append(items.last().amount);
    }
    const std::optional<double> sum = receiptSum(items);
    return {{QStringLiteral("caption"), QStringLiteral("Calculated total")},
            {QStringLiteral("text"), sum ? receiptTotalText(amounts, *sum) : QString()}};
}

} // namespace vimsel
