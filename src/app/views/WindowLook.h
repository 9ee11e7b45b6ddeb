#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vimsel {

// What the shell's windows draw that is theirs alone: their background.
class WindowLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QColor background READ background CONSTANT)

public:
    explicit WindowLook(bool dark = false, QObject* parent = nullptr);

    // The palette's page: (251, 251, 248) light, (22, 22, 29) dark; the
    // shell draws light.
    QColor background() const;

private:
    bool m_dark;
};

} // namespace vimsel
