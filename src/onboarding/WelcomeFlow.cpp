/*
 * Drives the welcome from step to step and keeps its progress in the preferences. Moving goes
 * through go(), which first stops what the old step was running, then sets and saves the new one.
 * The interview and the drive demo live as long as the flow and report back through signals and a
 * callback, so they can complete their steps whichever page is shown. Most page properties are
 * computed on demand from the current step, the completed set and the account, and stepChanged
 * refreshes them together. Saving happens only while m_persists is on, and finish() removes the
 * saved keys and ends the flow.
 */
#include "onboarding/WelcomeFlow.h"

#include "cloud/CloudService.h"
#include "kit/ParseJSONObject.h"
#include "onboarding/WelcomeProgress.h"
#include "onboarding/WindowGlide.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "voice/TourMusicPlayer.h"

#include <QJSEngine>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace vimsel {

namespace {

// A whole number as the INI file gives it back: an integer, or whole
// decimal text.
std::optional<qint64> wholeNumber(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        // Eighteen digits at most keep toLongLong() from overflowing: 999999999999999999 is still
        // below the qint64 limit of about 9.2e18.
        static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,18}$"));
        const QString text = value.toString().trimmed();
        if (!decimal.match(text).hasMatch())
            return std::nullopt;
        return text.toLongLong();
    }
    // Other types, such as a double or a bool, are refused rather than rounded or converted.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
        value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong)
        return value.toLongLong();
    return std::nullopt;
}

// The saved done steps: a list (or one value) of whole numbers; any other
// element makes it empty.
QList<qint64> wholeNumbers(const QVariant& value)
{
    if (!value.isValid())
        return {};
    QVariantList elements;
    if (value.typeId() == QMetaType::QStringList) {
        for (const QString& text : value.toStringList())
            elements.append(text);
    } else if (value.typeId() == QMetaType::QVariantList) {
        elements = value.toList();
    } else {
        // A lone value counts as a list of one, so a single saved step "3" reads the same as a
        // list holding 3.
        elements.append(value);
    }
    QList<qint64> numbers;
    for (const QVariant& element : std::as_const(elements)) {
        const std::optional<qint64> number = wholeNumber(element);
        // One unreadable element discards the numbers gathered so far: "1", "x", "2" gives an
        // empty list, not 1 and 2.
        if (!number)
            return {};
        numbers.append(*number);
    }
    return numbers;
}

} // namespace

// The parameter is moved into m_services first, so the later members read from m_services. That
// depends on m_services being declared before m_heard, m_interview and m_drive.
WelcomeFlow::WelcomeFlow(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_heard(m_services.interview.heard)
    , m_interview(new Interview(m_services.interview, this))
    , m_drive(new DriveDemo(m_services.drive, [this] { markCompleted(WelcomeStep::drive); }, this))
{
    if (hookFilled(bool(m_services.cloud), "onboarding: welcome flow", "cloud")) {
        connect(m_services.cloud, &CloudService::accountChanged, this, &WelcomeFlow::stepChanged);
        connect(m_services.cloud, &CloudService::tokenChanged, this, [this] {
            // The flag is still set only if a saved step was found and the user has not changed
            // steps since; restoreProgress() then runs again from the start.
            if (m_restoreWaitsForToken)
                restoreProgress();
            Q_EMIT stepChanged();
        });
    }
    if (hookFilled(bool(m_services.music), "onboarding: welcome flow", "music"))
        connect(m_services.music, &TourMusicPlayer::mutedChanged, this, &WelcomeFlow::musicChanged);
    // An interview that ended counts, whichever page is on; its answers and
    // plan are kept as they come.
    connect(m_interview, &Interview::phaseChanged, this, [this] {
        if (m_interview->phase() == Interview::Phase::done)
            markCompleted(WelcomeStep::interview);
        // Saves on every phase change, not just the last, so answers given before the welcome is
        // closed midway are kept.
        save();
    });
    connect(m_interview, &Interview::planChanged, this, &WelcomeFlow::save);
}

WelcomeFlow::~WelcomeFlow() = default;

QUrl WelcomeFlow::placeholderPage()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/WelcomePlaceholderPage.qml"));
}

void WelcomeFlow::startAtWelcome()
{
    setStep(WelcomeStep::welcome);
}

