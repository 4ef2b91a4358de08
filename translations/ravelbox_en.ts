<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>AdvancedDialog</name>
    <message>
        <source>Englisch (DOS)</source>
        <translation>English (DOS)</translation>
    </message>
    <message>
        <source>Westeuropäisch (DOS)</source>
        <translation>Western European (DOS)</translation>
    </message>
    <message>
        <source>Mitteleuropäisch (DOS)</source>
        <translation>Central European (DOS)</translation>
    </message>
    <message>
        <source>Kyrillisch (DOS)</source>
        <translation>Cyrillic (DOS)</translation>
    </message>
    <message>
        <source>Mitteleuropäisch (Windows)</source>
        <translation>Central European (Windows)</translation>
    </message>
    <message>
        <source>Kyrillisch (Windows)</source>
        <translation>Cyrillic (Windows)</translation>
    </message>
    <message>
        <source>Westeuropäisch (Windows)</source>
        <translation>Western European (Windows)</translation>
    </message>
    <message>
        <source>Japanisch</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>Chinesisch, vereinfacht</source>
        <translation>Chinese, simplified</translation>
    </message>
    <message>
        <source>Koreanisch</source>
        <translation>Korean</translation>
    </message>
    <message>
        <source>Chinesisch, traditionell</source>
        <translation>Chinese, traditional</translation>
    </message>
    <message>
        <source>Erweiterte Optionen</source>
        <translation>Advanced options</translation>
    </message>
    <message>
        <source>Vorhandene behalten</source>
        <translation>Keep existing files</translation>
    </message>
    <message>
        <source>Überschreiben</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>Neue umbenennen: Name (2).ext</source>
        <translation>Rename new ones: Name (2).ext</translation>
    </message>
    <message>
        <source>Vorhandene umbenennen</source>
        <translation>Rename existing ones</translation>
    </message>
    <message>
        <source>Nur durch neuere ersetzen</source>
        <translation>Replace only by newer ones</translation>
    </message>
    <message>
        <source>Fragen</source>
        <translation>Ask</translation>
    </message>
    <message>
        <source>Automatisch erkennen</source>
        <translation>Detect automatically</translation>
    </message>
    <message>
        <source>Zip-Dateien nach fehlerfreiem Entpacken in den Papierkorb</source>
        <translation>Move zip files to the trash once unpacked without errors</translation>
    </message>
    <message>
        <source>Systemdateien auslassen (__MACOSX, .DS_Store, Thumbs.db …)</source>
        <translation>Leave out system files (__MACOSX, .DS_Store, Thumbs.db …)</translation>
    </message>
    <message>
        <source>Bereits entpackte Zip-Dateien überspringen</source>
        <translation>Skip zip files unpacked already</translation>
    </message>
    <message>
        <source>Nur testen, nichts schreiben</source>
        <translation>Only test, write nothing</translation>
    </message>
    <message>
        <source>keine</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Vorhandene &amp;Dateien:</source>
        <translation>Existing &amp;files:</translation>
    </message>
    <message>
        <source>&amp;Kodierung der Namen:</source>
        <translation>Name &amp;encoding:</translation>
    </message>
    <message>
        <source>&amp;Verschachtelte Zip-Dateien entpacken, Tiefe:</source>
        <translation>Unpack &amp;nested zip files, depth:</translation>
    </message>
</context>
<context>
    <name>ConflictDialog</name>
    <message>
        <source>Datei vorhanden</source>
        <translation>File exists</translation>
    </message>
    <message>
        <source>Die Datei „%1“ aus „%2“ gibt es schon. Überschreiben?</source>
        <translation>The file “%1” from “%2” exists already. Overwrite?</translation>
    </message>
    <message>
        <source>&amp;Ja</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Nein</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>&amp;Alle</source>
        <translation>&amp;All</translation>
    </message>
    <message>
        <source>&amp;Keine</source>
        <translation>N&amp;one</translation>
    </message>
    <message>
        <source>&amp;Umbenennen</source>
        <translation>&amp;Rename</translation>
    </message>
