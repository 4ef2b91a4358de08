<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>about</name>
    <message>
        <source>Über Ravelbox</source>
        <translation>About Ravelbox</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>version %1</translation>
    </message>
    <message>
        <source>Lizenz: MIT (siehe die Datei LICENSE)</source>
        <translation>Licence: MIT (see the file LICENSE)</translation>
    </message>
    <message>
        <source>Verwendete Bibliotheken:</source>
        <translation>Libraries used:</translation>
    </message>
    <message>
        <source>Die Entpack-Engine (libunpacker.so) wurde nicht gefunden.</source>
        <translation>The unpack engine (libunpacker.so) was not found.</translation>
    </message>
    <message>
        <source>gemeinfrei (ab Version 5.6: 0BSD)</source>
        <translation>public domain (0BSD from version 5.6)</translation>
    </message>
    <message>
        <source>Ravelbox, Copyright © Quillmere Software. Freie Software unter der MIT-Lizenz.</source>
        <translation>Ravelbox, Copyright © Quillmere Software. Free software under the MIT licence.</translation>
    </message>
    <message>
        <source>Die Entpack-Algorithmen beruhen auf der offenen ZIP-Formatbeschreibung von PKWARE (APPNOTE) und auf RFC 1951 (Deflate).</source>
        <translation>The unpacking algorithms are based on the open ZIP format description by PKWARE (APPNOTE) and on RFC 1951 (Deflate).</translation>
    </message>
</context>
<context>
    <name>batch</name>
    <message>
        <source>entpackt</source>
        <translation>unpacked</translation>
    </message>
    <message>
        <source>entpackt mit Warnungen</source>
        <translation>unpacked with warnings</translation>
    </message>
    <message>
        <source>fehlgeschlagen</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>übersprungen</source>
        <translation>skipped</translation>
    </message>
    <message>
        <source>abgebrochen</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Warnung</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Hinweis</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Lauf</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Komponente %1</source>
        <translation>Component %1</translation>
    </message>
    <message>
        <source>Engine %1</source>
        <translation>Engine %1</translation>
    </message>
    <message>
        <source>%1 von %2 Zip-Datei entpackt</source>
        <translation>%1 of %2 zip file unpacked</translation>
    </message>
    <message>
        <source>%1 von %2 Zip-Dateien entpackt</source>
        <translation>%1 of %2 zip files unpacked</translation>
    </message>
    <message>
        <source>, %1 mit Fehlern</source>
        <translation>, %1 with errors</translation>
    </message>
    <message>
        <source>, keine Fehler</source>
        <translation>, no errors</translation>
    </message>
    <message>
        <source>%1 Datei geschrieben, %2 vorhandene behalten</source>
        <translation>%1 file written, %2 existing kept</translation>
    </message>
    <message>
        <source>%1 Dateien geschrieben, %2 vorhandene behalten</source>
        <translation>%1 files written, %2 existing kept</translation>
    </message>
    <message>
        <source>, %1 fehlerhaft</source>
        <translation>, %1 faulty</translation>
    </message>
    <message>
        <source>%1 geschrieben, %2 behalten</source>
        <translation>%1 written, %2 kept</translation>
    </message>
    <message>
        <source>Ravelbox – Protokoll des Entpackvorgangs</source>
        <translation>Ravelbox – report of the unpacking</translation>
    </message>
    <message>
        <source>Zip-Ordner: </source>
        <translation>Zip folder: </translation>
    </message>
    <message>
        <source>Basisentpack-Verzeichnis: </source>
        <translation>Base target folder: </translation>
    </message>
    <message>
        <source>Sie haben den Entpackvorgang abgebrochen.</source>
        <translation>You stopped the unpacking.</translation>
    </message>
    <message>
        <source>  Teile: </source>
        <translation>  Parts: </translation>
    </message>
    <message>
        <source>  Ziel: </source>
        <translation>  Target: </translation>
    </message>
