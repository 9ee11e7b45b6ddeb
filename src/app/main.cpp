#include "store/DiagnosticLog.h"

#include <QGuiApplication>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vimsel"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("vimsel.com"));
    vimsel::diagnosticLog(QStringLiteral("launch: started"));
    return 0;
}