</context>
<context>
    <name>FormExtras</name>
    <message>
        <source>BaseDir/Zipname/ nur wenn nötig</source>
        <translation>BaseDir/Zipname/ only when needed</translation>
    </message>
    <message>
        <source>Ein eigener Ordner nur für Zip-Dateien, die nicht schon genau einen Ordner oder eine Datei enthalten</source>
        <translation>A folder of its own only for zip files that do not hold exactly one folder or one file already</translation>
    </message>
    <message>
        <source>Erweitert…</source>
        <translation>Advanced…</translation>
    </message>
    <message>
        <source>Vorschau…</source>
        <translation>Preview…</translation>
    </message>
    <message>
        <source>Zielordner öffnen</source>
        <translation>Open target folder</translation>
    </message>
    <message>
        <source>Zuletzt benutzte Ordner</source>
        <translation>Recently used folders</translation>
    </message>
    <message>
        <source>Der Ordner „%1“ kann nicht geöffnet werden.</source>
        <translation>The folder “%1” cannot be opened.</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>Passwort</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Die Zip-Datei „%1“ ist verschlüsselt. Bitte geben Sie ihr Passwort ein.</source>
        <translation>The zip file “%1” is encrypted. Please enter its password.</translation>
    </message>
    <message>
        <source>Das Passwort war falsch (Versuch %1 von %2).</source>
        <translation>The password was wrong (try %1 of %2).</translation>
    </message>
    <message>
        <source>Für weitere Zip-Dateien verwenden</source>
        <translation>Use for further zip files</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Überspringen</source>
        <translation>Skip</translation>
    </message>
</context>
<context>
    <name>PreviewDialog</name>
    <message>
        <source>Vorschau</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Zip-Datei</source>
        <translation>Zip file</translation>
    </message>
    <message>
        <source>Zielordner</source>
        <translation>Target folder</translation>
    </message>
    <message>
        <source>Dateien</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Größe</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Hinweis</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>bereits entpackt</source>
        <translation>already unpacked</translation>
    </message>
    <message>
        <source>Vorhandene Dateien: %1</source>
        <translation>Existing files: %1</translation>
    </message>
