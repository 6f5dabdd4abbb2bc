#include "gui/commands/outputidlerules.h"

TEnabledStates outputRules(const TOutputFacts& f)
{
    TEnabledStates states;
    for (const char* name : {"oLargeOnly", "oMaintainAspectRatio", "oKeepLongSide", "oDropShadow", "oRotate90",
                             "oRotate180", "oRotate270", "oFlipH", "oFlipV", "oResetCanvas", "oLockChange", "oCrop",
                             "oTiffCompression"})
        states.insert(QString::fromLatin1(name), f.free);
    states.insert(QStringLiteral("renWebSafe"), f.free && f.renameOn);
    states.insert(QStringLiteral("frRefresh"), true);
    states.insert(QStringLiteral("frNone"), true);
    states.insert(QStringLiteral("frUse"), f.framesSelected == 1);
    states.insert(QStringLiteral("frRandom"), !f.frameNone && f.frameCount > 0);
    return states;
}
