// The stand-in archiver of a build without the extraction driver.
#include "app/no_engine_archiver.h"

const char* const NoEngineArchiver::kNotAvailableText =
    "Die Entpack-Engine ist in dieser Version nicht verfügbar. Es werden keine Dateien "
    "entpackt.";

void NoEngineArchiver::LoadEngine() {
    toolkit_.showMessage(kNotAvailableText);
}
