#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

class HomePanelController;

// The home panel's settings page: the account block and the four settings
// changed most often from the notch. Every change applies at once.
class QuickSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home panel")
    // "account", "signedOut" or "checking".
    Q_PROPERTY(QString account READ account NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(bool speakAnswers READ speakAnswers NOTIFY changed)
    Q_PROPERTY(bool captions READ captions NOTIFY changed)
    Q_PROPERTY(bool quietOnCalls READ quietOnCalls NOTIFY changed)
    // "essential", "all" or "off".
    Q_PROPERTY(QString soundLevel READ soundLevel NOTIFY changed)

public:
    explicit QuickSettingsModel(HomePanelController& panel, QObject* parent = nullptr);

    QString account() const;
    QString email() const;
    QString initials() const;
    bool speakAnswers() const;
    bool captions() const;
    bool quietOnCalls() const;
    QString soundLevel() const;

    Q_INVOKABLE void setSpeakAnswers(bool on);
    Q_INVOKABLE void setCaptions(bool on);
    Q_INVOKABLE void setQuietOnCalls(bool on);
    Q_INVOKABLE void setSoundLevel(const QString& level);
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void changed();

private:
    HomePanelController& m_panel;
};

} // namespace vimsel