</context>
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
    <message>
        <source>bereits entpackt</source>
        <translation>already unpacked</translation>
    </message>
    <message>
        <source>getestet</source>
        <translation>tested</translation>
    </message>
    <message>
        <source>fehlerhaft</source>
        <translation>faulty</translation>
    </message>
    <message>
        <source>%1 von %2 Zip-Datei getestet</source>
        <translation>%1 of %2 zip file tested</translation>
    </message>
    <message>
        <source>%1 von %2 Zip-Dateien getestet</source>
        <translation>%1 of %2 zip files tested</translation>
    </message>
    <message>
        <source>, %1 bereits entpackt</source>
        <translation>, %1 already unpacked</translation>
    </message>
    <message>
        <source>%1 Datei geprüft</source>
        <translation>%1 file checked</translation>
    </message>
    <message>
        <source>%1 Dateien geprüft</source>
        <translation>%1 files checked</translation>
    </message>
    <message>
        <source>In den Papierkorb verschoben: </source>
        <translation>Moved to the trash: </translation>
    </message>
    <message>
        <source>Gelöscht: </source>
        <translation>Deleted: </translation>
    </message>
    <message>
        <source>Teil %1 fehlt</source>
        <translation>Part %1 is missing</translation>
    </message>
    <message>
        <source>Keine reguläre Datei (Ordner, FIFO, Gerät oder Socket); nicht geöffnet</source>
        <translation>Not a regular file (folder, FIFO, device or socket); not opened</translation>
    </message>
    <message>
        <source>kein passendes Passwort</source>
        <translation>no matching password</translation>
    </message>
    <message>
        <source>Das Passwort ließ sich an keinem verschlüsselten Eintrag vorab prüfen</source>
        <translation>The password could not be checked beforehand on any encrypted entry</translation>
    </message>
    <message>
        <source>Der Name %1 taugt nicht als Ordnername; Zielverzeichnis ist %2</source>
        <translation>The name %1 cannot be used as a folder name; target folder is %2</translation>
    </message>
    <message>
        <source>Eine andere Zip-Datei dieses Laufs entpackt schon nach %1; Zielverzeichnis ist %2</source>
        <translation>Another zip file of this run already unpacks to %1; target folder is %2</translation>
    </message>
    <message>
        <source>Zielverzeichnis %1 kann nicht benutzt werden: %2</source>
        <translation>Target folder %1 cannot be used: %2</translation>
    </message>
    <message>
        <source>Bereits entpackt: %1 enthält jeden Eintrag mit Größe und Zeit</source>
        <translation>Already unpacked: %1 holds every entry with its size and time</translation>
    </message>
    <message>
        <source>Das Entpackte bleibt in %1: es kann nicht nach %2 verschoben werden: %3</source>
        <translation>The unpacked files stay in %1: they cannot be moved to %2: %3</translation>
    </message>
    <message>
        <source>%1 ist schon vorhanden; das Ergebnis heißt %2</source>
        <translation>%1 exists already; the result is named %2</translation>
    </message>
    <message>
        <source>Die Zip-Datei bleibt erhalten: nicht jeder Eintrag wurde fehlerfrei geschrieben oder ist unverändert vorhanden</source>
        <translation>The zip file is kept: not every entry was written without errors or is present unchanged</translation>
    </message>
    <message>
        <source>Die Zip-Datei bleibt erhalten: %1 wurde während des Entpackens verändert oder entfernt</source>
        <translation>The zip file is kept: %1 was changed or removed while it was unpacked</translation>
    </message>
    <message>
        <source>Verschachtelte Zip-Datei %1 nicht entpackt: %2 Bytes überschreiten die Grenze von %3 Bytes für verschachtelte Archive</source>
        <translation>Nested zip file %1 not unpacked: %2 bytes exceed the limit of %3 bytes for nested archives</translation>
    </message>
    <message>
        <source>Verschachtelte Zip-Datei %1 entpackt nach %2</source>
        <translation>Nested zip file %1 unpacked to %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; konnte nicht in den Papierkorb verschoben werden: %2</source>
        <translation>&quot;%1&quot; could not be moved to the trash: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; konnte nicht gelöscht werden: %2</source>
        <translation>&quot;%1&quot; could not be deleted: %2</translation>
    </message>
    <message>
        <source>kein Papierkorb auf diesem Datenträger nutzbar</source>
        <translation>no usable trash on this drive</translation>
    </message>
    <message>
        <source>keine Berechtigung</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>Verzeichnis nicht vorhanden</source>
        <translation>folder does not exist</translation>
    </message>
    <message>
        <source>ist kein Verzeichnis</source>
        <translation>is not a folder</translation>
    </message>
    <message>
        <source>ist eine symbolische Verknüpfung</source>
        <translation>is a symbolic link</translation>
    </message>
    <message>
        <source>schreibgeschütztes Dateisystem</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>kein Platz auf dem Datenträger</source>
        <translation>no space left on the drive</translation>
    </message>
    <message>
        <source>Name zu lang</source>
        <translation>name too long</translation>
    </message>
    <message>
        <source>Interner Fehler beim Entpacken: %1; die Zip-Datei ist nicht vollständig entpackt</source>
        <translation>Internal error while unpacking: %1; the zip file is not completely unpacked</translation>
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
        <source>Abbruch, sobald die begonnenen Zip-Dateien fertig sind (nochmals Strg+C bricht sofort ab).</source>
        <translation>Stopping once the zip files already begun are done (Ctrl+C again stops at once).</translation>
    </message>
    <message>
        <source>Die begonnenen Zip-Dateien werden abgebrochen.</source>
        <translation>Stopping the zip files already begun.</translation>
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
  --layout base|per-archive|smart
                                 alle nach BASIS/, je Zip-Datei nach BASIS/Zipname/
                                 (Vorgabe: per-archive) oder smart: ein Archiv mit
                                 nur einem Ordner oder einer Datei direkt nach
                                 BASIS/, sonst nach BASIS/Zipname/; nie in
                                 Vorhandenes hinein, sondern &quot;Name (2)&quot;
  --no-folder-names              Ordnernamen aus den Archiven nicht benutzen
  --conflict REGEL               was mit existierenden Dateien geschieht: skip
                                 (behalten, Vorgabe), overwrite (überschreiben),
                                 rename (neue Datei als &quot;name (2).ext&quot;),
                                 rename-existing (vorhandene Datei so umbenennen),
                                 newer (nur durch neuere ersetzen), ask (auf dem
                                 Terminal fragen; ohne Terminal wie skip)
  --overwrite                    wie --conflict overwrite
  --skip-junk                    __MACOSX/, ._*, .DS_Store, Thumbs.db und
                                 desktop.ini auslassen
  --include MUSTER               nur Einträge, deren Pfad auf MUSTER passt (* und ?;
                                 mehrfach: einer der Muster)
  --exclude MUSTER               Einträge auslassen, deren Pfad auf MUSTER passt
                                 (mehrfach möglich)
  -p, --password PASSWORT        Passwort für verschlüsselte Dateien;
                                 &quot;-&quot; fragt es auf dem Terminal ab (dort dann
                                 auch je Zip-Datei, die es nicht öffnet)
  --password-file DATEI          weitere Passwörter, eines je Zeile; je Zip-Datei
                                 wird das passende gesucht
  --ask-password                 auf dem Terminal nach dem Passwort einer Zip-Datei
                                 fragen, die keines öffnet (bis zu 3 Versuche)
  -q, --quiet                    keine Fortschrittsanzeige, keine Zusammenfassung
  --memory-limit MIB             höchstens MIB MiB Arbeitsspeicher je Zip-Datei
                                 für die Entpack-Engine
  --json                         maschinenlesbare Ausgabe (JSON) auf stdout, auch
                                 für --list; Meldungen dann nur auf stderr
  --report DATEI                 Protokoll des Laufs (UTF-8) in DATEI schreiben
  --dry-run                      nur zeigen, wohin jede Zip-Datei käme (Einträge,
                                 Bytes, vorhandene Dateien); nichts schreiben
  --test                         jede Zip-Datei prüfen (CRC, Authentifizierung),
                                 nichts schreiben
  --skip-done                    Zip-Dateien überspringen, deren Ziel jeden Eintrag
                                 mit Größe und Zeit schon enthält (bereits entpackt)
  --trash-after                  fehlerfrei entpackte Zip-Dateien mit allen Teilen
                                 in den Papierkorb verschieben
  --delete-after                 ... stattdessen löschen
  --nested N                     Zip-Dateien in Zip-Dateien bis zur Tiefe N neben
                                 sich entpacken (inner.zip -&gt; inner/; Vorgabe: 0)
  --nested-limit BYTES           höchstens so viele Bytes aus verschachtelten
                                 Archiven (auch 500M, 2G; Vorgabe: 10 x die Größe
                                 der äußeren Zip-Datei)
  --encoding NAME                Kodierung der Namen ohne UTF-8-Kennung (auch für
                                 --list): auto, utf-8, cp437, cp850, cp852, cp866,
                                 cp1250, cp1251, cp1252, cp932, cp936, cp949, cp950
                                 (Vorgabe: auto, aus den Namen erraten)