</context>
<context>
    <name>cli</name>
    <message>
        <source>Kein Ordner angegeben!</source>
        <translation>No folder given!</translation>
    </message>
    <message>
        <source>Ordner nicht gefunden!</source>
        <translation>Folder not found!</translation>
    </message>
    <message>
        <source>Keine Zip-Dateien vorhanden/angegeben!</source>
        <translation>No zip files found or given!</translation>
    </message>
    <message>
        <source>Sie haben den Entpackvorgang abgebrochen.</source>
        <translation>You stopped the unpacking.</translation>
    </message>
    <message>
        <source>Unbekannte Option: </source>
        <translation>Unknown option: </translation>
    </message>
    <message>
        <source>Wert fehlt für Option: </source>
        <translation>Missing value for option: </translation>
    </message>
    <message>
        <source>Ungültiges Verzeichnis-Layout (base oder per-archive): </source>
        <translation>Invalid folder layout (base or per-archive): </translation>
    </message>
    <message>
        <source>Unbekannte Kodierung (auto, utf-8, cp437, cp850, cp852, cp866, cp1250, cp1251, cp1252, cp932, cp936, cp949, cp950): </source>
        <translation>Unknown encoding (auto, utf-8, cp437, cp850, cp852, cp866, cp1250, cp1251, cp1252, cp932, cp936, cp949, cp950): </translation>
    </message>
    <message>
        <source>Ungültige Speichergrenze (ganze Zahl von MiB, größer als 0): </source>
        <translation>Invalid memory limit (a whole number of MiB, greater than 0): </translation>
    </message>
    <message>
        <source>Die Quellen haben keinen gemeinsamen Ordner außer /: bitte -d BASIS angeben.</source>
        <translation>The sources have no common folder but /: please give -d BASE.</translation>
    </message>
    <message>
        <source>Bitte --batch ORDNER oder --list ARCHIV angeben.</source>
        <translation>Please give --batch FOLDER or --list ARCHIVE.</translation>
    </message>
    <message>
        <source>--batch und --list schließen einander aus.</source>
        <translation>--batch and --list exclude each other.</translation>
    </message>
    <message>
        <source>Unerwartetes Argument: </source>
        <translation>Unexpected argument: </translation>
    </message>
    <message>
        <source>Keine Zip-Datei angegeben!</source>
        <translation>No zip file given!</translation>
    </message>
    <message>
        <source>Zip-Datei nicht gefunden: </source>
        <translation>Zip file not found: </translation>
    </message>
    <message>
        <source>Keine reguläre Datei (Ordner, FIFO, Gerät oder Socket): </source>
        <translation>Not a regular file (folder, FIFO, device or socket): </translation>
    </message>
    <message>
        <source>Teil </source>
        <translation>Part </translation>
    </message>
    <message>
        <source> fehlt</source>
        <translation> is missing</translation>
    </message>
    <message>
        <source>Protokoll kann nicht geschrieben werden: </source>
        <translation>Cannot write the report: </translation>
    </message>
    <message>
        <source>Hilfe: </source>
        <translation>Help: </translation>
    </message>
    <message>
        <source>Zielverzeichnis kann nicht angelegt werden: </source>
        <translation>Cannot create the target folder: </translation>
    </message>
    <message>
        <source>Passwort: </source>
        <translation>Password: </translation>
    </message>
    <message>
        <source>Kein Passwort eingegeben!</source>
        <translation>No password entered!</translation>
    </message>
    <message>
        <source>Abbruch nach der laufenden Zip-Datei (nochmals Strg+C bricht sie sofort ab).</source>
        <translation>Stopping after the current zip file (Ctrl+C again stops it at once).</translation>
    </message>
    <message>
        <source>Die laufende Zip-Datei wird abgebrochen.</source>
        <translation>Stopping the current zip file.</translation>
    </message>
    <message>
        <source>Zip-Datei</source>
        <translation>zip file</translation>
    </message>
    <message>
        <source>Zip-Dateien</source>
        <translation>zip files</translation>
    </message>
    <message>
        <source>Abgebrochen: </source>
        <translation>Stopped: </translation>
    </message>
    <message>
        <source> übersprungen</source>
        <translation> skipped</translation>
    </message>
    <message>
        <source>Zielverzeichnis: </source>
        <translation>Target folder: </translation>
    </message>
    <message>
        <source>     Größe    Gepackt  Methode     CRC-32    Datum      Zeit      Name</source>
        <translation>      Size     Packed  Method      CRC-32    Date       Time      Name</translation>
    </message>
    <message>
        <source> Eintrag, </source>
        <translation> entry, </translation>
    </message>
    <message>
        <source> Einträge, </source>
        <translation> entries, </translation>
    </message>
    <message>
        <source> Bytes, </source>
        <translation> bytes, </translation>
    </message>
    <message>
        <source> gepackt</source>
        <translation> packed</translation>
    </message>
    <message>
        <source>Kommentar: </source>
        <translation>Comment: </translation>
    </message>
    <message>
        <source>Archivbeginn (ArchiveStartOffset): </source>
        <translation>Archive start (ArchiveStartOffset): </translation>
    </message>
    <message>
        <source>Kodierung: </source>
        <translation>Encoding: </translation>
    </message>
    <message>
        <source>Warnung </source>
        <translation>Warning </translation>
    </message>
    <message>
        <source>Fehler </source>
        <translation>Error </translation>
    </message>
    <message>
        <source>Aufruf:
  ravelbox                       den Assistenten (Fenster) starten
  @ --batch QUELLE [QUELLE...] [Optionen]
                                 alle *.zip in den Ordnern und die genannten
                                 Zip-Dateien ohne Fenster entpacken, der Reihe nach
  @ --list ARCHIV
                                 Inhalt einer Zip-Datei anzeigen
  @ -h | --help | -V | --version

