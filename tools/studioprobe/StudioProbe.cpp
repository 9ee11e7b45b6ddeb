// Build step: bakes the studio's light probe, prefiltered, into a KTX file.
//
//   studioprobe <output.ktx>
//
// Qt Quick 3D prefilters a plain light-probe picture itself, on the GPU,
// for every new 3-D view: seconds of a software renderer's time per view.
// A cube map that is already prefiltered, marked QT_IBL_BAKER_VERSION, is
// uploaded as it is. This draws the studio picture (a white-to-dark
// gradient with a warm and a cool soft box), and prefilters it the way Qt
// does: six levels, levels 0–4 for roughness 0, ¼ … 1 (GGX), the last the
// diffuse light from all round; RGBA half floats, the cube's faces in
// OpenGL's order and orientation.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSaveFile>
#include <QVector3D>
#include <QtCore/qfloat16.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr int pictureWidth = 512, pictureHeight = 256;
constexpr int faceSize = 128;
constexpr int levels = 6;
constexpr int samples = 1024;
// Qt prefilters a cube as wide as the picture; its texels are a quarter of
// the picture's across.
constexpr double prefilterResolution = pictureWidth;
constexpr double pictureLodOffset = 2;

int fail(const char* message)
{
    std::fprintf(stderr, "studioprobe: %s\n", message);
    return 1;
}

// 512 × 256, y downward; the soft boxes are placed from the bottom left.
QImage drawPicture()
{
    QImage picture(pictureWidth, pictureHeight, QImage::Format_RGBA8888);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, pictureHeight);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(0.5, QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    gradient.setColorAt(1, QColor::fromRgbF(0.12f, 0.12f, 0.12f));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1.0f, 0.85f, 0.78f, 0.32f));
    painter.drawEllipse(QRectF(40, pictureHeight - 150 - 70, 160, 70));
    painter.setBrush(QColor::fromRgbF(0.8f, 0.9f, 1.0f, 0.3f));
    painter.drawEllipse(QRectF(320, pictureHeight - 140 - 60, 150, 60));
    return picture;
}

double linear(double srgb)
{
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

// The picture in linear light, halved level by level for blurred reads.
class Panorama {
public:
    explicit Panorama(const QImage& picture)
    {
        Level base{picture.width(), picture.height(), {}};
        base.texels.resize(std::size_t(base.width * base.height));
        for (int y = 0; y < base.height; ++y) {
            for (int x = 0; x < base.width; ++x) {
                const QColor c = picture.pixelColor(x, y);
                base.texels[std::size_t(y * base.width + x)] =
                    QVector3D(float(linear(c.redF())), float(linear(c.greenF())), float(linear(c.blueF())));
            }
        }
        m_levels.push_back(std::move(base));
        while (m_levels.back().width > 1 && m_levels.back().height > 1) {
            const Level& above = m_levels.back();
            Level half{above.width / 2, above.height / 2, {}};
            half.texels.resize(std::size_t(half.width * half.height));
            for (int y = 0; y < half.height; ++y) {
                for (int x = 0; x < half.width; ++x) {
                    const auto at = [&above](int px, int py) { return above.texels[std::size_t(py * above.width + px)]; };
                    half.texels[std::size_t(y * half.width + x)] =
                        (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) / 4;
                }
            }
            m_levels.push_back(std::move(half));
        }
    }

    // The picture's middle lies ahead (−z), its quarters to the sides (−x,
    // +x), so the soft boxes light the model from left and right; its top
    // is the sky.
    QVector3D read(const QVector3D& direction, double lod) const
    {
        const double u = std::atan2(direction.x(), -direction.z()) / (2 * std::numbers::pi) + 0.5;
        const double v = std::asin(std::clamp(double(direction.y()), -1.0, 1.0)) / std::numbers::pi + 0.5;
        lod = std::clamp(lod, 0.0, double(m_levels.size() - 1));
        const int low = int(std::floor(lod));
        const int high = std::min(low + 1, int(m_levels.size()) - 1);
        const float t = float(lod - low);
        return bilinear(m_levels[std::size_t(low)], u, 1 - v) * (1 - t) + bilinear(m_levels[std::size_t(high)], u, 1 - v) * t;
    }

private:
    struct Level {
        int width = 0;
        int height = 0;
        std::vector<QVector3D> texels;
    };

    static QVector3D bilinear(const Level& level, double u, double v)
    {
        const double x = u * level.width - 0.5, y = v * level.height - 0.5;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const float fx = float(x - x0), fy = float(y - y0);
        const auto at = [&level](int px, int py) {
            px = ((px % level.width) + level.width) % level.width;
            py = std::clamp(py, 0, level.height - 1);
            return level.texels[std::size_t(py * level.width + px)];
        };
        return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy)
            + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
    }

    std::vector<Level> m_levels;
};

// The way out through texel (s, t) of a face, both 0…1, OpenGL's cube order
// (+x, −x, +y, −y, +z, −z), t growing with the data's rows.
QVector3D faceDirection(int face, double s, double t)
{
    const float sc = float(2 * s - 1), tc = float(2 * t - 1);
    switch (face) {
    case 0:
        return QVector3D(1, -tc, -sc).normalized();
    case 1:
        return QVector3D(-1, -tc, sc).normalized();
    case 2:
        return QVector3D(sc, 1, tc).normalized();
    case 3:
        return QVector3D(sc, -1, -tc).normalized();
    case 4:
        return QVector3D(sc, -tc, 1).normalized();
    default:
        return QVector3D(-sc, -tc, -1).normalized();
    }
}

