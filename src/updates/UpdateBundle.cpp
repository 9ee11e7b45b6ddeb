#include "updates/UpdateBundle.h"

#include <QCoreApplication>

namespace vimsel {

UpdateBundle UpdateBundle::builtIn()
{
    UpdateBundle bundle;
    bundle.version = QStringLiteral(VIMSEL_VERSION);
    bundle.build = QStringLiteral(VIMSEL_BUILD);
    bundle.platform = QStringLiteral(VIMSEL_PLATFORM);
    bundle.feed = QUrl(QStringLiteral(VIMSEL_UPDATE_FEED));
    bundle.publicKey = QStringLiteral(VIMSEL_UPDATE_KEY);
    bundle.executable = QCoreApplication::applicationFilePath();
    return bundle;
}

} // namespace vimsel
