#include "kit/BrandProminentButtonLook.h"

#include "kit/BrandColors.h"
#include "kit/BrandFonts.h"
#include "kit/TextMeasure.h"

namespace vimsel {

BrandProminentButtonLook BrandProminentButtonLook::forState(bool isEnabled, bool isPressed)
{
    BrandProminentButtonLook look;
    look.labelFont = systemFont(13, FontWeight::Semibold);
    look.labelColor = BrandColors::buttonLabel();
    look.fillColor = BrandColors::accent();
    look.fillOpacity = isPressed ? 0.8 : 1.0;
    look.opacity = isEnabled ? 1.0 : 0.45;
    look.padding = QMarginsF(16, 7, 16, 7);
    return look;
}

QSizeF BrandProminentButtonLook::size(const QString& label) const
{
    const QSizeF text = TextMeasure::line(label, labelFont);
    return {text.width() + padding.left() + padding.right(),
            text.height() + padding.top() + padding.bottom()};
}

} // namespace vimsel
