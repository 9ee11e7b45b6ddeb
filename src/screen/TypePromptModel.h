#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// The typed-question card's text and what it shows for it.
class TypePromptModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the typed-question panel")
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool agent READ isAgent NOTIFY textChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY textChanged)

public:
    static constexpr int panelWidth = 568;
    static constexpr int panelHeight = 160;
    static constexpr int agentPanelHeight = 206;

    using QObject::QObject;

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // "agent" alone, or followed by a space, a comma or a colon, in any
    // case after trimming spaces at both ends (line breaks stay).
    static bool isAgentForm(const QString& text);
    bool isAgent() const { return isAgentForm(m_text); }
    QString hint() const;
    int panelHeightNow() const { return isAgent() ? agentPanelHeight : panelHeight; }

    // The field's edits and its Return.
    Q_INVOKABLE void edit(const QString& text);
    Q_INVOKABLE void submit(const QString& text);

Q_SIGNALS:
    void textChanged();
    void edited(const QString& text);
    void submitted(const QString& text);

private:
    QString m_text;
};

} // namespace vimsel
