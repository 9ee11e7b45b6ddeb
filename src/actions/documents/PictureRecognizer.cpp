#include "actions/documents/PictureRecognizer.h"

#include "platform/TextRecognizer.h"

#include <QCoroTask>
#include <QDeadlineTimer>

namespace vimsel {

namespace {

platform::ScreenImage screenImage(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    platform::ScreenImage out;
    out.size = pixels.size();
    const qsizetype row = qsizetype(pixels.width()) * 4;
    out.pixels.reserve(row * pixels.height());
    for (int y = 0; y < pixels.height(); ++y)
        out.pixels.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), row);
    return out;
}

} // namespace

ActiveDocument::TextRecognizer pictureRecognizer(platform::TextRecognizer& recognizer, double budget)
{
    return [&recognizer, budget](const QImage& image) -> std::optional<QStringList> {
        if (!recognizer.available() || image.isNull())
            return std::nullopt;
        const QDeadlineTimer deadline(qint64(budget * 1000));
        const std::vector<platform::TextRecognizer::Line> lines
            = QCoro::waitFor(recognizer.recognize(screenImage(image), budget));
        // A recognition cut off by its budget answers empty: that is a failure, not a blank picture.
        if (lines.empty() && deadline.hasExpired())
            return std::nullopt;
        QStringList texts;
        for (const platform::TextRecognizer::Line& line : lines)
            texts.append(line.text);
        return texts;
    };
}

} // namespace vimsel
