#include "results/DisplayOrder.h"

#include <QList>

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <memory>

namespace vimsel {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029;
}

struct BidiClose {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

// One line in display order; as stored when ICU refuses it.
QString lineShown(UBiDi* bidi, QStringView line)
{
    UErrorCode status = U_ZERO_ERROR;
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(line.utf16()), int32_t(line.size()), UBIDI_DEFAULT_LTR,
                  nullptr, &status);
    if (U_FAILURE(status))
        return line.toString();
    // Mirroring and removing controls do not lengthen the line.
    QString out(line.size() + 16, Qt::Uninitialized);
    const int32_t length = ubidi_writeReordered(bidi, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                                UBIDI_DO_MIRRORING | UBIDI_REMOVE_BIDI_CONTROLS, &status);
    if (U_FAILURE(status))
        return line.toString();
    out.truncate(length);
    return out;
}

} // namespace

bool DisplayOrder::canReorder(const QString& text)
{
    for (const uint c : text.toUcs4()) {
        // Nothing below Hebrew's block turns the text around.
        if (c < 0x0590)
            continue;
        switch (u_charDirection(UChar32(c))) {
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
        case U_LEFT_TO_RIGHT_EMBEDDING:
        case U_LEFT_TO_RIGHT_OVERRIDE:
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_RIGHT_TO_LEFT_OVERRIDE:
        case U_POP_DIRECTIONAL_FORMAT:
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_RIGHT_TO_LEFT_ISOLATE:
        case U_FIRST_STRONG_ISOLATE:
        case U_POP_DIRECTIONAL_ISOLATE:
            return true;
        default:
            break;
        }
    }
    return false;
}

QString DisplayOrder::of(const QString& text)
{
    const std::unique_ptr<UBiDi, BidiClose> bidi(ubidi_open());
    if (!bidi)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !isLineBreak(text.at(at)))
            continue;
        out += lineShown(bidi.get(), QStringView(text).sliced(start, at - start));
        if (at < text.size())
            out += text.at(at);
        start = at + 1;
    }
    return out;
}

} // namespace vimsel
