// Ducks every other stream of the sound server named by PULSE_SERVER, says
// so on stdout and waits to be killed; the ducking test kills it mid-take.

#include "dictation/MediaDucker.h"
#include "platform/audio/PulseStreamVolumes.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    vimsel::platform::PulseStreamVolumes volumes;
    vimsel::MediaDucker ducker(volumes, QString::fromLocal8Bit(argv[1]));
    ducker.duck(0.12);
    std::puts(vimsel::MediaDucker::isDucked() ? "ducked" : "not ducked");
    std::fflush(stdout);
    for (;;)
        pause();
}
