// Exchanges two folders over and over until it is killed: the swap that a
// kill -9 may cut at any moment.
#include "updates/ReleaseFolder.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;
    const std::optional<vimsel::ReleaseFolder> folder =
        vimsel::ReleaseFolder::of(arguments[1] + QStringLiteral("/bin/vimsel"));
    if (!folder)
        return 3;
    std::puts("swapping");
    std::fflush(stdout);
    for (;;) {
        if (folder->exchange(arguments[2]) != vimsel::ReleaseFolder::Swap::done)
            return 4;
    }
}
