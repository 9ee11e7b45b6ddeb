#include "updates/WhatsNew.h"

#include "store/Store.h"

#include <QHash>
#include <QVariantMap>

namespace vimsel {

namespace {

using Items = QList<WhatsNew::Item>;

// The new things of each version, as they were written for it.
const QHash<QString, Items>& whatsNewItems()
{
    static const QHash<QString, Items> table{
        {QStringLiteral("1.6.3"),
         {{"graduationcap", "Ask how something works and Vimsel teaches it: simple words, the inside shown, arrows "
                            "for what pushes and flows."},
          {"rotate.3d", "Drag a 3D model with the mouse or trackpad to turn it all the way round, over the top and "
                        "underneath."},
          {"waveform", "Talk in a language your computer can't hear now works: the question is heard in the cloud."}}},
        {QStringLiteral("1.6.2"),
         {{"cube", "3D models and sketches stay still, like a drawing on a whiteboard. Press play to turn one; "
                   "Vimsel remembers your choice."},
          {"hand.tap", "Screen steps a job asks for can be allowed for the whole job or for 30 minutes, so you can "
                       "step away."},
          {"bolt", "Quick questions and short text are answered right away instead of becoming background jobs."}}},
        {QStringLiteral("1.5.0"),
         {{"rectangle.topthird.inset.filled", "A Vimsel notch on screens without one, so answers and drops live "
                                              "there too."},
          {"globe", "Reads web pages in Chrome properly, so pointing and guides work on sites like Upwork and Gmail."},
          {"arrow.triangle.turn.up.right.diamond", "Guides keep going instead of stopping with \u201Ccouldn't work "
                                                   "out the next step\u201D."},
          {"puzzlepiece.extension", "Add to Chrome in one drag, and the extension now updates itself with Vimsel."},
          {"waveform", "Smoother voices on calls, and clearer answers on ultrawide screens."},
          {"note.text", "Big note pages that write themselves while Vimsel talks."},
          {"pin", "Sticky cards: a to-do list that stays for days and goes once it's all ticked."}}},
        {QStringLiteral("1.4.0"),
         {{"cursorarrow.rays", "The 3D pointer is Vimsel's cursor now."},
          {"text.bubble", "Smarter answers: tighter pointing, notes beside things, maps for places, calendar events "
                          "without questions."},
          {"folder", "Choose where recordings are saved; everything stays on your computer."},
          {"doc.on.clipboard", "Copy a video from the Library to paste into a chat, an e-mail or Slack."}}},
        {QStringLiteral("1.3.0"),
         {{"keyboard", "Fewer keys: hold Ctrl+Alt to talk, double-tap Ctrl to type, triple-tap Ctrl for "
                       "hands-free."},
          {"text.bubble", "Writing a draft and handing off to Claude or ChatGPT are just things you ask Talk."}}},
        {QStringLiteral("1.2.0"),
         {{"pencil.and.scribble", "Notes written right on your screen, next to the thing they explain."},
          {"rectangle.stack", "One tidy column under the notch for countdowns, answers, ideas and jobs."},
          {"control", "Double-tap Ctrl to type, triple-tap for hands-free; draw while holding Talk."},
          {"scope", "Sharper pointing at icon-only buttons, and highlights that follow when you scroll."},
          {"text.bubble", "Typed questions get a text answer; captions can sit at the bottom like subtitles."},
          {"bubble.left.and.bubble.right", "Library \u203A Conversations: everything you asked, with its drawing."},
          {"safari", "The browser agent shows its own cursor in the page and stops from the toolbar."},
          {"printer", "Lessons keep a picture of each step and export as a printable PDF."},
          {"display.and.arrow.down", "Jobs can ask you for one step on screen, and you can message a running job."}}},
        {QStringLiteral("1.1.0"),
         {{"number.circle", "Guides number every step on the real buttons, with the whole plan at the top."},
          {"square.stack.3d.up", "Library: every board and 3D sketch is kept, to show again, present or export as "
                                 "video."},
          {"arrowshape.turn.up.right", "Hand-off: send part of your screen to Claude, ChatGPT, Codex or a terminal."},
          {"photo.on.rectangle", "Photos, places with directions and stock charts right in the answer."},
          {"video", "A countdown before meetings, with Join and Notes."},
          {"lightbulb", "Suggestions through the day and a morning paper."},
          {"graduationcap", "\u201CBecome an expert at\u2026\u201D researches and writes a skill for you."},
          {"tray.and.arrow.down", "Drop a file on the notch to ask about it."},
          {"paintpalette", "Ink colours, cursor styles, soft sounds, and shake to park the cursor."}}},
    };
    return table;
}

} // namespace

WhatsNew::WhatsNew(Store& store, NotchPresenter* notch, QString version, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_notch(notch)
    , m_version(std::move(version))
{
}

WhatsNew::~WhatsNew()
{
    if (m_shown && m_notch)
        m_notch->dismiss(this);
}

QUrl WhatsNew::view()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Updates/qml/WhatsNewCard.qml"));
}

QList<WhatsNew::Item> WhatsNew::itemsFor(const QString& version)
{
    return whatsNewItems().value(version);
}

QString WhatsNew::countTitle(int count)
{
    static const char* const words[] = {"No", "One", "Two", "Three", "Four", "Five",
                                        "Six", "Seven", "Eight", "Nine", "Ten"};
    const QString number = count >= 0 && count <= 10 ? QString::fromLatin1(words[count]) : QString::number(count);
    return number + (count == 1 ? QStringLiteral(" thing") : QStringLiteral(" things")) + QStringLiteral(" got better.");
}

void WhatsNew::showIfUpdated()
{
    if (m_version.isEmpty())
        return;
    Settings settings = m_store.settings();
    if (settings.lastSeenVersion == m_version)
        return;
    const bool fresh = settings.lastSeenVersion.isEmpty() && m_store.history().isEmpty();
    settings.lastSeenVersion = m_version;
    m_store.setSettings(settings);
    if (fresh)
        return;
    m_items = itemsFor(m_version);
    m_shown = true;
    Q_EMIT changed();
    if (!m_notch)
        return;
    QPointer<WhatsNew> self(this);
    const auto close = [self] {
        if (self)
            self->dismiss();
    };
    m_notch->present(this, view(), NotchPresenter::Slot::Notice, kind(), close);
    if (!m_items.isEmpty())
        return;
    auto* life = new NotchLife(lifeSeconds, std::nullopt, close, this);
    if (m_notch->hovered())
        life->setHeld(true);
    m_notch->addLife(this, life);
    m_life = life;
    Q_EMIT changed();
}

void WhatsNew::dismiss()
{
    if (!m_shown)
        return;
    m_shown = false;
    if (m_notch)
        m_notch->dismiss(this);
    if (m_life)
        m_life->deleteLater();
    m_life = nullptr;
    Q_EMIT changed();
}

QString WhatsNew::kind() const
{
    return m_items.isEmpty() ? QStringLiteral("Updated") : QStringLiteral("New in ") + m_version;
}

QVariantList WhatsNew::itemList() const
{
    QVariantList list;
    for (const Item& item : m_items)
        list.append(QVariantMap{{QStringLiteral("symbol"), item.first}, {QStringLiteral("text"), item.second}});
    return list;
}

QString WhatsNew::title() const
{
    return m_items.isEmpty() ? QStringLiteral("You're on Vimsel ") + m_version + QLatin1Char('.')
                             : countTitle(int(m_items.size()));
}

QString WhatsNew::leavesIn(int seconds) const
{
    return QStringLiteral("leaves in %1 s").arg(seconds);
}

} // namespace vimsel