Optionen für --batch:
  -r, --recurse                  auch Unterordner durchsuchen (inklusive Subdirs)
  -d, --dest BASIS               Basisentpack-Verzeichnis (Vorgabe: der Ordner der
                                 Quelle; bei mehreren ihr gemeinsamer Ordner)
  --layout base|per-archive      alle nach BASIS/ oder je Zip-Datei nach
                                 BASIS/Zipname/ (Vorgabe: per-archive)
  --no-folder-names              Ordnernamen aus den Archiven nicht benutzen
  --overwrite                    existierende Dateien überschreiben
  -p, --password PASSWORT        Passwort für verschlüsselte Dateien;
                                 &quot;-&quot; fragt es auf dem Terminal ab
  -q, --quiet                    keine Fortschrittsanzeige, keine Zusammenfassung
  --memory-limit MIB             höchstens MIB MiB Arbeitsspeicher je Zip-Datei
                                 für die Entpack-Engine
  --json                         maschinenlesbare Ausgabe (JSON) auf stdout, auch
                                 für --list; Meldungen dann nur auf stderr
  --report DATEI                 Protokoll des Laufs (UTF-8) in DATEI schreiben
  --encoding NAME                Kodierung der Namen ohne UTF-8-Kennung (auch für
                                 --list): auto, utf-8, cp437, cp850, cp852, cp866,
                                 cp1250, cp1251, cp1252, cp932, cp936, cp949, cp950
                                 (Vorgabe: auto, aus den Namen erraten)

Kurze Optionen lassen sich zusammenfassen (-rq), Werte auch als --dest=BASIS;
nach -- ist alles eine Quelle.
Strg+C hält nach der laufenden Zip-Datei an, ein zweites Strg+C bricht sie ab;
SIGTERM und SIGHUP brechen sie sofort ab.
Rückgabewert: 0 alles entpackt, 1 Fehler in einer Zip-Datei oder nichts
geschrieben, 2 falscher Aufruf oder Ordner abgelehnt, 128 + Signal bei Abbruch
(130 durch Strg+C).
</source>
        <translation>Usage:
  ravelbox                       start the wizard (window)
  @ --batch SOURCE [SOURCE...] [options]
                                 unpack every *.zip in the folders and the named
                                 zip files without a window, one after another
  @ --list ARCHIVE
                                 show the contents of a zip file
  @ -h | --help | -V | --version

