#include "kit/BrandFonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QResource>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace vimsel {

namespace {

const QString brandResources = QStringLiteral(":/vimsel/Fonts");
const QString interfaceResources = QStringLiteral(":/vimsel/SystemFonts");

std::atomic<bool> g_brandRegistered = false;
std::atomic<bool> g_interfaceRegistered = false;

// Held while registering: a second caller waits for the first.
std::recursive_mutex& registering()
{
    static std::recursive_mutex lock;
    return lock;
}

bool isFontFile(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QLatin1String("ttf") || suffix == QLatin1String("otf");
}

// Registers one font file. A file of the resources is given to the font
// database as its bytes where they lie in the program, which neither the
// database nor its faces copy; registered by its path, it would be read
// into memory once for the database and once more for each face drawn.
void registerFile(const QString& path)
{
    const QResource resource(path);
    if (!resource.isValid()) {
        QFontDatabase::addApplicationFont(path); // a failing file is skipped
        return;
    }
    const QByteArray bytes = resource.compressionAlgorithm() == QResource::NoCompression
                                 ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                                           qsizetype(resource.size()))
                                 : resource.uncompressedData();
    QFontDatabase::addApplicationFontFromData(bytes);
}

// Registers every font file of `folder`; false when it cannot be listed.
bool registerFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Readable);
    if (entries.isEmpty() && !dir.isReadable())
        return false;
    for (const QString& entry : entries) {
        if (isFontFile(entry))
            registerFile(dir.filePath(entry));
    }
    return true;
}

bool familyAvailable(const char* family)
{
    return QFontDatabase::families().contains(QString::fromLatin1(family));
}

QFont::Weight faceWeight(const QString& faceName)
{
    if (faceName == QLatin1String("PlusJakartaSans-ExtraBold"))
        return QFont::ExtraBold;
    if (faceName == QLatin1String("PlusJakartaSans-Bold"))
        return QFont::Bold;
    if (faceName == QLatin1String("PlusJakartaSans-SemiBold"))
        return QFont::DemiBold;
    if (faceName == QLatin1String("PlusJakartaSans-Medium"))
        return QFont::Medium;
    return QFont::Normal;
}

bool isBrandFace(const QString& faceName)
{
    static const QStringList faces = {
        QStringLiteral("PlusJakartaSans-ExtraBold"), QStringLiteral("PlusJakartaSans-Bold"),
        QStringLiteral("PlusJakartaSans-SemiBold"), QStringLiteral("PlusJakartaSans-Medium"),
        QStringLiteral("PlusJakartaSans-Regular"),
    };
    return faces.contains(faceName);
}

QFont makeFont(const char* family, qreal size, QFont::Weight weight)
{
    QFont font(QString::fromLatin1(family));
    font.setWeight(weight);
    font.setStyleHint(QFont::SansSerif);
    setFontPoints(font, size);
    return font;
}

} // namespace

QString brandFontsFolder()
{
    return QDir(brandResources).exists() ? brandResources : QString();
}

bool registerInterfaceFonts()
{
    if (g_interfaceRegistered)
        return true;
    const std::lock_guard guard(registering());
    if (!g_interfaceRegistered) {
        registerFolder(interfaceResources);
        g_interfaceRegistered = familyAvailable(interfaceFamily);
    }
    return g_interfaceRegistered;
}

void registerBrandFonts()
{
    registerBrandFontsFrom(brandFontsFolder());
}

bool registerBrandFontsFrom(const QString& folder)
{
    const std::lock_guard guard(registering());
    registerInterfaceFonts();
    if (g_brandRegistered)
        return true;
    if (!registerFolder(folder))
        return false;
    g_brandRegistered = familyAvailable(brandFamily);
    return g_brandRegistered;
}

bool brandFontsRegistered()
{
    return g_brandRegistered;
}

QString brandFaceName(FontWeight weight)
{
    switch (weight) {
    case FontWeight::Heavy:
    case FontWeight::Black:
        return QStringLiteral("PlusJakartaSans-ExtraBold");
    case FontWeight::Bold:
        return QStringLiteral("PlusJakartaSans-Bold");
    case FontWeight::Semibold:
        return QStringLiteral("PlusJakartaSans-SemiBold");
    case FontWeight::Medium:
        return QStringLiteral("PlusJakartaSans-Medium");
    case FontWeight::UltraLight:
    case FontWeight::Thin:
    case FontWeight::Light:
    case FontWeight::Regular:
        break;
    }
    return QStringLiteral("PlusJakartaSans-Regular");
}

QFont brandFont(qreal size, FontWeight weight)
{
    if (!g_brandRegistered)
        return systemFont(size, weight);
    return makeFont(brandFamily, size, faceWeight(brandFaceName(weight)));
}

QFont systemFont(qreal size, FontWeight weight)
{
    return makeFont(interfaceFamily, size, qtWeight(weight));
}

QFont brandFaceFont(const QString& faceName, qreal size)
{
    const QFont::Weight weight = faceWeight(faceName);
    if (g_brandRegistered && isBrandFace(faceName))
        return makeFont(brandFamily, size, weight);
    return makeFont(interfaceFamily, size, weight);
}

void setFontPoints(QFont& font, qreal points)
{
    // Text engines lay out at whole pixel sizes; 12.5 becomes 13.
    const qreal clamped = std::isfinite(points) ? std::clamp(points, 1.0, 1000.0) : 13.0;
    font.setPixelSize(qRound(clamped));
}

} // namespace vimsel
