/*
 * Draws the application icon from one list of filled layers and turns it into window pixmaps, PNG
 * bytes and SVG text. The pixmaps and PNGs go through a painter, while the SVG writes the same
 * outlines as path data, so a change to the shape reaches each format. The symbolic icons take
 * their shapes from OrbMark instead and carry a style sheet in place of a fixed colour. files()
 * builds the contents in memory, and install() compares them with the disk and writes only what
 * differs.
 */
#include "app/AppIcons.h"

#include "app/TrayInk.h"
#include "kit/mark/OrbMark.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QStandardPaths>

#include <algorithm>

namespace vimsel {

namespace {

const QColor accent(255, 106, 43);

// One filled shape in one colour. The order in a list is the paint order, so a later layer covers
// an earlier one.
struct Layer {
    QPainterPath outline;
    QColor colour;
};

// The tile and the mark on it, as filled outlines.
QList<Layer> applicationLayers(const QRectF& rect)
{
    // The insets are fractions of the shorter edge, so the icon stays square and centred in any
    // rectangle. With a side of 256 the tile is inset by 15.36, which leaves 225.28 with a corner
    // radius of 51.2, and the mark's box is inset by 56.32, which leaves 143.36.
    const double side = std::min(rect.width(), rect.height());
    const QRectF square(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    QPainterPath tile;
    tile.addRoundedRect(square.adjusted(side * 0.06, side * 0.06, -side * 0.06, -side * 0.06), side * 0.2,
                        side * 0.2);
    const OrbMark::Path mark = OrbMark::path(square.adjusted(side * 0.22, side * 0.22, -side * 0.22, -side * 0.22));
    // The mark is a line, but both users of the layers only fill. The stroker turns the line into
    // the outline of its stroke, so no pen width has to be carried along.
    QPainterPathStroker stroker;
    stroker.setWidth(mark.lineWidth);
    stroker.setCapStyle(Qt::RoundCap);
    return {{tile, accent}, {stroker.createStroke(mark.path), Qt::white}};
}

QString number(double value)
{
    // QString::number ignores the user's locale, so the decimal separator is a point, as SVG
    // needs: 15.36 gives "15.360".
    return QString::number(value, 'f', 3);
}

QString pathData(const QPainterPath& path)
{
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            d += QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
        } else if (e.isLineTo()) {
            d += QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            // Qt stores a cubic curve as three elements: the first control point marked as the
            // curve, then the second control point and the end point as plain data. All three are
            // read here and the index skips the two data elements.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                     .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x), number(end.y));
            i += 2;
        }
    }
    return d;
}

QByteArray svg(int side, const QString& body)
{
    // The size replaces all four %1 marks first and the body goes in last, so a percent sign
    // inside the body is not taken for a placeholder.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                          "viewBox=\"0 0 %1 %1\">\n%2</svg>\n")
        .arg(side)
        .arg(body)
        .toUtf8();
}

QByteArray applicationSvg()
{
    QString body;
    // QColor::name() gives the #rrggbb form, so the accent is written as #ff6a2b.
    for (const Layer& layer : applicationLayers(QRectF(0, 0, 256, 256)))
        body += QStringLiteral("<path fill=\"%1\" d=\"%2\"/>\n").arg(layer.colour.name(), pathData(layer.outline));
    return svg(256, body);
}

// One colour the desktop's icon loaders recolour to the panel's text.
QByteArray symbolicSvg(OrbMark::MenuBarState state)
{
    QString body = QStringLiteral("<style type=\"text/css\" id=\"current-color-scheme\">"
                                  ".ColorScheme-Text { color:#232629; }</style>\n");
    for (const OrbMark::Shape& shape : OrbMark::menuBarShapes(state, QRectF(0, 0, 16, 16))) {
        const QString opacity = shape.opacity < 1 ? QStringLiteral(" fill-opacity=\"%1\"").arg(shape.opacity)
                                                  : QString();
        body += QStringLiteral("<path class=\"ColorScheme-Text\" fill=\"currentColor\"%1 d=\"%2\"/>\n")
                    .arg(opacity, pathData(shape.outline));
    }
    return svg(16, body);
}

QImage applicationImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the tile leaves the margin and corners unpainted, so
    // they must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    AppIcons::drawApplicationIcon(painter, QRectF(0, 0, side, side));
    painter.end();
    return image;
}

} // namespace

QString AppIcons::themeFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("icons/hicolor"));
}

QMap<QString, QByteArray> AppIcons::files()
{
    // The keys are paths relative to the theme folder; install() appends them to its folder
    // unchanged.
    QMap<QString, QByteArray> out;
    const QString app = QString::fromLatin1(name);
    out.insert(QStringLiteral("scalable/apps/") + app + QStringLiteral(".svg"), applicationSvg());
    for (int side : {48, 128, 256}) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        applicationImage(side).save(&buffer, "PNG");
        out.insert(QStringLiteral("%1x%1/apps/").arg(side) + app + QStringLiteral(".png"), png);
    }
    for (auto state : {OrbMark::MenuBarState::Ready, OrbMark::MenuBarState::Dictating,
                       OrbMark::MenuBarState::Writing, OrbMark::MenuBarState::Recording,
                       OrbMark::MenuBarState::Permission})
        out.insert(QStringLiteral("symbolic/apps/") + TrayInk::iconName(state) + QStringLiteral(".svg"),
                   symbolicSvg(state));
    return out;
}

bool AppIcons::install(const QString& folder)
{
    // A failed file doesn't stop the loop, so the others still get installed. One error string
    // serves all the writes, so the log names every failed file but gives a single text.
    QStringList failed;
    QString error;
    const QMap<QString, QByteArray> wanted = files();
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const QString path = QDir(folder).filePath(it.key());
        // Read as the store reads (no block, no link followed), and no more
        // than the icon we would write: anything else is written over.
        const SafeFileReader::Result current = SafeFileReader::read(path, it.value().size());
        if (current.isRead() && current.bytes == it.value())
            continue;
        // The result isn't checked here: if the folder can't be made, the write below fails and
        // the file is listed as failed.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!SafeFileWriter::write(path, it.value(), 0644, &error))
            failed << it.key();
    }
    if (failed.isEmpty())
        return true;
    diagnosticLog(QStringLiteral("launch: could not install the icons %1 (%2)").arg(failed.join(QStringLiteral(", ")), error));
    return false;
}

QString AppIcons::installedPicture(const QString& folder)
{
    // This must stay in step with the key files() builds for side 256, or it points at a picture
    // install() doesn't write.
    return QDir(folder).filePath(QStringLiteral("256x256/apps/") + QString::fromLatin1(name) + QStringLiteral(".png"));
}

void AppIcons::drawApplicationIcon(QPainter& painter, const QRectF& rect)
{
    // The save and restore pair gives the caller its own pen, brush and hints back. No pen is set
    // because an outline would widen the shapes beyond what the SVG shows.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Layer& layer : applicationLayers(rect)) {
        painter.setBrush(layer.colour);
        painter.drawPath(layer.outline);
    }
    painter.restore();
}

QIcon AppIcons::applicationIcon()
{
    // Up to 128: each window's creation converts and sends every size
    // (256 alone held 72 % of the pixels); larger views take the installed
    // theme's icons.
    QIcon icon;
    // Each size is drawn from the outlines, not scaled from another. QPixmap needs a running
    // QGuiApplication, so call this only after it exists.
    for (int side : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(applicationImage(side)));
    return icon;
}

} // namespace vimsel