Kurze Optionen lassen sich zusammenfassen (-rq), Werte auch als --dest=BASIS;
nach -- ist alles eine Quelle.
Strg+C hält an, sobald die begonnenen Zip-Dateien fertig sind, ein zweites
Strg+C bricht sie ab; SIGTERM und SIGHUP brechen sie sofort ab.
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
  --layout base|per-archive|smart
                                 all into BASE/, each zip file into BASE/Zipname/
                                 (default: per-archive) or smart: an archive with
                                 just one folder or one file straight into BASE/,
                                 others into BASE/Zipname/; never into something
                                 that exists, but &quot;Name (2)&quot;
  --no-folder-names              do not use the folder names stored in the archives
  --conflict RULE                what happens to existing files: skip (keep them,
                                 default), overwrite, rename (the new file as
                                 &quot;name (2).ext&quot;), rename-existing (the existing
                                 file renamed so), newer (replace only by newer
                                 ones), ask (ask on the terminal; without one like
                                 skip)
  --overwrite                    the same as --conflict overwrite
  --skip-junk                    leave out __MACOSX/, ._*, .DS_Store, Thumbs.db
                                 and desktop.ini
  --include PATTERN              only entries whose path matches PATTERN (* and ?;
                                 repeatable: any of them)
  --exclude PATTERN              leave out entries whose path matches PATTERN
                                 (repeatable)
  -p, --password PASSWORD        password for encrypted files;
                                 &quot;-&quot; asks for it on the terminal (and there also
                                 for each zip file it does not open)
  --password-file FILE           more passwords, one per line; the one that fits
                                 is looked for per zip file
  --ask-password                 ask on the terminal for the password of a zip
                                 file none opens (up to 3 tries)
  -q, --quiet                    no progress display, no summary
  --memory-limit MIB             at most MIB MiB of memory per zip file
                                 for the unpack engine
  --json                         machine-readable output (JSON) on stdout, also
                                 for --list; messages then only on stderr
  --report FILE                  write a report of the run (UTF-8) to FILE
  --dry-run                      only show where each zip file would go (entries,
                                 bytes, existing files); write nothing
  --test                         check every zip file (CRC, authentication),
                                 write nothing
  --skip-done                    skip zip files whose target holds every entry
                                 with its size and time already (already unpacked)
  --trash-after                  move zip files that unpacked without errors, with
                                 all their parts, to the trash
  --delete-after                 ... delete them instead
  --nested N                     unpack zip files inside zip files beside them, up
                                 to depth N (inner.zip -&gt; inner/; default: 0)
  --nested-limit BYTES           at most this many bytes from nested archives
                                 (also 500M, 2G; default: 10 x the size of the
                                 outer zip file)
  --encoding NAME                encoding of names without a UTF-8 flag (also for
                                 --list): auto, utf-8, cp437, cp850, cp852, cp866,
                                 cp1250, cp1251, cp1252, cp932, cp936, cp949, cp950
                                 (default: auto, guessed from the names)

