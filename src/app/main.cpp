#include "store/DiagnosticLog.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vimsel"));
    QApplication::setOrganizationDomain(QStringLiteral("vimsel.com"));
    vimsel::diagnosticLog(QStringLiteral("launch: started"));
    return 0;
}
