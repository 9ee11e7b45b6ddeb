#pragma once

#include <QObject>

#include <functional>

class QWindow;

namespace vimsel {

// The keys every window of ours answers, as the tray menu shows them:
// Ctrl+Q quits and Ctrl+, opens settings; Ctrl+W closes the window, and so
// does Esc where the window asks for it, once no menu or sheet of the
// window is open (Escape closes the topmost of those first). A filter on the window's key
// presses: shortcuts of a QApplication only reach widget windows.
class WindowKeys : public QObject {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> quit;
        std::function<void()> openSettings;
    };
    enum class Escape { ignored, closes };

    // Watches `window`'s keys for as long as the window lives.
    static void install(QWindow& window, const Actions& actions, Escape escape = Escape::ignored);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowKeys(QWindow& window, Actions actions, Escape escape);

    QWindow& m_window;
    Actions m_actions;
    Escape m_escape;
};

} // namespace vimsel