void WelcomeFlow::restoreProgress()
{
    Preferences* preferences = m_services.preferences;
    if (!preferences)
        return;
    const QVariant saved = preferences->value(QString::fromLatin1(closedOnStepKey));
    if (!saved.isValid())
        return;
    const std::optional<qint64> raw = wholeNumber(saved);
    const std::optional<WelcomeStep> step = raw ? welcomeStepFromRaw(*raw) : std::nullopt;
    // Without a readable step beyond the first, nothing is restored, not even saved answers or
    // done steps.
    if (!step || *step == WelcomeStep::welcome)
        return;
    // The keyring may answer for the token only after the welcome opened;
    // the step is restored then, unless the user has moved on.
    m_restoreWaitsForToken = m_services.cloud && !m_services.cloud->storedToken();
    if (!m_services.cloud || m_restoreWaitsForToken)
        return;
    QSet<WelcomeStep> completed;
    for (qint64 value : wholeNumbers(preferences->value(QString::fromLatin1(doneStepsKey)))) {
        // Numbers that match no step are dropped one by one, unlike unreadable elements, which
        // empty the whole list.
        if (const std::optional<WelcomeStep> done = welcomeStepFromRaw(value))
            completed.insert(*done);
    }
    // Restoring writes nothing: the keys are next written at a change.
    QList<Interview::Exchange> exchanges;
    for (const QVariant& entry : preferences->value(QString::fromLatin1(interviewAnswersKey)).toList()) {
        const QVariantMap pair = entry.toMap();
        const QString question = pair.value(QStringLiteral("question")).toString();
        const QString answer = pair.value(QStringLiteral("answer")).toString();
        if (!answer.isEmpty())
            exchanges.append({question, answer});
    }
    const QString planText = preferences->value(QString::fromLatin1(starterPlanKey)).toString();
    // Signals from the interview during restore() reach save(), and at that moment m_step and
    // m_completed still hold their old values. Saving is switched off for the call so they cannot
    // overwrite the progress being read, then put back as it was.
    const bool persisting = std::exchange(m_persists, false);
    m_interview->restore(exchanges, StarterPlan::read(parseJSONObject(planText)));
    m_persists = persisting;
    // Assigned after the interview's restore, so the saved set replaces whatever its signals may
    // have marked meanwhile.
    m_completed = completed;
    m_step = *step;
    // Makes showsResume() true for this step until go() clears it.
    m_resumedOn = step;
    Q_EMIT stepChanged();
}

void WelcomeFlow::setStep(WelcomeStep step)
{
    // Any explicit step change cancels a waiting restore; otherwise a token arriving late would
    // pull the user back to the saved step.
    m_restoreWaitsForToken = false;
    m_step = step;
    Q_EMIT stepChanged();
    save();
}

void WelcomeFlow::save()
{
    if (!m_persists || !hookFilled(bool(m_services.preferences), "onboarding: welcome flow", "preferences"))
        return;
    QList<int> done;
    for (WelcomeStep step : std::as_const(m_completed))
        done.append(int(step));
    // A QSet has no fixed order, so sorting makes the same done steps produce the same saved list.
    std::sort(done.begin(), done.end());
    QVariantList values;
    for (int value : std::as_const(done))
        values.append(value);
    QVariantList answers;
    for (const Interview::Exchange& exchange : m_interview->exchanges())
        answers.append(QVariantMap{{QStringLiteral("question"), exchange.question},
                                   {QStringLiteral("answer"), exchange.answer}});
    const std::optional<StarterPlan>& plan = m_interview->plan();
    // The four values are written together, so the saved step, done steps, answers and plan come
    // from the same moment. Without a plan an empty text is written, which replaces any earlier
    // plan.
    m_services.preferences->setValues(
        {{QString::fromLatin1(closedOnStepKey), int(m_step)},
         {QString::fromLatin1(doneStepsKey), values},
         {QString::fromLatin1(interviewAnswersKey), answers},
         {QString::fromLatin1(starterPlanKey),
          plan ? QString::fromUtf8(QJsonDocument(plan->toJson()).toJson(QJsonDocument::Compact)) : QString()}});
}

QSet<WelcomeStep> WelcomeFlow::doneSteps() const
{
    // Works on a copy: the account and interview marks are derived at each call and never enter
    // m_completed, so signing out removes the welcome's mark unless that step was completed by
    // itself.
    QSet<WelcomeStep> done = m_completed;
    if (canContinue())
        done.insert(WelcomeStep::welcome);
    if (!m_interview->exchanges().isEmpty())
        done.insert(WelcomeStep::interview);
    return done;
}

void WelcomeFlow::markCompleted(WelcomeStep step)
{
    // A repeated completion neither signals nor writes, so callers may report the same step as
    // often as they like.
    if (m_completed.contains(step))
        return;
    m_completed.insert(step);
    Q_EMIT stepChanged();
    save();
}