Short options can be combined (-rq), values also given as --dest=BASE;
after -- everything is a source.
Ctrl+C stops once the zip files already begun are done, a second
Ctrl+C cancels them; SIGTERM and SIGHUP cancel them at once.
Exit status: 0 all unpacked, 1 an error in a zip file or nothing
written, 2 wrong usage or folder refused, 128 + signal when cancelled
(130 by Ctrl+C).
</translation>
    </message>
    <message>
        <source>Ungültiges Verzeichnis-Layout (base, per-archive oder smart): </source>
        <translation>Invalid folder layout (base, per-archive or smart): </translation>
    </message>
    <message>
        <source>--trash-after und --delete-after schließen einander aus.</source>
        <translation>--trash-after and --delete-after exclude each other.</translation>
    </message>
    <message>
        <source>--dry-run und --test schließen einander aus.</source>
        <translation>--dry-run and --test exclude each other.</translation>
    </message>
    <message>
        <source>--test entpackt nichts: --trash-after und --delete-after gehen damit nicht.</source>
        <translation>--test unpacks nothing: --trash-after and --delete-after do not go with it.</translation>
    </message>
    <message>
        <source>Ungültige Schachteltiefe (0 bis 16): </source>
        <translation>Invalid nesting depth (0 to 16): </translation>
    </message>
    <message>
        <source>Ungültige Grenze für verschachtelte Archive (Bytes, auch mit K, M, G, T; größer als 0): </source>
        <translation>Invalid limit for nested archives (bytes, also with K, M, G, T; greater than 0): </translation>
    </message>
    <message>
        <source>Ungültige Regel für existierende Dateien (skip, overwrite, rename, rename-existing, newer oder ask): </source>
        <translation>Invalid rule for existing files (skip, overwrite, rename, rename-existing, newer or ask): </translation>
    </message>
    <message>
        <source>--conflict ask: kein Terminal für die Rückfrage; existierende Dateien werden behalten (wie --conflict skip).</source>
        <translation>--conflict ask: no terminal to ask on; existing files are kept (as with --conflict skip).</translation>
    </message>
    <message>
        <source>Passwortdatei kann nicht gelesen werden: </source>
        <translation>Password file cannot be read: </translation>
    </message>
    <message>
        <source>Passwortdatei ist zu groß (höchstens 1 MiB): </source>
        <translation>Password file is too large (at most 1 MiB): </translation>
    </message>
    <message>
        <source>Warnung: Passwortdatei ist für andere lesbar (besser chmod 600): </source>
        <translation>Warning: password file is readable by others (better chmod 600): </translation>
    </message>
    <message>
        <source>Warnung: kein Terminal, --ask-password fragt nicht nach Passwörtern</source>
        <translation>Warning: no terminal, --ask-password does not ask for passwords</translation>
    </message>
    <message>
        <source>%1: nicht entpackbar: %2</source>
        <translation>%1: cannot be unpacked: %2</translation>
    </message>
    <message>
        <source>%1 Eintrag</source>
        <translation>%1 entry</translation>
    </message>
    <message>
        <source>%1 Einträge</source>
        <translation>%1 entries</translation>
    </message>
    <message>
        <source>%1 Byte</source>
        <translation>%1 byte</translation>
    </message>
    <message>
        <source>%1 Bytes</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>, bereits entpackt</source>
        <translation>, already unpacked</translation>
    </message>
    <message>
        <source>  vorhanden: %1</source>
        <translation>  exists: %1</translation>
    </message>
    <message>
        <source>Vorschau: </source>
        <translation>Preview: </translation>
    </message>
    <message>
        <source>%1 Zip-Datei</source>
        <translation>%1 zip file</translation>
    </message>
    <message>
        <source>%1 Zip-Dateien</source>
        <translation>%1 zip files</translation>
    </message>
    <message>
        <source>, %1 nicht entpackbar</source>
        <translation>, %1 cannot be unpacked</translation>
    </message>
    <message>
        <source>, %1 vorhandene Datei</source>
        <translation>, %1 existing file</translation>
    </message>
    <message>
        <source>, %1 vorhandene Dateien</source>
        <translation>, %1 existing files</translation>
    </message>
    <message>
        <source>; nichts geschrieben.</source>
        <translation>; nothing written.</translation>
    </message>
    <message>
        <source>Das Passwort passt nicht.</source>
        <translation>The password does not fit.</translation>
    </message>
    <message>
        <source>Passwort für %1: </source>
        <translation>Password for %1: </translation>
    </message>
    <message>
        <source> existiert. Überschreiben? [j]a, [n]ein, [a]lle, [k]eine, [u]mbenennen: </source>
        <translation> exists. Overwrite? [y]es, [n]o, [a]ll, [k]eep all, [r]ename: </translation>
    </message>
    <message>
        <source>Zip-Datei %1 von %2: </source>
        <translation>Zip file %1 of %2: </translation>
    </message>
    <message>
        <source>%1 von %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Archivkomponente </source>
        <translation>Archive component </translation>
    </message>
    <message>
        <source>Entpack-Engine </source>
        <translation>Unpacking engine </translation>
    </message>
    <message>
        <source>nicht gefunden</source>
        <translation>not found</translation>
    </message>
    <message>
        <source>Bibliotheken der Engine: </source>
        <translation>Engine libraries: </translation>
    </message>
    <message>
        <source>*stark</source>
        <translation>*strong</translation>
    </message>
