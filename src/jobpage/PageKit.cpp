#include "jobpage/PageKit.h"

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

} // namespace vimsel
