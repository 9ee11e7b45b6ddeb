/*
 * Keeps one card panel per model and passes it to the stack. Both ways of presenting go through
 * `show`, which makes the panel the first time and uses it again later. `dismiss` takes a card off
 * the stack but keeps its panel; the panel is deleted when its model is destroyed or when the
 * presenter goes.
 */
#include "notch/NotchCardPresenter.h"

#include "kit/surface/NotchCardPanel.h"
#include "kit/surface/NotchStack.h"
#include "store/DiagnosticLog.h"

namespace vimsel {

NotchCardPresenter::NotchCardPresenter(NotchStack& stack, QQmlEngine& engine, QObject* parent)
    : QObject(parent)
    , m_stack(stack)
    , m_engine(engine)
{
}

NotchCardPresenter::~NotchCardPresenter()
{
    // The stack is told before each panel is deleted, so it must outlive the presenter.
    for (NotchCardPanel* panel : std::as_const(m_panels)) {
        m_stack.dismiss(panel);
        delete panel;
    }
}

NotchCardPanel* NotchCardPresenter::panelOf(const QObject* model) const
{
    return m_panels.value(model);
}

void NotchCardPresenter::present(QObject* model, const QUrl& view, Slot slot, const QString& label,
                                 std::function<void()> clear)
{
    show(model, view, slot, label, std::move(clear), false);
}

void NotchCardPresenter::presentTakingKeys(QObject* model, const QUrl& view, Slot slot, const QString& label,
                                           std::function<void()> clear)
{
    show(model, view, slot, label, std::move(clear), true);
}

void NotchCardPresenter::show(QObject* model, const QUrl& view, Slot slot, const QString& label,
                              std::function<void()> clear, bool takesKeys)
{
    if (!model)
        return;
    // A panel found here keeps the view and the key handling of its first presentation; later
    // calls change only the slot, label, clear action and size.
    NotchCardPanel* panel = m_panels.value(model);
    if (!panel) {
        panel = new NotchCardPanel(m_engine, view, {{QStringLiteral("model"), QVariant::fromValue(model)}},
                                   takesKeys);
        // Shown without being activated: the keyboard comes with a click.
        if (takesKeys)
            panel->setProperty("_q_showWithoutActivating", true);
        // A failed load is logged, but the card still goes to the stack.
        if (!panel->error().isEmpty())
            diagnosticLog(QStringLiteral("notch: a card failed to load: ") + panel->error().simplified());
        QPointer<NotchCardPanel> weak(panel);
        QPointer<NotchStack> stack(&m_stack);
        // Weak pointers make a resize that arrives after the panel or the stack is gone do
        // nothing.
        panel->setOnResize([weak, stack](const QSizeF& size) {
            if (weak && stack)
                stack->resize(weak, size);
        });
        m_panels.insert(model, panel);
        // The model is already being destroyed here, so its address serves only as the key.
        connect(model, &QObject::destroyed, this, [this, model] {
            NotchCardPanel* gone = m_panels.take(model);
            m_stack.dismiss(gone);
            delete gone;
        });
    }
    m_stack.present(panel, slot, label, std::move(clear), m_stack.fittingSize(panel));
}

void NotchCardPresenter::dismiss(QObject* model)
{
    if (NotchCardPanel* panel = m_panels.value(model))
        m_stack.dismiss(panel);
}

bool NotchCardPresenter::hovered() const
{
    return m_stack.hovered();
}

void NotchCardPresenter::addLife(QObject* model, NotchLife* life)
{
    // A life is attached only to a model that was presented before; for others the call does
    // nothing.
    if (NotchCardPanel* panel = m_panels.value(model))
        m_stack.setLife(panel, life);
}

} // namespace vimsel