Options for --batch:
  -r, --recurse                  search sub-folders too (including subfolders)
  -d, --dest BASE                base folder to unpack into (default: the folder
                                 of the source; with several, their common folder)
  --layout base|per-archive      all into BASE/ or each zip file into
                                 BASE/Zipname/ (default: per-archive)
  --no-folder-names              do not use the folder names stored in the archives
  --overwrite                    overwrite existing files
  -p, --password PASSWORD        password for encrypted files;
                                 &quot;-&quot; asks for it on the terminal
  -q, --quiet                    no progress display, no summary
  --memory-limit MIB             at most MIB MiB of memory per zip file
                                 for the unpack engine
  --json                         machine-readable output (JSON) on stdout, also
                                 for --list; messages then only on stderr
  --report FILE                  write a report of the run (UTF-8) to FILE
  --encoding NAME                encoding of names without a UTF-8 flag (also for
                                 --list): auto, utf-8, cp437, cp850, cp852, cp866,
                                 cp1250, cp1251, cp1252, cp932, cp936, cp949, cp950
                                 (default: auto, guessed from the names)

Short options can be combined (-rq), values also given as --dest=BASE;
after -- everything is a source.
Ctrl+C stops after the current zip file, a second Ctrl+C cancels it;
SIGTERM and SIGHUP cancel it at once.
Exit status: 0 all unpacked, 1 an error in a zip file or nothing
written, 2 wrong usage or folder refused, 128 + signal when cancelled
(130 by Ctrl+C).
</translation>
    </message>
</context>
<context>
    <name>program</name>
    <message>
        <source>ravelbox: Keine grafische Anzeige gefunden (weder DISPLAY noch WAYLAND_DISPLAY gesetzt); ohne Fenster entpackt &quot;ravelbox --batch&quot;.</source>
        <translation>ravelbox: no graphical display found (neither DISPLAY nor WAYLAND_DISPLAY is set); &quot;ravelbox --batch&quot; unpacks without a window.</translation>
    </message>
    <message>
        <source>ravelbox: Die grafische Anzeige %1 antwortet nicht; ohne Fenster entpackt &quot;ravelbox --batch&quot;.</source>
        <translation>ravelbox: the graphical display %1 does not answer; &quot;ravelbox --batch&quot; unpacks without a window.</translation>
    </message>
