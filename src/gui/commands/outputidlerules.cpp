/*
 * Decides which output, rename and frame commands are enabled, based on TOutputFacts. Thirteen
 * output commands follow free alone, while frRefresh and frNone are enabled even during a batch.
 */
#include "gui/commands/outputidlerules.h"

TCommandStates outputRules(const TOutputFacts& f)
{
    TCommandStates states;
    for (TCommand command :
         {TCommand::oLargeOnly, TCommand::oMaintainAspectRatio, TCommand::oKeepLongSide, TCommand::oDropShadow,
          TCommand::oRotate90, TCommand::oRotate180, TCommand::oRotate270, TCommand::oFlipH, TCommand::oFlipV,
          TCommand::oResetCanvas, TCommand::oLockChange, TCommand::oCrop, TCommand::oTiffCompression})
        states.set(command, f.free);
    states.set(TCommand::renWebSafe, f.free && f.renameOn);
    states.set(TCommand::frRefresh, true);
    states.set(TCommand::frNone, true);
    // frUse needs exactly one selected frame, so selecting two frames turns it off.
    states.set(TCommand::frUse, f.framesSelected == 1);
    // Random needs a non-empty frame list and frameNone to be false.
    states.set(TCommand::frRandom, !f.frameNone && f.frameCount > 0);
    return states;
}