</context>
<context>
    <name>console</name>
    <message>
        <source>(nein: keine Eingabe möglich)</source>
        <translation>(no: no input possible)</translation>
    </message>
    <message>
        <source>[j/n] </source>
        <translation>[y/n] </translation>
    </message>
    <message>
        <source>(abgebrochen: keine Eingabe möglich)</source>
        <translation>(cancelled: no input possible)</translation>
    </message>
    <message>
        <source>[Eingabe = OK, a = Abbrechen] </source>
        <translation>[Enter = OK, c = Cancel] </translation>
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
<context>
    <name>zip</name>
    <message>
        <source>Fataler Fehler in Packer.DLL: Abbruch</source>
        <translation>Fatal error in Packer.DLL: aborted</translation>
    </message>
    <message>
        <source>Fehler - keine Archivdatei angegeben !</source>
        <translation>Error - no archive file given!</translation>
    </message>
    <message>
        <source>Angeforderter Speicher konnte nicht reserviert werden</source>
        <translation>The requested memory could not be reserved</translation>
    </message>
    <message>
        <source>Fehler - falsches Passwort
Passwort ignoriert</source>
        <translation>Error - wrong password
Password ignored</translation>
    </message>
    <message>
        <source>Kopiere von:</source>
        <translation>Copying from:</translation>
    </message>
    <message>
        <source>Error while copying the SFX header</source>
        <translation>Error while copying the SFX header</translation>
    </message>
    <message>
        <source>Rename is not implemented for a spanned zip file</source>
        <translation>Rename is not implemented for a spanned zip file</translation>
    </message>
    <message>
        <source>Processing: </source>
        <translation>Processing: </translation>
    </message>
    <message>
        <source> renamed to: </source>
        <translation> renamed to: </translation>
    </message>
    <message>
        <source>Fehler - kein Passwort zum Hinzufügen angegeben</source>
        <translation>Error - no password given for adding</translation>
    </message>
    <message>
        <source>Fehler - kein Passwort zum Entpacken angegeben</source>
        <translation>Error - no password given for unpacking</translation>
    </message>
    <message>
        <source>Suchfehler beim Lesen des Archivs !</source>
        <translation>Seek error while reading the archive!</translation>
    </message>
    <message>
        <source>Unbekannter Fehler in List()-Funktion</source>
        <translation>Unknown error in the List() function</translation>
    </message>
    <message>
        <source>Warnung - Fehler in Archiv-Struktur !</source>
        <translation>Warning - error in the archive structure!</translation>
    </message>
    <message>
        <source>Warnung - unbekannte Daten am Archivende !</source>
        <translation>Warning - unknown data at the end of the archive!</translation>
    </message>
    <message>
        <source>Warnung - die Zahl der Einträge im Endsatz stimmt nicht: %s</source>
        <translation>Warning - the number of entries in the end record does not match: %s</translation>
    </message>
    <message>
        <source>Fehler - keine Dateien zu packen !</source>
        <translation>Error - no files to pack!</translation>
    </message>
    <message>
        <source>Automatische Ausführung ohne Passwort nicht möglich</source>
        <translation>Automatic run is not possible without a password</translation>
    </message>
    <message>
        <source>AddFreshen oder AddUpdate nicht möglich bei einem verteilten Archiv</source>
        <translation>AddFreshen or AddUpdate is not possible on a spanned archive</translation>
    </message>
    <message>
        <source>Error %.1d occurred during Auto SFX creation.</source>
        <translation>Error %.1d occurred during Auto SFX creation.</translation>
    </message>
    <message>
        <source>Fehler - keine Dateien zum Löschen angegeben</source>
        <translation>Error - no files given for deleting</translation>
    </message>
    <message>
        <source>Fataler Fehler in Unpacker.DLL: Abbruch</source>
        <translation>Fatal error in Unpacker.DLL: aborted</translation>
    </message>
    <message>
        <source>Warnung - Automatisches Entpacken : möglicherweise wurden nicht alle Dateien entpackt !</source>
        <translation>Warning - automatic unpacking: possibly not every file was unpacked!</translation>
    </message>
    <message>
        <source>Error - your Unpacker.dll can not use streams, please update to version &gt;= 1.60</source>
        <translation>Error - your Unpacker.dll can not use streams, please update to version &gt;= 1.60</translation>
    </message>
    <message>
        <source>Zielverzeichnis %s kann nicht benutzt werden: %s</source>
        <translation>The target folder %s cannot be used: %s</translation>
    </message>
    <message>
        <source>PACKER geladen</source>
        <translation>PACKER loaded</translation>
    </message>
    <message>
        <source>PackerExec-Funktion in PACKER.DLL nicht gefunden !</source>
        <translation>PackerExec function not found in PACKER.DLL!</translation>
    </message>
    <message>
        <source>GetPackerVersion-Funktion in PACKER.DLL nicht gefunden !</source>
        <translation>GetPackerVersion function not found in PACKER.DLL!</translation>
    </message>
    <message>
        <source>PACKER.DLL nicht gefunden !</source>
        <translation>PACKER.DLL not found!</translation>
    </message>
    <message>
        <source>UNPACKER geladen</source>
        <translation>UNPACKER loaded</translation>
    </message>
    <message>
        <source>UnpackerExec-Funktion in UNPACKER.DLL nicht gefunden !</source>
        <translation>UnpackerExec function not found in UNPACKER.DLL!</translation>
    </message>
    <message>
        <source>GetUnpackerVersion-Funktion in UNPACKER.DLL nicht gefunden !</source>
        <translation>GetUnpackerVersion function not found in UNPACKER.DLL!</translation>
    </message>
    <message>
        <source>UNPACKER.DLL nicht gefunden !</source>
        <translation>UNPACKER.DLL not found!</translation>
    </message>
    <message>
        <source>Fehler - die Gesamtlänge der 3 Texte ist größer als 245 Zeichen !</source>
        <translation>Error - the 3 texts together are longer than 245 characters!</translation>
    </message>
    <message>
        <source>Fehler - ARCHSFX.BIN nicht gefunden !</source>
        <translation>Error - ARCHSFX.BIN not found!</translation>
    </message>
    <message>
        <source>Fehler - gelesene Datei ist keine ZIP-Datei !</source>
        <translation>Error - the file read is not a ZIP file!</translation>
    </message>
    <message>
        <source>Fehler - keine .EXE-Datei angegeben !</source>
        <translation>Error - no .EXE file given!</translation>
    </message>
    <message>
        <source>Fehler - gelesene Datei ist keine .EXE-Datei !</source>
        <translation>Error - the file read is not an .EXE file!</translation>
    </message>
    <message>
        <source>Fehler - unbekanntes SFX-Format !</source>
        <translation>Error - unknown SFX format!</translation>
    </message>
    <message>
        <source>Zu lesende Datei nicht gefunden</source>
        <translation>File to read not found</translation>
    </message>
    <message>
        <source>Archivdatei kann nicht geöffnet werden</source>
        <translation>The archive file cannot be opened</translation>
    </message>
    <message>
        <source>Unbekanntes Laufwerk: %s</source>
        <translation>Unknown drive: %s</translation>
    </message>
    <message>
        <source>Laufwerk %s ist nicht verfügbar</source>
        <translation>Drive %s is not available</translation>
    </message>
    <message>
        <source>Das Volume Label ( Laufwerksbezeichnung ) konnte nicht geändert werden</source>
        <translation>The volume label could not be changed</translation>
    </message>
    <message>
        <source>Nicht genügend Speicher zum Anzeigen der Meldung verfügbar</source>
        <translation>Not enough memory to show the message</translation>
    </message>
    <message>
        <source>Abbruch der Operation durch den Benutzer</source>
        <translation>Operation cancelled by the user</translation>
    </message>
    <message>
        <source>Suchfehler in Eingabedatei</source>
        <translation>Seek error in the input file</translation>
    </message>
    <message>
        <source>Kann Ausgabedatei nicht erzeugen</source>
        <translation>Cannot create the output file</translation>
    </message>
    <message>
        <source>Schreibfehler in Ausgabedatei</source>
        <translation>Write error in the output file</translation>
    </message>
    <message>
        <source>Fehler beim Lesen der EOC-Struktur</source>
        <translation>Error while reading the EOC structure</translation>
    </message>
    <message>
        <source>Fehler beim Lesen eines lokalen Headers</source>
        <translation>Error while reading a local header</translation>
    </message>
    <message>
        <source>Fehler beim Lesen eines zentralen Headers</source>
        <translation>Error while reading a central header</translation>
    </message>
    <message>
        <source>Fehlerhafte Signatur eines lokalen Headers</source>
        <translation>Bad signature of a local header</translation>
    </message>
    <message>
        <source>Fehlerhafte Signatur eines zentralen Headers</source>
        <translation>Bad signature of a central header</translation>
    </message>
    <message>
        <source>Fehler beim Lesen eines lokalen Dateinamens</source>
        <translation>Error while reading a local file name</translation>
    </message>
    <message>
        <source>Fehler beim Lesen eines zentralen Dateinamens</source>
        <translation>Error while reading a central file name</translation>
    </message>
    <message>
        <source>Fehler beim Lesen eines lokalen Zusatzfeldes</source>
        <translation>Error while reading a local extra field</translation>
    </message>
    <message>
        <source>Fehler beim Lesen eines zentralen Zusatzfeldes</source>
        <translation>Error while reading a central extra field</translation>
    </message>
    <message>
        <source>Fehler beim Lesen/Schreiben eines Datenbeschreibungs-Bereiches</source>
        <translation>Error while reading/writing a data descriptor</translation>
    </message>
    <message>
        <source>Fehler beim Lesen der gepackten Daten</source>
        <translation>Error while reading the packed data</translation>
    </message>
    <message>
        <source>Fehler beim Lesen eines Dateikommentars</source>
        <translation>Error while reading a file comment</translation>
    </message>
    <message>
        <source>Fehler beim Lesen des Archivkommentars</source>
        <translation>Error while reading the archive comment</translation>
    </message>
    <message>
        <source>Unbekannter Fehler in Funktion ReadSpan() oder WriteSpan()</source>
        <translation>Unknown error in ReadSpan() or WriteSpan()</translation>
    </message>
    <message>
        <source>Unbeaufsichtigtes Verteilen auf mehrere Datenträger ist nicht implementiert</source>
        <translation>Unattended spanning over several disks is not implemented</translation>
    </message>
    <message>
        <source>Ein lokaler Header wurde in der internen Struktur nicht gefunden</source>
        <translation>A local header was not found in the internal structure</translation>
    </message>
    <message>
        <source>Kann keine temporäre Datei anlegen</source>
        <translation>Cannot create a temporary file</translation>
    </message>
    <message>
        <source>Fehler beim Schreiben eines lokalen Headers</source>
        <translation>Error while writing a local header</translation>
    </message>
    <message>
        <source>Fehler beim Schreiben eines zentralen Headers</source>
        <translation>Error while writing a central header</translation>
    </message>
    <message>
        <source>Fehler beim Schreiben des End Of Central Directory</source>
        <translation>Error while writing the End Of Central Directory</translation>
    </message>
    <message>
        <source>Fehler beim Lesen einer erweiterten lokalen Signatur</source>
        <translation>Error while reading an extended local signature</translation>
    </message>
    <message>
        <source>Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar</source>
        <translation>There is not enough free space on the disk</translation>
    </message>
    <message>
        <source>Bitte legen Sie die letzte Diskette ein</source>
        <translation>Please insert the last disk</translation>
    </message>
    <message>
        <source>Bitte legen Sie Diskette %.1d von %.1d ein</source>
        <translation>Please insert disk %.1d of %.1d</translation>
    </message>
    <message>
        <source>