void WelcomeFlow::markStepCompleted(int raw)
{
    if (const std::optional<WelcomeStep> step = welcomeStepFromRaw(raw))
        markCompleted(*step);
}

void WelcomeFlow::go(WelcomeStep to)
{
    // Must come before setStep(), while m_step still names the step whose activity has to stop.
    leave(m_step);
    m_resumedOn.reset();
    setStep(to);
    if (m_lowered) {
        // The flag is cleared even if the window is gone, so the next step may lower it afresh;
        // only a lowered window is moved back to the centre.
        m_lowered = false;
        if (m_window && m_window->screen())
            glideWindow(m_window, verticallyCentred(*m_window));
    }
}

void WelcomeFlow::leave(WelcomeStep step)
{
    // The heard-words slot and the Talk context are given back whatever the step, while the
    // interview and the demo are stopped only when their own step is left. Closing the window and
    // finishing also come through here.
    m_heard.release();
    if (hookFilled(bool(m_services.access.setTalkContext), "onboarding: welcome flow", "set talk context"))
        m_services.access.setTalkContext({}, {});
    if (step == WelcomeStep::interview)
        m_interview->halt();
    if (step == WelcomeStep::drive)
        m_drive->stop();
}

void WelcomeFlow::lowerWindow()
{
    if (m_lowered || !m_window || !m_window->screen())
        return;
    // Set before the glide, so repeated calls on the same step do nothing until go() or
    // clearMovedForStep() resets it.
    m_lowered = true;
    glideWindow(m_window, lowered(*m_window, loweredMargin));
}

void WelcomeFlow::goBack()
{
    if (m_step != WelcomeStep::welcome)
        go(WelcomeStep(int(m_step) - 1));
}

void WelcomeFlow::goNext()
{
    if (m_step != WelcomeStep::finish)
        go(WelcomeStep(int(m_step) + 1));
}

void WelcomeFlow::pressReturn()
{
    // On the finish page before the reveal neither branch applies, so Return does nothing there.
    if (finalButtonsShown())
        startUsing();
    else if (continueShown() && continueEnabled())
        goNext();
}

QStringList WelcomeFlow::adoptStarterPlan()
{
    // Returns the names of what actually started; without a plan the list is empty and nothing is
    // called.
    const std::optional<StarterPlan>& plan = m_interview->plan();
    if (!plan)
        return {};
    QStringList started;
    // A helper that could not be added is neither listed nor named to the tour.
    if (plan->helper && m_services.addHelper && m_services.addHelper(*plan->helper)) {
        started << plan->helper->name;
        setTourHelperName(plan->helper->name);
    }
    // At most the first two skills are researched: from a plan with five, the other three are left
    // alone, and a failed one is not replaced by the third.
    for (const QString& skill : plan->skills.mid(0, 2)) {
        if (m_services.researchSkill && m_services.researchSkill(skill))
            started << skill;
    }
    return started;
}

// startUsing() and showAroundFirst() adopt the starter plan before calling this, while skipSetup()
// calls it directly, so skipping the setup adds no helper and researches nothing.
void WelcomeFlow::finish()
{
    if (hookFilled(bool(m_services.markOnboardingDone), "onboarding: welcome flow", "mark onboarding done"))
        m_services.markOnboardingDone();
    if (hookFilled(bool(m_services.preferences), "onboarding: welcome flow", "preferences")) {
        m_services.preferences->remove(QString::fromLatin1(closedOnStepKey));
        m_services.preferences->remove(QString::fromLatin1(doneStepsKey));
        m_services.preferences->remove(QString::fromLatin1(interviewAnswersKey));
        m_services.preferences->remove(QString::fromLatin1(starterPlanKey));
    }
    leave(m_step);
    if (hookFilled(bool(m_services.music), "onboarding: welcome flow", "music")) {
        m_services.music->setWanted(false);
        m_services.music->stop();
    }
    // Nothing is written once the welcome is over.
    m_persists = false;
    Q_EMIT finished();
}

void WelcomeFlow::startUsing()
{
    adoptStarterPlan();
    finish();
}

void WelcomeFlow::showAroundFirst()
{
    adoptStarterPlan();
    finish();
    // By now the welcome's music has been stopped, and adopting the plan has already passed any
    // new helper's name to the tour.
    if (hookFilled(bool(m_services.runNotchTour), "onboarding: welcome flow", "run notch tour"))
        m_services.runNotchTour();
}

void WelcomeFlow::startMusic()
{
    if (hookFilled(bool(m_services.music), "onboarding: welcome flow", "music"))
        m_services.music->start();
}

