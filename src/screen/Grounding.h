#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

class CloudService;

// Turns a control the assistant means into an exact point: a snap onto a
// nearby clickable element, and a vision query on a gridded crop.
// Coordinates are global top-left points.
class Grounding {
public:
    // A display as the crop sees it: bounds in points, pixels per point.
    struct Display {
        QRectF bounds;
        double scale = 1;
    };
    // A crop of one display and the picture size to capture it at.
    struct Crop {
        int display = 0;
        QRectF rect;
        QSize pixels;
    };

    struct Dependencies {
        CloudService* cloud = nullptr;
        std::function<QList<Display>()> displays;
        // The area (global points) at the size in pixels, without the pointer
        // and our own panels; none on failure.
        std::function<QCoro::Task<std::optional<QImage>>(QRectF area, QSize pixels)> capture;
        double limit = 4.0;
    };

    explicit Grounding(Dependencies dependencies);

    // The centre of the labelled control near the point, or none (within the limit).
    QCoro::Task<std::optional<QPointF>> locate(QString label, QPointF near, QRectF in);

    static bool isUsable(const QRectF& rect);
    static bool shouldGround(const QString& action, bool hasElement);

    // Where an element of `role` and `label` at `frame` would snap, for any
    // element type with id, role, label and frame.
    template<typename Element>
    static std::optional<Element> snap(QPointF point, const QList<Element>& elements)
    {
        QList<Candidate> candidates;
        for (const Element& e : elements)
            candidates << Candidate{qint64(e.id), e.role, e.label, e.frame};
        const std::optional<qsizetype> best = snapIndex(point, candidates);
        return best ? std::optional<Element>(elements[*best]) : std::nullopt;
    }

    struct Candidate {
        qint64 id = 0;
        QString role;
        QString label;
        QRectF frame;
    };
    static std::optional<qsizetype> snapIndex(QPointF point, const QList<Candidate>& elements);

    static std::optional<Crop> cropFor(QPointF near, const QRectF& in, const QList<Display>& displays);
    static QImage gridded(const QImage& picture);
    static QString quotedLabel(const QString& label);
    static QList<QByteArray> jsonObjects(const QString& text);
    static std::optional<QPointF> pointFromReply(const QString& reply, const QRectF& crop);
    static QString systemText();
    static QString userText(const QString& label);

private:
    QCoro::Task<std::optional<QPointF>> visionLocate(QString label, QPointF near, QRectF in);

    Dependencies m_deps;
};

} // namespace vimsel