</context>
<context>
    <name>wizard</name>
    <message>
        <source>Zip-Ordner</source>
        <translation>Zip folder</translation>
    </message>
    <message>
        <source>Zip-Dateien</source>
        <translation>Zip files</translation>
    </message>
    <message>
        <source>Entpack-Optionen</source>
        <translation>Unpack options</translation>
    </message>
    <message>
        <source>Entpack-Status</source>
        <translation>Unpack status</translation>
    </message>
    <message>
        <source>Fertig</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Bitte wählen Sie den Ordner aus, in dem die Zip-Dateien liegen.</source>
        <translation>Please choose the folder that holds the zip files.</translation>
    </message>
    <message>
        <source>Bitte wählen Sie alle Zip-Dateien aus, die entpackt werden sollen.</source>
        <translation>Please choose all zip files that are to be unpacked.</translation>
    </message>
    <message>
        <source>Bitte wählen Sie das Entpack-Verzeichnis und die Optionen aus.</source>
        <translation>Please choose the folder to unpack into and the options.</translation>
    </message>
    <message>
        <source>Dateien werden entpackt ...</source>
        <translation>Unpacking files ...</translation>
    </message>
    <message>
        <source>&amp;Zip-Ordner: </source>
        <translation>&amp;Zip folder: </translation>
    </message>
    <message>
        <source>inklusive  &amp;Subdirs</source>
        <translation>including &amp;subfolders</translation>
    </message>
    <message>
        <source>S&amp;uchen...</source>
        <translation>B&amp;rowse...</translation>
    </message>
    <message>
        <source>Ordner: </source>
        <translation>Folder: </translation>
    </message>
    <message>
        <source>alle &amp;markieren</source>
        <translation>Select &amp;all</translation>
    </message>
    <message>
        <source>&amp;nichts markieren</source>
        <translation>Select n&amp;one</translation>
    </message>
    <message>
        <source>Markierung in&amp;vertieren</source>
        <translation>In&amp;vert selection</translation>
    </message>
    <message>
        <source>&amp;Basisentpack-Verzeichnis:</source>
        <translation>Base &amp;target folder:</translation>
    </message>
    <message>
        <source>Entpackverzeichnis</source>
        <translation>Unpack folder</translation>
    </message>
    <message>
        <source>BaseDir/</source>
        <translation>BaseDir/</translation>
    </message>
    <message>
        <source>BaseDir/Zipname/ </source>
        <translation>BaseDir/Zipname/ </translation>
    </message>
    <message>
        <source>Benutze &amp;Ordnernamen</source>
        <translation>&amp;Use folder names</translation>
    </message>
    <message>
        <source>Überschreibe extistierende &amp;Dateien</source>
        <translation>Overwrite &amp;existing files</translation>
    </message>
    <message>
        <source>Zip-Name: </source>
        <translation>Zip name: </translation>
    </message>
    <message>
        <source>Dateiname: </source>
        <translation>File name: </translation>
    </message>
    <message>
        <source>Entpacken abbrechen</source>
        <translation>Stop unpacking</translation>
    </message>
    <message>
        <source>Button2</source>
        <translation>Button2</translation>
    </message>
    <message>
        <source>Zip-Datei 0 von 0 bearbeitet</source>
        <translation>Zip file 0 of 0 processed</translation>
    </message>
    <message>
        <source>0 von 0 Bytes entpackt</source>
        <translation>0 of 0 bytes unpacked</translation>
    </message>
    <message>
        <source>Zip-Datei %1 von %2 bearbeitet</source>
        <translation>Zip file %1 of %2 processed</translation>
    </message>
    <message>
        <source>%1 von %2 Bytes entpackt</source>
        <translation>%1 of %2 bytes unpacked</translation>
    </message>
    <message>
        <source>Protokoll speichern…</source>
        <translation>Save report…</translation>
    </message>
    <message>
        <source>Zip-Datei</source>
        <translation>Zip file</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Dateien</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Grund</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>ravelbox-protokoll.txt</source>
        <translation>ravelbox-report.txt</translation>
    </message>
    <message>
        <source>&amp;Info</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>&amp;Zurück</source>
        <translation>&amp;Back</translation>
    </message>
    <message>
        <source>&amp;Weiter</source>
        <translation>&amp;Next</translation>
    </message>
    <message>
        <source>&amp;Abbruch</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Fertig</source>
        <translation>&amp;Finish</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Neustart</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Kein Ordner angegeben!</source>
        <translation>No folder given!</translation>
    </message>
    <message>
        <source>Ordner nicht gefunden!</source>
        <translation>Folder not found!</translation>
    </message>
    <message>
        <source>Keine Zip-Dateien vorhanden/angegeben!</source>
        <translation>No zip files found or chosen!</translation>
    </message>
    <message>
        <source>Wollen Sie wirklich abbrechen?</source>
        <translation>Do you really want to cancel?</translation>
    </message>
    <message>
        <source>Wollen Sie den Entpackvorgang wirklich abbrechen?</source>
        <translation>Do you really want to stop unpacking?</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Die Dateien erfolgreich in das Verzeichnis %1 entpackt.</source>
        <translation>The files were unpacked into the folder %1.</translation>
    </message>
    <message>
        <source>Beim Entpacken sind Fehler aufgetreten: %1 von %2 Zip-Dateien konnten nicht in das Verzeichnis %3 entpackt werden.</source>
        <translation>Errors occurred while unpacking: %1 of %2 zip files could not be unpacked into the folder %3.</translation>
    </message>
    <message>
        <source>In das Verzeichnis %1 wurden keine Dateien geschrieben: %2 vorhandene Dateien wurden behalten (Überschreiben ist aus).</source>
        <translation>No files were written into the folder %1: %2 existing files were kept (overwriting is off).</translation>
    </message>
    <message>
        <source>Sie haben den Entpackvorgang abgebrochen.</source>
        <translation>You stopped the unpacking.</translation>
    </message>
    <message>
        <source>Der Entpackvorgang wurde wegen eines Fehlers vorzeitig beendet.</source>
        <translation>The unpacking ended early because of an error.</translation>
    </message>
    <message>
        <source>Unbekannter Fehler beim Entpacken.</source>
        <translation>Unknown error while unpacking.</translation>
    </message>
    <message>
        <source>Entpacken abbrechen und beenden?</source>
        <translation>Stop unpacking and quit?</translation>
    </message>
    <message>
        <source>Protokoll kann nicht gespeichert werden: </source>
        <translation>Cannot save the report: </translation>
    </message>
    <message>
        <source>Select Dir</source>
        <translation>Select folder</translation>
    </message>
</context>
</TS>
