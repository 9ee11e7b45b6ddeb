#include "library/page/LessonPlayerModel.h"

#include "kit/KeyNames.h"
#include "kit/OutsideText.h"
#include "library/api/LessonStore.h"
#include "library/exports/LessonPages.h"
#include "library/page/LessonScrubber.h"
#include "store/DiagnosticLog.h"

#include <QVariantMap>

namespace vimsel {

namespace {

const QString dot = QStringLiteral(" \u00B7 ");
// The Return key's code.
constexpr qint64 returnKey = 36;

} // namespace

LessonPlayerModel::LessonPlayerModel(Lesson lesson, Services services, QObject* parent)
    : QObject(parent)
    , m_lesson(std::move(lesson))
    , m_services(std::move(services))
{
}

LessonPlayerModel::~LessonPlayerModel() = default;

QString LessonPlayerModel::title() const
{
    return LessonPages::closed(m_lesson.name.trimmed());
}

QString LessonPlayerModel::subtitle() const
{
    QStringList parts;
    if (!m_lesson.task.isEmpty())
        parts << m_lesson.task;
    if (!m_lesson.appName.isEmpty())
        parts << QStringLiteral("in ") + OutsideText::isolated(m_lesson.appName);
    return parts.join(dot);
}

int LessonPlayerModel::step() const
{
    return m_services.step ? m_services.step() : 0;
}

void LessonPlayerModel::setStep(int step)
{
    if (m_services.setStep && step != this->step())
        m_services.setStep(step);
}

QString LessonPlayerModel::stepLine() const
{
    const int m = count();
    return QStringLiteral("Step %1 of %2").arg(std::min(step() + 1, std::max(m, 1))).arg(m);
}

QString LessonPlayerModel::playLabel() const
{
    return step() != 0 ? QStringLiteral("Play from step %1").arg(step() + 1) : QStringLiteral("Play");
}

QString LessonPlayerModel::scrubberValue() const
{
    return QStringLiteral("Step %1 of %2").arg(step() + 1).arg(count());
}

const QList<std::optional<QImage>>& LessonPlayerModel::pictures() const
{
    if (!m_pictures) {
        m_pictures.emplace();
        for (int i = 0; i < count(); ++i)
            m_pictures->append(m_services.lessons ? m_services.lessons->loadPicture(m_lesson, i) : std::nullopt);
    }
    return *m_pictures;
}

QImage LessonPlayerModel::picture(int index) const
{
    return index >= 0 && index < count() ? pictures().at(index).value_or(QImage()) : QImage();
}

QVariantList LessonPlayerModel::stepValues() const
{
    QVariantList out;
    for (int i = 0; i < count(); ++i) {
        const LessonStep& s = m_lesson.steps.at(i);
        const QString label = s.label.value_or(QString());
        out.append(QVariantMap{
            {QStringLiteral("number"), i + 1},
            {QStringLiteral("text"), s.text},
            {QStringLiteral("label"),
             label.isEmpty() ? QString()
                             : QStringLiteral("\u201C") + OutsideText::isolated(label) + QStringLiteral("\u201D")},
            {QStringLiteral("hasPicture"), pictures().at(i).has_value()},
        });
    }
    return out;
}

QStringList LessonPlayerModel::hintCaps() const
{
    return {modifierName(modifierFlag::control), keyName(returnKey)};
}

double LessonPlayerModel::progressWidth(double width) const
{
    return LessonScrubber::progress(width, count(), step());
}

double LessonPlayerModel::knobX(double width) const
{
    return LessonScrubber::knobX(width, count(), step());
}

QList<double> LessonPlayerModel::ticks(double width) const
{
    return LessonScrubber::ticks(width, count());
}

void LessonPlayerModel::dragTo(double x, double width)
{
    if (const std::optional<int> chosen = LessonScrubber::stepAt(x, width, count()))
        setStep(*chosen);
}

void LessonPlayerModel::increment()
{
    setStep(LessonScrubber::increment(step(), count()));
}

void LessonPlayerModel::decrement()
{
    setStep(LessonScrubber::decrement(step()));
}

void LessonPlayerModel::play()
{
    if (hookFilled(bool(m_services.replay), "library: lesson player model", "replay"))
        m_services.replay(m_lesson, step());
}

void LessonPlayerModel::exportPDF()
{
    std::optional<LessonExport::Document> document = m_services.render ? m_services.render(m_lesson) : std::nullopt;
    if (!document)
        return;
    m_sheet = std::make_unique<LessonExportSheetModel>(m_lesson, std::move(*document), m_services.sheet);
    connect(m_sheet.get(), &LessonExportSheetModel::done, this, &LessonPlayerModel::closeSheet);
    Q_EMIT sheetChanged();
}

void LessonPlayerModel::closeSheet()
{
    // The sheet's own signal is running: it goes once that returns.
    if (LessonExportSheetModel* closing = m_sheet.release())
        closing->deleteLater();
    Q_EMIT sheetChanged();
}

void LessonPlayerModel::remove()
{
    if (hookFilled(bool(m_services.remove), "library: lesson player model", "remove"))
        m_services.remove(m_lesson);
}

} // namespace vimsel