in Laufwerk: %s</source>
        <translation>
in drive: %s</translation>
    </message>
    <message>
        <source>Dieses Archiv ist keine gültiges ZIP-Archiv</source>
        <translation>This archive is not a valid ZIP archive</translation>
    </message>
    <message>
        <source>Dies ist die erste Diskette des Archivsatzes,
bitte legen Sie die letzte Diskette des Satzes ein</source>
        <translation>This is the first disk of the archive set,
please insert the last disk of the set</translation>
    </message>
    <message>
        <source>Dies ist Diskette Nr. %d des Archiv-Satzes,
bitte legen Sie die letzte Diskette des Satzes ein</source>
        <translation>This is disk no. %d of the archive set,
please insert the last disk of the set</translation>
    </message>
    <message>
        <source>Die Datei %s existiert bereits
Soll die bestehende Datei überschrieben werden</source>
        <translation>The file %s exists already
Should the existing file be overwritten</translation>
    </message>
    <message>
        <source>ACHTUNG: Diese Diskette wird bereits benutzt ( Nr. %d ) !!!
Wollen Sie die Daten wirklich überschreiben</source>
        <translation>WARNING: this disk is in use already (no. %d)!!!
Do you really want to overwrite its data</translation>
    </message>
    <message>
        <source>Fehler - Selbstentpackende Archive(.exe) können nicht aufgeteilt werden</source>
        <translation>Error - self-extracting archives (.exe) cannot be split</translation>
    </message>
    <message>
        <source>Fehler beim Kopieren eines Dateinamens einer CEH-Struktur</source>
        <translation>Error while copying a file name of a CEH structure</translation>
    </message>
    <message>
        <source>Lesefehler beim Überspringen einer EOC-Struktur</source>
        <translation>Read error while skipping an EOC structure</translation>
    </message>
    <message>
        <source>Fehler beim Kopieren des Archivkommentars</source>
        <translation>Error while copying the archive comment</translation>
    </message>
    <message>
        <source>Dies ist die erste Datei des Archivsatzes,
bitte wählen Sie die letzte Datei des Satzes</source>
        <translation>This is the first file of the archive set,
please choose the last file of the set</translation>
    </message>
    <message>
        <source>Please insert disk volume %.1d</source>
        <translation>Please insert disk volume %.1d</translation>
    </message>
</context>
</TS>