double radicalInverse(quint32 bits)
{
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return double(bits) * 2.3283064365386963e-10;
}

// A turn that takes +z to `normal`.
std::array<QVector3D, 3> frameAround(const QVector3D& normal)
{
    QVector3D up(0, 1, 0);
    const float facing = QVector3D::dotProduct(normal, up);
    if (1 - std::abs(facing) <= 1e-7f)
        up = facing > 0 ? QVector3D(0, 0, 1) : QVector3D(0, 0, -1);
    const QVector3D tangent = QVector3D::crossProduct(up, normal).normalized();
    return {tangent, QVector3D::crossProduct(normal, tangent), normal};
}

// Qt's lod for a sample of this density, in the panorama's levels.
double lodFor(double pdf)
{
    const double cubeLod =
        0.5 * std::log2(6 * prefilterResolution * prefilterResolution / (double(samples) * std::max(pdf, 1e-12)));
    return cubeLod - pictureLodOffset;
}

// A direction of the lobe around +z for sample i, and its density.
struct LobeSample {
    QVector3D local;
    double pdf = 0;
};

LobeSample lobeSample(int i, double cosTheta, double pdf)
{
    const double phi = 2 * std::numbers::pi * double(i) / samples;
    const double sinTheta = std::sqrt(std::max(0.0, 1 - cosTheta * cosTheta));
    return {QVector3D(float(sinTheta * std::cos(phi)), float(sinTheta * std::sin(phi)), float(cosTheta)), pdf};
}

QVector3D turned(const std::array<QVector3D, 3>& frame, const QVector3D& local)
{
    return (frame[0] * local.x() + frame[1] * local.y() + frame[2] * local.z()).normalized();
}

// What a surface of `roughness` (GGX) facing `normal` reflects.
QVector3D glossy(const Panorama& panorama, const QVector3D& normal, double roughness)
{
    if (roughness == 0)
        return panorama.read(normal, 0);
    const std::array<QVector3D, 3> frame = frameAround(normal);
    const double alpha = roughness * roughness;
    QVector3D sum;
    double weight = 0;
    for (int i = 0; i < samples; ++i) {
        const double xi = radicalInverse(quint32(i));
        const double cosTheta = std::clamp(std::sqrt((1 - xi) / (1 + (alpha * alpha - 1) * xi)), 0.0, 1.0);
        const double a = cosTheta * alpha;
        const double k = alpha / (1 - cosTheta * cosTheta + a * a);
        const LobeSample sample = lobeSample(i, cosTheta, k * k / std::numbers::pi / 4);
        const QVector3D h = turned(frame, sample.local);
        const QVector3D l = (2 * QVector3D::dotProduct(normal, h) * h - normal).normalized();
        const float nDotL = QVector3D::dotProduct(normal, l);
        if (nDotL > 0) {
            sum += panorama.read(l, lodFor(sample.pdf)) * nDotL;
            weight += nDotL;
        }
    }
    return weight > 0 ? sum / float(weight) : sum / float(samples);
}

// The light a surface facing `normal` gathers from all round.
QVector3D diffuse(const Panorama& panorama, const QVector3D& normal)
{
    const std::array<QVector3D, 3> frame = frameAround(normal);
    QVector3D sum;
    for (int i = 0; i < samples; ++i) {
        const double cosTheta = std::sqrt(1 - radicalInverse(quint32(i)));
        const LobeSample sample = lobeSample(i, cosTheta, cosTheta / std::numbers::pi);
        sum += panorama.read(turned(frame, sample.local), lodFor(sample.pdf));
    }
    return sum / float(samples);
}

void appendUInt32(QByteArray& out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xff));
}

void appendHalf(QByteArray& out, float value)
{
    const qfloat16 half(value);
    quint16 bits = 0;
    std::memcpy(&bits, &half, sizeof bits);
    out.append(char(bits & 0xff)).append(char(bits >> 8));
}

QByteArray bake(const Panorama& panorama)
{
    QByteArray out;
    out.append("\xABKTX 11\xBB\r\n\x1A\n", 12);
    const QByteArray key("QT_IBL_BAKER_VERSION\0001\000", 23);
    QByteArray keyValues;
    appendUInt32(keyValues, quint32(key.size()));
    keyValues.append(key);
    while (keyValues.size() % 4)
        keyValues.append('\0');
    for (const quint32 field : {0x04030201u, 0x140Bu /* half float */, 2u, 0x1908u /* RGBA */, 0x881Au /* RGBA16F */,
                                0x1908u, quint32(faceSize), quint32(faceSize), 0u, 0u, 6u, quint32(levels),
                                quint32(keyValues.size())})
        appendUInt32(out, field);
    out.append(keyValues);
    for (int level = 0; level < levels; ++level) {
        const int size = faceSize >> level;
        const bool last = level == levels - 1;
        const double roughness = double(level) / (levels - 2);
        appendUInt32(out, quint32(size * size * 8));
        for (int face = 0; face < 6; ++face) {
            for (int t = 0; t < size; ++t) {
                for (int s = 0; s < size; ++s) {
                    const QVector3D normal = faceDirection(face, (s + 0.5) / size, (t + 0.5) / size);
                    const QVector3D c = last ? diffuse(panorama, normal) : glossy(panorama, normal, roughness);
                    appendHalf(out, c.x());
                    appendHalf(out, c.y());
                    appendHalf(out, c.z());
                    appendHalf(out, 1);
                }
            }
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return fail("usage: studioprobe <output.ktx>");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Panorama panorama(drawPicture());
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(bake(panorama)) < 0 || !file.commit())
        return fail("could not write the probe");
    return 0;
}
