#include "app/Program.h"

#include "forms/Application.h"

void NameProgram() {
    Application->Title = "Veden\xED tepla";  // Windows-1250
    // The X11 window class (the desktop entry's), the Windows window
    // classes ("VedeniTeplaForm").
    Application->ProgramName = "vedeni-tepla";
    // The captions drawn in MS Sans Serif: what its outline stand-in must
    // match in width above scale 1.
    Application->SampleText = "Pr\xf9\xf8" "ez Rychlost animace Start Pauza Reset 0123456789 cm";
    // The language, and the texts the backends show of their own: a drawn
    // button's action to screen readers, the page's controls around the
    // program.
    Application->Language = "cs";
    Application->HostTexts.PressAction = "Stisknout";
    Application->HostTexts.FullScreen = "Cel\xe1 obrazovka";
    Application->HostTexts.Ended = "Demonstrace skon\xe8ila.";
    Application->HostTexts.StartAgain = "Spustit znovu";
    // The one-file page's recording is packed; older browsers cannot unpack
    // it. A browser and its version stay on one line (no-break spaces).
    Application->HostTexts.NoSound = "Koment\xe1\xf8 v tomto prohl\xed\x9e" "e\xe8i nezazn\xed: pot\xf8" "ebuje "
                                     "Safari\xa0" "16.4, Firefox\xa0" "113, Chrome\xa0" "97 nebo nov\xecj\x9a\xed.";
}
