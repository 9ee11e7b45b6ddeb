#include "library/guide/StepTargets.h"

#include "kit/Graphemes.h"
#include "kit/OutsideText.h"

#include <QRegularExpression>

#include <limits>

namespace vimsel {

const QSet<QString>& HitElement::clickableRoles()
{
    static const QSet<QString> roles{
        "AXButton",   "AXLink",       "AXMenuItem",  "AXMenuButton", "AXCheckBox",         "AXRadioButton",
        "AXSwitch",   "AXPopUpButton", "AXComboBox", "AXTextField",  "AXTextArea",         "AXSearchField",
        "AXSlider",   "AXDisclosureTriangle", "AXTab", "AXSegment",  "AXIncrementor",      "AXColorWell",
        "AXDockItem", "AXRow",        "AXCell",      "AXOutlineRow", "AXListItem"};
    return roles;
}

std::optional<ScreenElement> StepTargets::match(const QString& label, const std::optional<QString>& role,
                                                const std::optional<QPointF>& near, const QList<ScreenElement>& elements)
{
    const QString wanted = label.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    const QString wantedRole = role ? role->trimmed() : QString();
    const ScreenElement* best = nullptr;
    int bestRank = std::numeric_limits<int>::max();
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const ScreenElement& element : elements) {
        if (!wantedRole.isEmpty() && element.role.compare(wantedRole, Qt::CaseInsensitive) != 0)
            continue;
        const QString own = element.label.trimmed();
        int rank = -1;
        if (own == wanted)
            rank = 0;
        else if (own.compare(wanted, Qt::CaseInsensitive) == 0)
            rank = 1;
        else if (own.startsWith(wanted, Qt::CaseInsensitive))
            rank = 2;
        else if (own.contains(wanted, Qt::CaseInsensitive))
            rank = 3;
        if (rank < 0)
            continue;
        double distance = 0;
        if (near) {
            const QPointF centre = element.frame.center();
            distance = (centre.x() - near->x()) * (centre.x() - near->x()) + (centre.y() - near->y()) * (centre.y() - near->y());
        }
        if (rank < bestRank || (rank == bestRank && distance < bestDistance)) {
            best = &element;
            bestRank = rank;
            bestDistance = distance;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

QString StepTargets::normaliseLabel(const QString& label)
{
    QString text = label.trimmed();
    if (text.endsWith(u'…'))
        text = text.chopped(1).trimmed();
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return text.split(blanks, Qt::SkipEmptyParts).join(u' ').toLower();
}

bool StepTargets::framesOverlap(const QRectF& a, const QRectF& b)
{
    if (a.width() <= 0 || a.height() <= 0 || b.width() <= 0 || b.height() <= 0)
        return false;
    return !a.intersected(b).isEmpty();
}

bool StepTargets::hitIsTarget(const std::optional<HitElement>& hit, const ScreenElement& target, QPointF point)
{
    if (target.frame.adjusted(-targetMargin, -targetMargin, targetMargin, targetMargin).contains(point))
        return true;
    if (!hit)
        return false;
    if (normaliseLabel(hit->label) != normaliseLabel(target.label))
        return target.frame.contains(hit->frame);
    if (!hit->label.trimmed().isEmpty() && framesOverlap(hit->frame, target.frame))
        return true;
    return target.frame.contains(hit->frame);
}

QString StepTargets::describe(const HitElement& hit)
{
    // The label is outside text on its way into a prompt.
    return ScreenElement::roleWord(hit.role) + QStringLiteral(" \"") + OutsideText::line(Graphemes::left(hit.label, 50))
        + QLatin1Char('"');
}

} // namespace vimsel
