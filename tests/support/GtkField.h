#pragma once

#include <QProcess>
#include <QStringList>

namespace vimsel::test {

// Another program's focused GTK entry (GtkField.py): what it is typed and
// what it holds.
class GtkField {
public:
    GtkField() = default;
    ~GtkField();
    GtkField(const GtkField&) = delete;
    GtkField& operator=(const GtkField&) = delete;

    // Shows the window; true once its entry has the focus.
    bool start();
    // The entry's text after its last change.
    QString text();
    // The keys it was given, as "<key name> <modifiers>": "v ctrl", "x -".
    QStringList keys();

private:
    void read();

    QProcess m_process;
    QStringList m_lines;
};

} // namespace vimsel::test
