#pragma once

#include "boards/api/SketchPattern.h"
#include "kit/VectorMath.h"
#include "sketches/api/SketchShape.h"

#include <QJSValue>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace vimsel {

// The options every shape shares.
struct CommonOptions {
    Float3 at;
    Float3 turn;
    Float3 scale{1, 1, 1};
    Float3 pivot;
    std::optional<int> parent;
    QString material = QStringLiteral("plastic");
    QString color = QStringLiteral("#8b5cf6");
    std::optional<SketchPattern> pattern;
    QString name;
    std::optional<int> mirror;
    int copies = 1;
    Float3 copyAxis{0, 1, 0};
    Float3 copyCenter;
    bool cut = false;
};

// Two end points a capsule, cylinder or cone may span.
struct SketchEnds {
    Float3 from;
    Float3 to;
    float distance = 0;
};

// Turns one shape call's options into checked values. Every number is held
// to a safe range and everything the program got wrong becomes a warning;
// nothing throws into the program. A call that cannot become a part gives
// none after its messages.
class SketchOptionReader {
public:
    struct Services {
        std::function<void(const QString&)> warn;
        // Whether a part with this id was made.
        std::function<bool(int)> partExists;
        // The sketch-wide count of blob, tube and arrow primitives.
        int* primitiveCount = nullptr;
    };

    static constexpr int primitiveLimit = 400;

    explicit SketchOptionReader(Services services);

    std::optional<SketchShape> readShape(const QString& kind, const QJSValue& options);
    // `quiet` reads them again without repeating their clamp warnings.
    std::optional<SketchEnds> readEnds(const QJSValue& options, bool quiet = false);
    std::optional<CommonOptions> readCommonOptions(const QJSValue& options, const QString& kind);

    float clamped(const QString& label, float value, float low, float high);
    Float3 clamped(const QString& label, Float3 value, float low, float high);
    static QString closestMaterial(const QString& lowerCased);

private:
    std::nullopt_t skip(const QString& kind, const QString& reason);
    std::optional<SketchPattern> readPattern(const QJSValue& value, const QString& kind);
    // A required number held to its range; none (after the usage message)
    // when it is missing or not finite.
    std::optional<float> required(const QJSValue& options, const QString& name, const QString& kind,
                                  const QString& usage, const QString& label, float low, float high);
    struct Required {
        const char* name;
        const char* label;
        float low;
        float high;
    };
    // Several required numbers in order; none after the first that fails.
    std::optional<std::vector<float>> requiredAll(const QJSValue& options, const QString& kind, const QString& usage,
                                                  std::initializer_list<Required> numbers);
    // An optional number: `fallback` when absent; the label's finite-number
    // message and none when present but not a finite number.
    std::optional<float> optional(const QJSValue& options, const QString& name, const QString& label,
                                  float fallback, float low, float high);

    std::optional<SketchShape> readBox(const QJSValue& options);
    std::optional<SketchShape> readCapsule(const QJSValue& options);
    std::optional<SketchShape> readCylinder(const QJSValue& options, const QString& kind);
    std::optional<SketchShape> readTorus(const QJSValue& options);
    std::optional<SketchShape> readGear(const QJSValue& options);
    std::optional<SketchShape> readSpring(const QJSValue& options);

    std::optional<SketchShape> readBlob(const QJSValue& options);
    std::optional<std::vector<Float3>> readPath(const QJSValue& options, const QString& kind);
    // How many of `wanted` primitives fit the sketch-wide budget; none when
    // fewer than `least` do.
    std::optional<int> budget(int wanted, int least);
    std::optional<SketchShape> readTube(const QJSValue& options);
    std::optional<SketchShape> readArrow(const QJSValue& options);

    struct PointRules {
        QString key;
        bool closed = false;
        int limit = 0;
        float xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    };
    // The points of `key`, or of the `path` text; fromPath tells which.
    std::optional<std::vector<Float2>> readPoints(const QJSValue& options, const QString& kind,
                                                  const PointRules& rules, bool* fromPath);
    bool isUsableOutline(const std::vector<Float2>& points, const QString& label);
    std::optional<SketchShape> readLathe(const QJSValue& options);
    std::optional<SketchShape> readExtrude(const QJSValue& options);
    std::optional<SketchShape> readInflate(const QJSValue& options);

    Services m_services;
};

} // namespace vimsel
