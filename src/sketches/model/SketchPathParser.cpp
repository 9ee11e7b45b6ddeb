#include "sketches/model/SketchPathParser.h"

#include <QRegularExpression>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <variant>

namespace vimsel {

namespace {

constexpr float box = 10;
constexpr std::size_t maximumPoints = 600;
constexpr int curveSteps = 12;

using Token = std::variant<QChar, float>;

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u',';
}

bool onlySeparators(QStringView text)
{
    for (const QChar c : text) {
        if (!isSeparator(c))
            return false;
    }
    return true;
}

// The whole match read by the C locale; none when it does not convert to a
// finite float (overflow included; underflow reads as 0).
std::optional<float> number(const QString& match)
{
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = match.toUtf8();
    char* end = nullptr;
    const float value = strtof_l(bytes.constData(), &end, c);
    if (end != bytes.constData() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int groupSize(QChar command)
{
    switch (command.toUpper().unicode()) {
    case 'M':
    case 'L':
        return 2;
    case 'H':
    case 'V':
        return 1;
    case 'Q':
        return 4;
    case 'C':
        return 6;
    default:
        return 0;
    }
}

class Walker {
public:
    std::vector<SketchPathParser::Subpath> subpaths;
    bool clamped = false;
    std::optional<QString> error;

    Float2 clamp(Float2 p)
    {
        const auto one = [this](float v) {
            float pulled = v;
            if (v <= -box)
                pulled = -box;
            else if (v > box)
                pulled = box;
            if (pulled != v)
                clamped = true;
            return pulled;
        };
        return {one(p.x), one(p.y)};
    }

    bool add(Float2 p)
    {
        if (!m_open.empty() && (p - m_open.back()).lengthSquared() <= 1e-12f)
            return true;
        if (m_added >= maximumPoints) {
            error = QStringLiteral("it exceeds 600 flattened points");
            return false;
        }
        m_open.push_back(p);
        ++m_added;
        return true;
    }

    void finishOpen(bool closed)
    {
        if (!m_open.empty())
            subpaths.push_back({std::move(m_open), closed});
        m_open.clear();
    }

    bool close()
    {
        if (m_open.empty()) {
            error = QStringLiteral("Z appeared before a subpath");
            return false;
        }
        if ((m_open.back() - m_start).lengthSquared() > 1e-12f && !add(m_start))
            return false;
        finishOpen(true);
        m_current = m_start;
        return true;
    }

    // One group of numbers of `command`; `first` tells whether it is the
    // command's first group.
    bool apply(QChar command, const float* n, bool first)
    {
        const bool relative = command.isLower();
        const Float2 c = m_current;
        const auto point = [&](float x, float y) { return relative ? Float2{x + c.x, y + c.y} : Float2{x, y}; };
        switch (command.toUpper().unicode()) {
        case 'M':
            if (first) {
                const Float2 p = clamp(point(n[0], n[1]));
                m_start = p;
                finishOpen(false);
                m_current = p;
                return add(p);
            }
            return line(point(n[0], n[1]));
        case 'L':
            return line(point(n[0], n[1]));
        case 'H':
            return line({relative ? n[0] + c.x : n[0], c.y});
        case 'V':
            return line({c.x, relative ? n[0] + c.y : n[0]});
        case 'Q': {
            const Float2 k = clamp(point(n[0], n[1]));
            const Float2 e = clamp(point(n[2], n[3]));
            for (int i = 1; i <= curveSteps; ++i) {
                const float t = float(i) / float(curveSteps), u = 1 - t;
                const Float2 b = clamp(c * (u * u) + k * (2 * u * t) + e * (t * t));
                m_current = b;
                if (!add(b))
                    return false;
            }
            return true;
        }
        case 'C': {
            const Float2 k1 = clamp(point(n[0], n[1]));
            const Float2 k2 = clamp(point(n[2], n[3]));
            const Float2 e = clamp(point(n[4], n[5]));
            for (int i = 1; i <= curveSteps; ++i) {
                const float t = float(i) / float(curveSteps), u = 1 - t;
                const Float2 b = clamp(c * (u * u * u) + k1 * (3 * u * u * t) + k2 * (3 * u * t * t) + e * (t * t * t));
                m_current = b;
                if (!add(b))
                    return false;
            }
            return true;
        }
        default:
            return true;
        }
    }

private:
    bool line(Float2 p)
    {
        const Float2 q = clamp(p);
        m_current = q;
        return add(q);
    }

    Float2 m_current;
    Float2 m_start;
    std::vector<Float2> m_open;
    std::size_t m_added = 0;
};

} // namespace

SketchPathParser::Result SketchPathParser::parse(const QString& text)
{
    const auto failure = [](const QString& message) { return Result{{}, false, message}; };
    if (text.trimmed().isEmpty())
        return failure(QStringLiteral("it is empty"));
    // \d takes every script's digits: those then fail to convert.
    static const QRegularExpression pattern(
        QStringLiteral(R"([MmLlHhVvQqCcZz]|[-+]?(?:(?:\d+(?:\.\d*)?)|(?:\.\d+))(?:[eE][-+]?\d+)?)"),
        QRegularExpression::UseUnicodePropertiesOption);
    if (!pattern.isValid())
        return failure(QStringLiteral("the parser is unavailable"));

    std::vector<Token> tokens;
    qsizetype end = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    if (!matches.hasNext())
        return failure(QStringLiteral("it has no commands"));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (!onlySeparators(QStringView(text).mid(end, match.capturedStart() - end)))
            return failure(QStringLiteral("it contains an unsupported command or value"));
        end = match.capturedEnd();
        const QString found = match.captured();
        if (found.size() == 1 && found.at(0).isLetter()) {
            tokens.emplace_back(found.at(0));
            continue;
        }
        const std::optional<float> value = number(found);
        if (!value)
            return failure(QStringLiteral("all coordinates must be finite numbers"));
        tokens.emplace_back(*value);
    }
    if (!onlySeparators(QStringView(text).mid(end)))
        return failure(QStringLiteral("it contains trailing unsupported text"));

    Walker walker;
    std::size_t i = 0;
    while (i < tokens.size()) {
        const QChar* command = std::get_if<QChar>(&tokens[i]);
        if (!command)
            return failure(QStringLiteral("a coordinate appeared before its command"));
        ++i;
        if (command->toUpper() == u'Z') {
            if (!walker.close())
                return failure(*walker.error);
            continue;
        }
        const int size = groupSize(*command);
        bool first = true;
        for (;;) {
            if (i >= tokens.size() || std::holds_alternative<QChar>(tokens[i])) {
                if (first)
                    return failure(QString(*command) + QStringLiteral(" needs coordinates"));
                break;
            }
            float numbers[6];
            for (int k = 0; k < size; ++k) {
                if (i + std::size_t(k) >= tokens.size() || !std::holds_alternative<float>(tokens[i + std::size_t(k)]))
                    return failure(QString(*command) + QStringLiteral(" has an incomplete coordinate group"));
                numbers[k] = std::get<float>(tokens[i + std::size_t(k)]);
            }
            i += std::size_t(size);
            if (!walker.apply(*command, numbers, first))
                return failure(*walker.error);
            first = false;
        }
    }
    walker.finishOpen(false);
    return {std::move(walker.subpaths), walker.clamped, std::nullopt};
}

} // namespace vimsel
