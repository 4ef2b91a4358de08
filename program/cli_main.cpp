// ravelbox-cli: the command line of Ravelbox alone, for machines without a
// desktop. It links no toolkit library; `ravelbox` with arguments runs the
// same command line.
#include "cli/cli.h"
#include "translations/catalogues.h"

int main(int argc, char** argv) {
    useLanguage(chooseLanguage());
    return runCommandLine(argc, argv);
}
