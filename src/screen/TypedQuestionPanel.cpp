/*
 * Opens a question card at the top centre of the display holding the pointer and closes it on
 * submit, on Esc or when another one opens. Edits and submissions come back from the model as
 * signals: edited text is written into the model and may change the card's height, while a
 * submission closes the card before its text goes to onSubmit. The card is tracked by a weak
 * pointer, and a null one means that no question is open.
 */
#include "screen/TypedQuestionPanel.h"

#include "kit/surface/NotchCardPanel.h"
#include "store/DiagnosticLog.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QScreen>
#include <QTimer>

namespace vimsel {

TypedQuestionPanel::TypedQuestionPanel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    if (!m_deps.pointer)
        m_deps.pointer = [] { return QPointF(QCursor::pos()); };
    if (!m_deps.screens) {
        m_deps.screens = [] {
            QList<QRect> frames;
            QList<QScreen*> screens = QGuiApplication::screens();
            QScreen* primary = QGuiApplication::primaryScreen();
            // The primary goes first because show() falls back to the first frame when no frame
            // contains the pointer.
            if (primary && screens.removeOne(primary))
                screens.prepend(primary);
            for (QScreen* screen : screens)
                frames.append(screen->geometry());
            return frames;
        };
    }
    connect(&m_model, &TypePromptModel::edited, this, &TypedQuestionPanel::textChanged);
    connect(&m_model, &TypePromptModel::submitted, this, &TypedQuestionPanel::submit);
}

TypedQuestionPanel::~TypedQuestionPanel()
{
    // The card was handed a pointer to m_model, so it is deleted at once, before the members go.
    delete m_panel.data();
}

void TypedQuestionPanel::show()
{
    // Emitted before the checks, so a request that ends up opening no card is announced too.
    Q_EMIT typePromptShown();
    const QList<QRect> screens = m_deps.screens();
    if (screens.isEmpty() || !hookFilled(bool(m_deps.engine), "screen: typed question panel", "engine"))
        return;
    const QPointF pointer = m_deps.pointer();
    QRect frame = screens.first();
    for (const QRect& screen : screens) {
        if (QRectF(screen).contains(pointer)) {
            frame = screen;
            break;
        }
    }
    m_model.setText(QString());

    auto* panel = new NotchCardPanel(*m_deps.engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Screen/qml/TypePromptCard.qml")),
                                     {{QStringLiteral("model"), QVariant::fromValue(&m_model)}}, true);
    panel->setGeometry(frame.left() + frame.width() / 2 - TypePromptModel::panelWidth / 2, frame.top(), TypePromptModel::panelWidth,
                       TypePromptModel::panelHeight);
    // The previous card goes only now, so a repeated show() replaces it and m_panel tracks one
    // card at a time.
    closePanel();
    m_panel = panel;
    panel->show();
    panel->raise();
    panel->requestActivate();
    // The window manager may map the card before it can take the keyboard.
    QPointer<NotchCardPanel> weak(panel);
    QTimer::singleShot(0, panel, [weak] {
        if (weak && weak->isVisible() && !weak->isActive()) {
            weak->raise();
            weak->requestActivate();
        }
    });
    // The filter sits on the application and stays after the card closes; the counter keeps later
    // openings from installing it again.
    if (m_escapeHandlers == 0) {
        qGuiApp->installEventFilter(this);
        ++m_escapeHandlers;
    }
}

void TypedQuestionPanel::closePanel()
{
    if (!m_panel)
        return;
    NotchCardPanel* old = m_panel.data();
    // Cleared before hiding, so anything that runs during hide() already finds no card. Deletion
    // is deferred because this can be called while the card's own key event is being handled.
    m_panel.clear();
    old->hide();
    old->deleteLater();
}

void TypedQuestionPanel::textChanged(const QString& text)
{
    const bool wasAgent = m_model.isAgent();
    m_model.setText(text);
    // The height is touched only when the new text switches the agent state.
    if (m_model.isAgent() == wasAgent || !m_panel)
        return;
    // The card keeps its left and top edges.
    const QRect frame = m_panel->geometry();
    m_panel->setGeometry(frame.left(), frame.top(), TypePromptModel::panelWidth, m_model.panelHeightNow());
}

void TypedQuestionPanel::submit(const QString& text)
{
    closePanel();
    if (onSubmit)
        onSubmit(text);
}

bool TypedQuestionPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_panel && watched == m_panel.data() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && QGuiApplication::focusWindow() == m_panel.data()) {
        closePanel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vimsel
