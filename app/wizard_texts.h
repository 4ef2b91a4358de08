// The fixed German texts of the wizard window: page captions, instructions,
// control captions and the messages the page checks and the run show.
#pragma once

#include <array>

namespace wizardtext {

inline constexpr std::array<const char*, 5> kPageCaptions = {
    "Zip-Ordner", "Zip-Dateien", "Entpack-Optionen", "Entpack-Status", "Fertig"};
inline constexpr std::array<const char*, 4> kInstructions = {
    "Bitte wählen Sie den Ordner aus, in dem die Zip-Dateien liegen.",
    "Bitte wählen Sie alle Zip-Dateien aus, die entpackt werden sollen.",
    "Bitte wählen Sie das Entpack-Verzeichnis und die Optionen aus.",
    "Dateien werden entpackt ..."};

// Page 0.
inline constexpr const char* Label1 = "&Zip-Ordner: ";
inline constexpr const char* CheckBox1 = "inklusive  &Subdirs";
inline constexpr const char* searchbtn1 = "&Suchen...";
// Page 1.
inline constexpr const char* Label6 = "Ordner: ";
inline constexpr const char* markallbtn = "alle &markieren";
inline constexpr const char* nomarkbtn = "&nichts markieren";
inline constexpr const char* markinvertbtn = "Markierung &invertieren";
// Page 2.
inline constexpr const char* Label2 = "&Basisentpack-Verzeichnis:";
inline constexpr const char* searchbtn2 = "S&uchen...";
inline constexpr const char* RadioGroup1 = "Entpackverzeichnis";
inline constexpr std::array<const char*, 2> kRadioItems = {"BaseDir/", "BaseDir/Zipname/ "};
inline constexpr const char* CheckBox2 = "Benutze &Ordnernamen";
inline constexpr const char* CheckBox3 = "Überschreibe extistierende &Dateien";
// Page 3.
inline constexpr const char* Label4 = "Zip-Name: ";
inline constexpr const char* Label8 = "Dateiname: ";
inline constexpr const char* ecbtn = "Entpacken abbrechen";
inline constexpr const char* Button2 = "Button2";
inline constexpr const char* Label3Start = "Zip-Datei 0 von 0 bearbeitet";
inline constexpr const char* Label7Start = "0 von 0 Bytes entpackt";
// Page 4.
inline constexpr const char* savereportbtn = "Protokoll speichern…";
// Bottom band.
inline constexpr const char* infobtn = "&Info";
inline constexpr const char* zurueckbtn = "&Zurück";
inline constexpr const char* weiterbtn = "&Weiter";
inline constexpr const char* cancelbtn = "&Abbruch";
inline constexpr const char* weiterbtnFinish = "&Fertig";
inline constexpr const char* weiterbtnClose = "Schließen";
inline constexpr const char* zurueckbtnRestart = "Neustart";

// Messages.
inline constexpr const char* kNoFolder = "Kein Ordner angegeben!";
inline constexpr const char* kFolderNotFound = "Ordner nicht gefunden!";
inline constexpr const char* kNoArchives = "Keine Zip-Dateien vorhanden/angegeben!";
inline constexpr const char* kReallyCancel = "Wollen Sie wirklich abbrechen?";
inline constexpr const char* kReallyStopRun = "Wollen Sie den Entpackvorgang wirklich abbrechen?";
inline constexpr const char* kStoppedCaption = "Abbruch";
inline constexpr const char* kDoneCaption = "Fertig";
inline constexpr const char* kStoppedText = "Sie haben den Entpackvorgang abgebrochen.";
inline constexpr const char* kBrokenText =
    "Der Entpackvorgang wurde wegen eines Fehlers vorzeitig beendet.";
inline constexpr const char* kUnknownRunError = "Unbekannter Fehler beim Entpacken.";
inline constexpr const char* kReportNotSaved = "Protokoll kann nicht gespeichert werden: ";

// Folder chooser.
inline constexpr const char* kChooserTitle = "Select Dir";
inline constexpr const char* kChooserRoot = "Desktop";

}  // namespace wizardtext
