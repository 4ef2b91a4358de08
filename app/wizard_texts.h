// The fixed German texts of the wizard window: page captions, instructions,
// control captions and the messages the page checks and the run show.
#pragma once

#include <array>

#include "support/translation.h"

namespace wizardtext {

using translation::Text;

// Five captions stand against four instructions: the closing page has no instruction, so index 4
// is valid here but past the end of kInstructions.
inline constexpr std::array<Text, 5> kPageCaptions = {
    TRANSLATABLE("wizard", "Zip-Ordner"), TRANSLATABLE("wizard", "Zip-Dateien"),
    TRANSLATABLE("wizard", "Entpack-Optionen"), TRANSLATABLE("wizard", "Entpack-Status"),
    TRANSLATABLE("wizard", "Fertig")};
// The order follows the pages: choosing the folder, ticking the archives, setting the options,
// watching the run. Moving an entry puts the wrong instruction on a page.
inline constexpr std::array<Text, 4> kInstructions = {
    TRANSLATABLE("wizard", "Bitte wählen Sie den Ordner aus, in dem die Zip-Dateien liegen."),
    TRANSLATABLE("wizard", "Bitte wählen Sie alle Zip-Dateien aus, die entpackt werden sollen."),
    TRANSLATABLE("wizard", "Bitte wählen Sie das Entpack-Verzeichnis und die Optionen aus."),
    TRANSLATABLE("wizard", "Dateien werden entpackt ...")};

// Page 0.
inline constexpr Text Label1 = TRANSLATABLE("wizard", "&Zip-Ordner: ");
inline constexpr Text CheckBox1 = TRANSLATABLE("wizard", "inklusive  &Subdirs");
// In Qt an "&" marks the next letter as the keyboard shortcut, here "u". searchbtn2 uses the same
// letter, which works because the two buttons belong to different pages.
inline constexpr Text searchbtn1 = TRANSLATABLE("wizard", "S&uchen...");
// Page 1.
inline constexpr Text Label6 = TRANSLATABLE("wizard", "Ordner: ");
// The shortcuts of this page's three buttons, "m", "n" and "v", must differ from each other and
// from those of the bottom band, which stays usable alongside them.
inline constexpr Text markallbtn = TRANSLATABLE("wizard", "alle &markieren");
inline constexpr Text nomarkbtn = TRANSLATABLE("wizard", "&nichts markieren");
inline constexpr Text markinvertbtn = TRANSLATABLE("wizard", "Markierung in&vertieren");
// Page 2.
inline constexpr Text Label2 = TRANSLATABLE("wizard", "&Basisentpack-Verzeichnis:");
inline constexpr Text searchbtn2 = TRANSLATABLE("wizard", "S&uchen...");
inline constexpr Text RadioGroup1 = TRANSLATABLE("wizard", "Entpackverzeichnis");
// There are only two entries, while SettingsMemory::load() accepts a layout from 0 to 2. A layout
// number is therefore not always a valid index into this array.
inline constexpr std::array<Text, 2> kRadioItems = {TRANSLATABLE("wizard", "BaseDir/"),
                                                    TRANSLATABLE("wizard", "BaseDir/Zipname/ ")};
inline constexpr Text CheckBox2 = TRANSLATABLE("wizard", "Benutze &Ordnernamen");
inline constexpr Text CheckBox3 = TRANSLATABLE("wizard", "Überschreibe extistierende &Dateien");
// Page 3.
inline constexpr Text Label4 = TRANSLATABLE("wizard", "Zip-Name: ");
inline constexpr Text Label8 = TRANSLATABLE("wizard", "Dateiname: ");
inline constexpr Text ecbtn = TRANSLATABLE("wizard", "Entpacken abbrechen");
inline constexpr Text Button2 = TRANSLATABLE("wizard", "Button2");
// This and Label7Start are finished sentences without placeholders. They match kArchiveCounter and
// kByteCounter with both numbers at 0, so a change of wording has to be made in both places.
inline constexpr Text Label3Start = TRANSLATABLE("wizard", "Zip-Datei 0 von 0 bearbeitet");
inline constexpr Text Label7Start = TRANSLATABLE("wizard", "0 von 0 Bytes entpackt");
// %1: archives started, %2: archives ticked.
inline constexpr Text kArchiveCounter = TRANSLATABLE("wizard", "Zip-Datei %1 von %2 bearbeitet");
// %1: bytes unpacked, %2: bytes of the archive.
inline constexpr Text kByteCounter = TRANSLATABLE("wizard", "%1 von %2 Bytes entpackt");
// Page 4.
inline constexpr Text savereportbtn = TRANSLATABLE("wizard", "Protokoll speichern…");
// Column order is archive, status, files, reason; the cells of each result row have to be filled
// in the same order.
inline constexpr std::array<Text, 4> kResultColumns = {
    TRANSLATABLE("wizard", "Zip-Datei"), TRANSLATABLE("wizard", "Status"),
    TRANSLATABLE("wizard", "Dateien"), TRANSLATABLE("wizard", "Grund")};
// Marked translatable like the captions, so a translation of it must still be a usable file name.
inline constexpr Text kReportFileName = TRANSLATABLE("wizard", "ravelbox-protokoll.txt");
// Bottom band.
inline constexpr Text infobtn = TRANSLATABLE("wizard", "&Info");
inline constexpr Text zurueckbtn = TRANSLATABLE("wizard", "&Zurück");
inline constexpr Text weiterbtn = TRANSLATABLE("wizard", "&Weiter");
inline constexpr Text cancelbtn = TRANSLATABLE("wizard", "&Abbruch");
// Further captions for the same two buttons, not buttons of their own. "&Fertig" has the shortcut
// "f", while "Schließen" and "Neustart" contain no "&" and so offer no shortcut letter.
inline constexpr Text weiterbtnFinish = TRANSLATABLE("wizard", "&Fertig");
inline constexpr Text weiterbtnClose = TRANSLATABLE("wizard", "Schließen");
inline constexpr Text zurueckbtnRestart = TRANSLATABLE("wizard", "Neustart");

// Messages.
inline constexpr Text kNoFolder = TRANSLATABLE("wizard", "Kein Ordner angegeben!");
inline constexpr Text kFolderNotFound = TRANSLATABLE("wizard", "Ordner nicht gefunden!");
// Worded to fit two cases, no archives found and none chosen.
inline constexpr Text kNoArchives =
    TRANSLATABLE("wizard", "Keine Zip-Dateien vorhanden/angegeben!");
inline constexpr Text kReallyCancel = TRANSLATABLE("wizard", "Wollen Sie wirklich abbrechen?");
inline constexpr Text kReallyStopRun =
    TRANSLATABLE("wizard", "Wollen Sie den Entpackvorgang wirklich abbrechen?");
// Separate from cancelbtn although the word is the same: a caption needs no shortcut mark, and the
// "&" belongs to the button. kDoneCaption differs from weiterbtnFinish in the same way.
inline constexpr Text kStoppedCaption = TRANSLATABLE("wizard", "Abbruch");
inline constexpr Text kDoneCaption = TRANSLATABLE("wizard", "Fertig");
// %1: the base folder between double quotes.
inline constexpr Text kDoneText =
    TRANSLATABLE("wizard", "Die Dateien erfolgreich in das Verzeichnis %1 entpackt.");
// %1: archives failed or stopped, %2: archives in the run, %3: the quoted base folder.
inline constexpr Text kFailedText = TRANSLATABLE(
    "wizard",
    "Beim Entpacken sind Fehler aufgetreten: %1 von %2 Zip-Dateien konnten nicht in das "
    "Verzeichnis %3 entpackt werden.");
// %1: the quoted base folder, %2: files kept.
inline constexpr Text kNothingWrittenText = TRANSLATABLE(
    "wizard",
    "In das Verzeichnis %1 wurden keine Dateien geschrieben: %2 vorhandene Dateien wurden "
    "behalten (Überschreiben ist aus).");
// Speaks of a stop by the user, whereas kBrokenText speaks of a run ended early by an error. The
// closing sentences of a test-only run are not in this header; WizardModel::testClosingText()
// builds them itself.
inline constexpr Text kStoppedText =
    TRANSLATABLE("wizard", "Sie haben den Entpackvorgang abgebrochen.");
inline constexpr Text kBrokenText =
    TRANSLATABLE("wizard", "Der Entpackvorgang wurde wegen eines Fehlers vorzeitig beendet.");
inline constexpr Text kUnknownRunError =
    TRANSLATABLE("wizard", "Unbekannter Fehler beim Entpacken.");
// One question covers two actions, stopping the run and quitting the program, so a yes has to do
// both.
inline constexpr Text kQuitDuringRun = TRANSLATABLE("wizard", "Entpacken abbrechen und beenden?");
// Ends in a colon and a blank instead of using %1: the detail is joined on behind it, and the
// trailing blank keeps the two apart.
inline constexpr Text kReportNotSaved =
    TRANSLATABLE("wizard", "Protokoll kann nicht gespeichert werden: ");

// Folder chooser.
inline constexpr Text kChooserTitle = TRANSLATABLE("wizard", "Select Dir");
// A plain string and not a Text, so it stays "Desktop" in every language, unlike the title above
// it.
inline constexpr const char* kChooserRoot = "Desktop";

}  // namespace wizardtext