void WelcomeFlow::toggleMusic()
{
    if (hookFilled(bool(m_services.music), "onboarding: welcome flow", "music"))
        m_services.music->setMuted(!m_services.music->isMuted());
}

QStringList WelcomeFlow::talkKeyCaps() const
{
    return m_services.access.talkKeyCaps ? m_services.access.talkKeyCaps() : QStringList();
}

QObject* WelcomeFlow::makePageModel(QObject* page)
{
    // The model is chosen by the current step, not by the page passed in, so a page has to ask
    // while its own step is shown.
    const auto make = m_services.pageModels.constFind(m_step);
    if (make == m_services.pageModels.cend())
        return nullptr;
    QObject* model = (*make)(*this, page);
    // An object without a parent that is returned from an invokable would otherwise belong to the
    // QML engine, whose garbage collector could delete it while the page still draws it.
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership); // the page deletes it
    return model;
}

QUrl WelcomeFlow::page() const
{
    return m_services.pages.value(m_step, placeholderPage());
}

QVariantList WelcomeFlow::progressMarks() const
{
    QVariantList marks;
    const QSet<WelcomeStep> done = doneSteps();
    for (WelcomeStep step : allWelcomeSteps()) {
        const WelcomeProgress::Mark mark = WelcomeProgress::mark(step, m_step, done);
        // Indexed by the mark's numeric value, so these names must stay in the order of
        // WelcomeProgress::Mark.
        static const char* const kinds[] = {"current", "done", "passed", "ahead"};
        marks.append(QVariantMap{
            {QStringLiteral("kind"), QString::fromLatin1(kinds[int(mark)])},
            {QStringLiteral("text"), mark == WelcomeProgress::Mark::current ? WelcomeProgress::capsuleText(m_step)
                                                                            : QString()},
        });
    }
    return marks;
}

QString WelcomeFlow::progressLabel() const
{
    return WelcomeProgress::label(m_step, doneSteps());
}

QString WelcomeFlow::resumeText() const
{
    // The number shown is one above the raw value: raw 3 reads "step 4".
    return QStringLiteral("You closed the welcome on step %1. Pick up here, or skip the rest.").arg(int(m_step) + 1);
}

void WelcomeFlow::setFinishRevealed(bool revealed)
{
    if (revealed == m_finishRevealed)
        return;
    m_finishRevealed = revealed;
    // The hint and the final buttons both depend on this flag, and stepChanged is the signal that
    // makes them refresh.
    Q_EMIT stepChanged();
}

bool WelcomeFlow::canContinue() const
{
    // A stored token is enough even while hasAccount() is still false.
    return m_services.cloud && (m_services.cloud->hasAccount() || m_services.cloud->storedToken());
}

QString WelcomeFlow::hint() const
{
    switch (m_step) {
    case WelcomeStep::welcome:
        return canContinue() ? QStringLiteral("Press return to continue.") : QStringLiteral("Sign in to continue.");
    case WelcomeStep::finish:
        return m_finishRevealed ? QString() : QStringLiteral("Watch the top of your screen.");
    default:
        // Reads m_completed rather than doneSteps(), so an interview with some answers but no end
        // is drawn done in the progress row yet still hints to try it.
        return m_completed.contains(m_step) ? QStringLiteral("Press return to continue.")
                                            : QStringLiteral("Try it once, or continue without it.");
    }
}

bool WelcomeFlow::continuePrimary() const
{
    // Later steps can be continued at any time, as continueEnabled() tells; this only says whether
    // the button stands out, which waits until the step is completed.
    return m_step == WelcomeStep::welcome ? canContinue() : m_completed.contains(m_step);
}

bool WelcomeFlow::skipSetupShown() const
{
    if (m_step == WelcomeStep::finish)
        return false;
    // On the first step skipping needs an account or token, just as continuing does.
    return m_step != WelcomeStep::welcome || canContinue();
}

bool WelcomeFlow::musicMuted() const
{
    // Without a player this is false, so the text reads "Music on".
    return m_services.music && m_services.music->isMuted();
}

QString WelcomeFlow::musicText() const
{
    return musicMuted() ? QStringLiteral("Music off") : QStringLiteral("Music on");
}

QString WelcomeFlow::musicIcon() const
{
    return musicMuted() ? QStringLiteral("speaker.slash") : QStringLiteral("music.note");
}

QString WelcomeFlow::musicTooltip() const
{
    return musicMuted() ? QStringLiteral("Turn the music on") : QStringLiteral("Turn the music off");
}

} // namespace vimsel
