<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutDialogClass</name>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Chart viewer for the sampling logs of Zelmatic and dryMate climate and ventilation controllers.</source>
        <translation>Diagramme der Aufzeichnungen von Zelmatic- und dryMate-Klima- und Lüftungssteuerungen.</translation>
    </message>
    <message>
        <source>Free software under the GNU General Public License, version 3 or later. It comes with no warranty; see Licence.</source>
        <translation>Freie Software unter der GNU GPL, Version 3 oder neuer, ohne Gewährleistung; siehe Lizenz.</translation>
    </message>
    <message>
        <source>Built with Qt %1 (running with Qt %2).</source>
        <translation>Erstellt mit Qt %1 (läuft mit Qt %2).</translation>
    </message>
    <message>
        <source>license.html</source>
        <comment>the licence page of this language</comment>
        <translation>license_de.html</translation>
    </message>
</context>
<context>
    <name>ChooseDialogClass</name>
    <message>
        <source>Creating Table...</source>
        <translation>Erstelle Tabelle...</translation>
    </message>
    <message>
        <source>Chart Data...</source>
        <translation>Diagrammdaten...</translation>
    </message>
    <message>
        <source>Trendolyx Error</source>
        <translation>Trendolyx Fehler</translation>
    </message>
    <message>
        <source>Please select at least 16 rows !</source>
        <translation>Bitte mindestens 16 Zeilen auswählen !</translation>
    </message>
    <message>
        <source>Invalid Data</source>
        <translation>Ungültig</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <translation>Datum/Uhrzeit</translation>
    </message>
</context>
<context>
    <name>DailyStatsWindowClass</name>
    <message>
        <source>Daily Statistics</source>
        <translation>Tagesstatistik</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Export as CSV...</source>
        <translation>Als CSV exportieren...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>No project is open.</source>
        <translation>Es ist kein Projekt geöffnet.</translation>
    </message>
    <message>
        <source>Export Daily Statistics as CSV</source>
        <translation>Tagesstatistik als CSV exportieren</translation>
    </message>
    <message>
        <source>daily</source>
        <translation>tageswerte</translation>
    </message>
    <message>
        <source>CSV Files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Trendolyx Error</source>
        <translation>Trendolyx Fehler</translation>
    </message>
    <message>
        <source>Error while writing file!</source>
        <translation>Fehler beim Schreiben der Datei!</translation>
    </message>
</context>
<context>
    <name>HelpBrowser</name>
    <message>
        <source>Page not found</source>
        <translation>Seite nicht gefunden</translation>
    </message>
    <message>
        <source>The help page %1 is not installed.</source>
        <translation>Die Hilfeseite %1 ist nicht installiert.</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Trendolyx Help</source>
        <translation>Trendolyx Hilfe</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Navigate</source>
        <translation>Navigiere</translation>
    </message>
    <message>
        <source>toolBar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorherige</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächste</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
</context>
<context>
    <name>HelpWindowClass</name>
    <message>
        <source>Print Help Document</source>
        <translation>Drucke Hilfe</translation>
    </message>
</context>
<context>
    <name>ImageSizeDialogClass</name>
    <message>
        <source>Size of the image (the chart&apos;s fonts follow its width):</source>
        <translation>Größe des Bildes (die Schriften des Diagramms richten sich nach seiner Breite):</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
</context>
<context>
    <name>Latin1Validator</name>
    <message>
        <source>Only Western European (Latin-1) characters can be stored here, not %1</source>
        <translation>Hier können nur westeuropäische Zeichen (Latin-1) gespeichert werden, nicht %1</translation>
    </message>
</context>
<context>
    <name>SettingsDialogClass</name>
    <message>
        <source>At least 1 set of data must be displayed !</source>
        <translation>Es muss mindestens 1 Datensatz angezeigt werden !</translation>
    </message>
    <message>
        <source>At least 1 axis must be displayed !</source>
        <translation>Es muss mindestens 1 Achse angezeigt werden !</translation>
    </message>
    <message>
        <source>It&apos;s not possible displaying more than 6 axis !</source>
        <translation>Es können maximal 6 Achsen angezeigt werden !</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation>Farbe Einstellen</translation>
    </message>
    <message>
        <source>en_GB</source>
        <comment>the locale of dates shown in this language</comment>
        <translation>de_DE</translation>
    </message>
</context>
<context>
    <name>SettingsSmallDialogClass</name>
    <message>
        <source>Select Color</source>
        <translation>Farbe Einstellen</translation>
    </message>
</context>
<context>
    <name>StartForm</name>
    <message>
        <source>Trendolyx Start</source>
        <translation>Trendolyx Start</translation>
    </message>
</context>
<context>
    <name>TXChartClass</name>
    <message>
        <source>min. Humidity In:</source>
        <translation>min. Feuchte Inn:</translation>
    </message>
    <message>
        <source>max. Humidity In:</source>
        <translation>max. Feuchte Inn:</translation>
    </message>
    <message>
        <source>min. Temp In:</source>
        <translation>min. Temp Inn:</translation>
    </message>
    <message>
        <source>max. Temp In:</source>
        <translation>max. Temp Inn:</translation>
    </message>
    <message>
        <source>Offset Temp In:</source>
        <translation>Offset Temp Inn:</translation>
    </message>
    <message>
        <source>Offset Temp Out:</source>
        <translation>Offset Temp Aus:</translation>
    </message>
    <message>
        <source>Offset Humidity In:</source>
        <translation>Offset Feuchte Inn:</translation>
    </message>
    <message>
        <source>Offset Humidity Out:</source>
        <translation>Offset Feuchte Aus:</translation>
    </message>
    <message>
        <source>Hysteresis On:</source>
        <translation>Hysterese Ein:</translation>
    </message>
    <message>
        <source>Hysteresis Off:</source>
        <translation>Hysterese Aus:</translation>
    </message>
    <message>
        <source>Frost Protection:</source>
        <translation>Frostschutz:</translation>
    </message>
    <message>
        <source>Intervall:</source>
        <translation>Intervall:</translation>
    </message>
    <message>
        <source>control Time:</source>
        <translation>Regelzeit:</translation>
    </message>
    <message>
        <source>Trendolyx Error</source>
        <translation>Trendolyx Fehler</translation>
    </message>
    <message>
        <source>Error reading file!</source>
        <translation>Fehler beim Lesen der Datei!</translation>
    </message>
    <message>
        <source>Error while writing file!</source>
        <translation>Fehler beim Schreiben der Datei!</translation>
    </message>
    <message>
        <source>File is no Trendolyx project!</source>
        <translation>Die Datei ist kein Trendolyx Projekt!</translation>
    </message>
    <message>
        <source>Error in Trendolyx project!</source>
        <translation>Fehler im Trendolyx Projekt!</translation>
    </message>
    <message>
        <source>Manual Off</source>
        <translation>Hand Aus</translation>
    </message>
    <message>
        <source>Scheduler Off</source>
        <translation>Zeitplan Aus</translation>
    </message>
    <message>
        <source>Frost Protection</source>
        <translation>Frostschutz</translation>
    </message>
    <message>
        <source>Too Cold Outside</source>
        <translation>Zu Kalt</translation>
    </message>
    <message>
        <source>Too Hot Outside</source>
        <translation>Zu Warm</translation>
    </message>
    <message>
        <source>Conditions OK</source>
        <translation>Bedingungen OK</translation>
    </message>
    <message>
        <source>Weather adverse</source>
        <translation>Wetter ungünstig</translation>
    </message>
    <message>
        <source>Sensor Alarm</source>
        <translation>Sensoralarm</translation>
    </message>
    <message>
        <source>Sensor In Alarm</source>
        <translation>Sensoralarm Innen</translation>
    </message>
    <message>
        <source>Sensor Out Alarm</source>
        <translation>Sensoralarm Aussen</translation>
    </message>
    <message>
        <source>No Data</source>
        <translation>Keine Daten</translation>
    </message>
    <message>
        <source>Manual On</source>
        <translation>Hand Ein</translation>
    </message>
    <message>
        <source>System running</source>
        <translation>Anlage läuft</translation>
    </message>
    <message>
        <source>State: </source>
        <translation>Status: </translation>
    </message>
    <message>
        <source>Trendolyx PDF Preview</source>
        <translation>Trendolyx PDF Vorschau</translation>
    </message>
    <message>
        <source>Trendolyx Print Preview</source>
        <translation>Trendolyx Druckvorschau</translation>
    </message>
    <message>
        <source>Rendering chart for printing...</source>
        <translation>Berechne Diagramm zum Drucken...</translation>
    </message>
    <message>
        <source>Page Setup...</source>
        <translation>Seite Einrichten...</translation>
    </message>
    <message>
        <source>Chart Data...</source>
        <translation>Diagrammdaten...</translation>
    </message>
    <message>
        <source>Open Trendolyx Project</source>
        <translation>Trendolyx Projekt öffnen</translation>
    </message>
    <message>
        <source>Trendolyx Project (*.gpx)</source>
        <translation>Trendolyx Projekt (*.gpx)</translation>
    </message>
    <message>
        <source>Loading project...</source>
        <translation>Lade Projekt...</translation>
    </message>
    <message>
        <source>Save Trendolyx Project...</source>
        <translation>Trendolyx Projekt speichern...</translation>
    </message>
    <message>
        <source>Saving Project...</source>
        <translation>Speichere Projekt...</translation>
    </message>
    <message>
        <source>Show dryMate Mode</source>
        <translation>dryMate Status</translation>
    </message>
    <message>
        <source>Zelmatic sampling seems to be broken (header)!</source>
        <translation>Die Zelmatic Aufzeichnung scheint beschädigt zu sein (Kopf)!</translation>
    </message>
    <message>
        <source>File is no Zelmatic sampling!</source>
        <translation>Die Datei ist keine Zelmatic Aufzeichnung!</translation>
    </message>
    <message>
        <source>Try to fix missing data?</source>
        <translation>Fehlende Daten reparieren?</translation>
    </message>
    <message>
        <source>Zelmatic sampling seems to be broken (filesize)!</source>
        <translation>Die Zelmatic Aufzeichnung scheint beschädigt zu sein (Dateigröße)!</translation>
    </message>
    <message>
        <source>Try to fix Climnova firmware overflow bug?</source>
        <translation>Überlauffehler der Climnova Firmware reparieren?</translation>
    </message>
    <message>
        <source>File seems to be part of a dryMate sampling. Try to load the state and settings information too?</source>
        <translation>Die Datei scheint zu einer dryMate Aufzeichnung zu gehören. Status und Einstellungen ebenfalls laden?</translation>
    </message>
    <message>
        <source>Error while loading additional dryMate files!</source>
        <translation>Fehler beim Laden der zusätzlichen dryMate Dateien!</translation>
    </message>
    <message>
        <source>Error in CSV line 1 !
No dryMate-Vis sampling.</source>
        <translation>Fehler in CSV Zeile 1 !
Keine dryMate-Vis Aufzeichnung.</translation>
    </message>
    <message>
        <source>Error in CSV title line 2 !</source>
        <translation>Fehler in CSV Titelzeile 2 !</translation>
    </message>
    <message>
        <source>Error in CSV title line 3 !</source>
        <translation>Fehler in CSV Titelzeile 3 !</translation>
    </message>
    <message>
        <source>Error in CSV title line 4 !</source>
        <translation>Fehler in CSV Titelzeile 4 !</translation>
    </message>
    <message>
        <source>Error in CSV title line 5 !</source>
        <translation>Fehler in CSV Titelzeile 5 !</translation>
    </message>
    <message>
        <source>Error in CSV line 5 !
Too many columns.</source>
        <translation>Fehler in CSV Zeile 5 !
Zu viele Spalten.</translation>
    </message>
    <message>
        <source>Error in CSV title line 7 !</source>
        <translation>Fehler in CSV Titelzeile 7 !</translation>
    </message>
    <message>
        <source>Error in CSV line 7 !
Too many columns.</source>
        <translation>Fehler in CSV Zeile 7 !
Zu viele Spalten.</translation>
    </message>
    <message>
        <source>File is containing too many data. Please contact Vestrik.</source>
        <translation>Die Datei enthält zu viele Daten. Bitte wenden Sie sich an Vestrik.</translation>
    </message>
    <message>
        <source>Error in CSV title line 1 !</source>
        <translation>Fehler in CSV Titelzeile 1 !</translation>
    </message>
    <message>
        <source>Error in CSV line 2 !
Too many columns.</source>
        <translation>Fehler in CSV Zeile 2 !
Zu viele Spalten.</translation>
    </message>
    <message>
        <source>Open Zelmatic Sampling File</source>
        <translation>Zelmatic Aufzeichnung öffnen</translation>
    </message>
    <message>
        <source>Zelmatic Sampling (*.log *.LOG)</source>
        <translation>Zelmatic Aufzeichnung (*.log *.LOG)</translation>
    </message>
    <message>
        <source>Binary Zelmatic Data</source>
        <translation>Binäre Zelmatic Daten</translation>
    </message>
    <message>
        <source>Zelmatic Sampling (*.csv *.CSV)</source>
        <translation>Zelmatic Aufzeichnung (*.csv *.CSV)</translation>
    </message>
    <message>
        <source>CSV Zelmatic Data</source>
        <translation>CSV Zelmatic Daten</translation>
    </message>
    <message>
        <source>Open dryMate-Vis Sampling File</source>
        <translation>dryMate-Vis Aufzeichnung öffnen</translation>
    </message>
    <message>
        <source>dryMate-Vis Sampling (*.csv *.CSV)</source>
        <translation>dryMate-Vis Aufzeichnung (*.csv *.CSV)</translation>
    </message>
    <message>
        <source>CSV dryMate-Vis Data</source>
        <translation>CSV dryMate-Vis Daten</translation>
    </message>
    <message>
        <source>Importing Sampling Data...</source>
        <translation>Importiere Aufzeichnung...</translation>
    </message>
    <message>
        <source>Export Chart as PNG</source>
        <translation>Diagramm als PNG exportieren</translation>
    </message>
    <message>
        <source>PNG Image (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>Export Visible Data as CSV</source>
        <translation>Sichtbare Daten als CSV exportieren</translation>
    </message>
    <message>
        <source>%1 sample lines could not be read and were skipped.</source>
        <translation>%1 Messzeilen konnten nicht gelesen werden und wurden übersprungen.</translation>
    </message>
    <message>
        <source>Ventilation running</source>
        <translation>Lüftung läuft</translation>
    </message>
    <message>
        <source>Ventilation stopped</source>
        <translation>Lüftung steht</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linie</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a regular file and cannot be opened.</source>
        <translation>„%1“ ist keine gewöhnliche Datei und kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>Werte</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>max</source>
        <translation>max</translation>
    </message>
    <message>
        <source>above</source>
        <translation>darüber</translation>
    </message>
    <message>
        <source>below</source>
        <translation>darunter</translation>
    </message>
    <message>
        <source>en_GB</source>
        <comment>locale of the number format of the interface</comment>
        <translation>de_DE</translation>
    </message>
    <message>
        <source>Daily Table</source>
        <translation>Tagestabelle</translation>
    </message>
    <message>
        <source>Add the pages of the daily statistics after the chart</source>
        <translation>Die Seiten der Tagesstatistik nach dem Diagramm anfügen</translation>
    </message>
</context>
<context>
    <name>TXUpdateClass</name>
    <message>
        <source>Only https addresses are accepted for updates: %1</source>
        <translation>Für Updates sind nur https-Adressen zulässig: %1</translation>
    </message>
    <message>
        <source>Signature verification failed: %1</source>
        <translation>Prüfung der Signatur fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>no signature found</source>
        <translation>keine Signatur gefunden</translation>
    </message>
    <message>
        <source>the update key setting is no Ed25519 key</source>
        <translation>die Einstellung UpdateKey ist kein Ed25519-Schlüssel</translation>
    </message>
    <message>
        <source>the signature has the wrong size</source>
        <translation>die Signatur hat die falsche Größe</translation>
    </message>
    <message>
        <source>the update is not signed with the update key</source>
        <translation>das Update ist nicht mit dem Update-Schlüssel signiert</translation>
    </message>
    <message>
        <source>Existing Trendolyx Version: %1</source>
        <translation>Vorhandene Trendolyx Version: %1</translation>
    </message>
    <message>
        <source>Looking for new version ...</source>
        <translation>Suche nach neuer Version ...</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>The version file is invalid (%1 bytes)</source>
        <translation>Die Versionsdatei ist ungültig (%1 Bytes)</translation>
    </message>
    <message>
        <source>New Trendolyx Version: %1</source>
        <translation>Neue Trendolyx Version: %1</translation>
    </message>
    <message>
        <source>Ready to start Update. (%1 kB)</source>
        <translation>Bereit zum Update. (%1 kB)</translation>
    </message>
    <message>
        <source>No folder for the update</source>
        <translation>Kein Ordner für das Update</translation>
    </message>
    <message>
        <source>Trendolyx Update</source>
        <translation>Trendolyx Update</translation>
    </message>
    <message>
        <source>Unable to save update! %1</source>
        <translation>Kann Update nicht Speichern! %1</translation>
    </message>
    <message>
        <source>Update successful...</source>
        <translation>Update erfolgreich...</translation>
    </message>
    <message>
        <source>Trendolyx will be closed to perform the update!</source>
        <translation>Trendolyx wird geschlossen um das Update auszuführen!</translation>
    </message>
    <message>
        <source>No certificates could be read from %1</source>
        <translation>Aus %1 konnten keine Zertifikate gelesen werden</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created</source>
        <translation>Der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>No Update necessary</source>
        <translation>Kein Update notwendig</translation>
    </message>
    <message>
        <source>The server sent more than %1 bytes</source>
        <translation>Der Server hat mehr als %1 Bytes gesendet</translation>
    </message>
    <message>
        <source>The update server sent nothing for %1 seconds</source>
        <translation>Der Update-Server hat %1 Sekunden lang nichts gesendet</translation>
    </message>
    <message>
        <source>The update server&apos;s certificate is not trusted</source>
        <translation>Dem Zertifikat des Update-Servers wird nicht vertraut</translation>
    </message>
    <message>
        <source>The update server&apos;s certificate is not trusted: %1</source>
        <translation>Dem Zertifikat des Update-Servers wird nicht vertraut: %1</translation>
    </message>
</context>
<context>
    <name>Trendolyx</name>
    <message>
        <source>Vestrik Trendolyx [*]</source>
        <translation>Vestrik Trendolyx [*]</translation>
    </message>
    <message>
        <source>Choose Data</source>
        <translation>Daten auswählen</translation>
    </message>
    <message>
        <source>&amp;Project</source>
        <translation>&amp;Projekt</translation>
    </message>
    <message>
        <source>&amp;Recent Projects</source>
        <translation>&amp;Zuletzt geöffnete Projekte</translation>
    </message>
    <message>
        <source>&amp;Data</source>
        <translation>&amp;Daten</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>Set Language</source>
        <translation>Sprache Einstellen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Toolbar Project</source>
        <translation>Werkzeugleiste Projekt</translation>
    </message>
    <message>
        <source>Toolbar Data</source>
        <translation>Werkzeugleiste Daten</translation>
    </message>
    <message>
        <source>Toolbar View</source>
        <translation>Werkzeugleiste Ansicht</translation>
    </message>
    <message>
        <source>Toolbar Help</source>
        <translation>Werkzeugleiste Hilfe</translation>
    </message>
    <message>
        <source>&amp;New Project</source>
        <translation>&amp;Neues Projekt</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Neues Projekt</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Strg+N</translation>
    </message>
    <message>
        <source>&amp;Open Project</source>
        <translation>Projekt ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Projekt öffnen</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Strg+O</translation>
    </message>
    <message>
        <source>&amp;Save Project</source>
        <translation>Projekt &amp;speichern</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Strg+S</translation>
    </message>
    <message>
        <source>Save Project &amp;As</source>
        <translation>Projekt speichern &amp;unter</translation>
    </message>
    <message>
        <source>Save Project As</source>
        <translation>Projekt speichern unter</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Strg+A</translation>
    </message>
    <message>
        <source>&amp;Close Project</source>
        <translation>Projekt s&amp;chließen</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>Projekt schließen</translation>
    </message>
    <message>
        <source>Ctrl+W</source>
        <translation>Strg+W</translation>
    </message>
    <message>
        <source>&amp;Print Chart</source>
        <translation>Diagramm &amp;drucken</translation>
    </message>
    <message>
        <source>Print Chart</source>
        <translation>Diagramm drucken</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Strg+P</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>PDF exportieren</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Alt+X</source>
        <translation>Alt+X</translation>
    </message>
    <message>
        <source>Chart Settings</source>
        <translation>Diagramm Einstellungen</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>Deutsch</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Auto Save Project</source>
        <translation>Projekt automatisch speichern</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Ctrl++</source>
        <translation>Strg++</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Ctrl+-</source>
        <translation>Strg+-</translation>
    </message>
    <message>
        <source>Zoom 100%</source>
        <translation>Zoom 100%</translation>
    </message>
    <message>
        <source>Ctrl+0</source>
        <translation>Strg+0</translation>
    </message>
    <message>
        <source>Zoom Width</source>
        <translation>Zoom Breite</translation>
    </message>
    <message>
        <source>Zoom Height</source>
        <translation>Zoom Höhe</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Suche nach Updates</translation>
    </message>
    <message>
        <source>Auto Version Check</source>
        <translation>Auto Versionsprüfung</translation>
    </message>
    <message>
        <source>Export Chart as PNG…</source>
        <translation>Diagramm als PNG exportieren…</translation>
    </message>
    <message>
        <source>Export Visible Data as CSV…</source>
        <translation>Sichtbare Daten als CSV exportieren…</translation>
    </message>
    <message>
        <source>Show Peaks</source>
        <translation>Spitzen anzeigen</translation>
    </message>
    <message>
        <source>Draw the smallest and largest value of every group of samples instead of their average</source>
        <translation>Kleinsten und größten Wert jeder Gruppe von Messwerten statt ihres Mittelwerts zeichnen</translation>
    </message>
</context>
<context>
    <name>TrendolyxClass</name>
    <message>
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Save changes before closing the project?</source>
        <translation>Änderungen vor dem Schließen des Projekts speichern?</translation>
    </message>
    <message>
        <source>Trendolyx Update</source>
        <translation>Trendolyx Update</translation>
    </message>
    <message>
        <source>A new version is available - Start update?</source>
        <translation>Es wurde eine neue Version gefunden - Update Starten?</translation>
    </message>
    <message>
        <source>Trendolyx Error</source>
        <translation>Trendolyx Fehler</translation>
    </message>
    <message>
        <source>Only files on this computer can be opened. Save the file first, then drop it from its folder.</source>
        <translation>Nur Dateien auf diesem Computer können geöffnet werden. Speichern Sie die Datei zuerst und ziehen Sie sie dann aus ihrem Ordner hierher.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder. Drop a project or a sampling file from it.</source>
        <translation>„%1“ ist ein Ordner. Ziehen Sie ein Projekt oder eine Aufzeichnung daraus hierher.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be opened. Trendolyx opens projects (*.gpx) and samplings (*.LOG, *.csv).</source>
        <translation>„%1“ kann nicht geöffnet werden. Trendolyx öffnet Projekte (*.gpx) und Aufzeichnungen (*.LOG, *.csv).</translation>
    </message>
    <message>
        <source>Zoom Back</source>
        <translation>Zoom zurück</translation>
    </message>
    <message>
        <source>Show the window shown before the last change of the window</source>
        <translation>Zeigt wieder den Zeitausschnitt vor der letzten Änderung</translation>
    </message>
    <message>
        <source>Set Cursors A and B</source>
        <translation>Cursor A und B setzen</translation>
    </message>
    <message>
        <source>Measuring cursors; Ctrl + click sets or moves one, dragging moves it</source>
        <translation>Messcursor; Strg + Klick setzt oder versetzt einen, Ziehen verschiebt ihn</translation>
    </message>
    <message>
        <source>Remove Cursors</source>
        <translation>Cursor entfernen</translation>
    </message>
    <message>
        <source>Copy Cursor Table</source>
        <translation>Cursor-Tabelle kopieren</translation>
    </message>
    <message>
        <source>Trendolyx - Noname [*]</source>
        <translation>Trendolyx - Unbenannt [*]</translation>
    </message>
    <message>
        <source>Daily Statistics...</source>
        <translation>Tagesstatistik...</translation>
    </message>
    <message>
        <source>Minimum, mean and maximum of every day of the visible window</source>
        <translation>Minimum, Mittel und Maximum jedes Tages des sichtbaren Zeitraums</translation>
    </message>
</context>
<context>
    <name>UpdateClass</name>
    <message>
        <source>Trendolyx Internet Update</source>
        <translation>Trendolyx Internet Update</translation>
    </message>
    <message>
        <source>Download + Install</source>
        <translation>Herunterladen + Installieren</translation>
    </message>
    <message>
        <source>Exit Updater</source>
        <translation>Updater Beenden</translation>
    </message>
    <message>
        <source>Update progress:</source>
        <translation>Update Fortschritt:</translation>
    </message>
</context>
<context>
    <name>aboutDialog</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Licence</source>
        <translation>Lizenz</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>chooseDialog</name>
    <message>
        <source>Choose Data</source>
        <translation>Daten auswählen</translation>
    </message>
</context>
<context>
    <name>importDialog</name>
    <message>
        <source>Import Data...</source>
        <translation>Daten importieren...</translation>
    </message>
    <message>
        <source>Import Zelmatic Sampling</source>
        <translation>Zelmatic Aufzeichnung importieren</translation>
    </message>
    <message>
        <source>Import Zelmatic CSV</source>
        <translation>Zelmatic CSV importieren</translation>
    </message>
    <message>
        <source>Import dryMate-VIS Sampling</source>
        <translation>dryMate-VIS Aufzeichnung importieren</translation>
    </message>
</context>
<context>
    <name>licenceWindow</name>
    <message>
        <source>Trendolyx Licence</source>
        <translation>Trendolyx Lizenz</translation>
    </message>
</context>
<context>
    <name>progressDialog</name>
    <message>
        <source>Please Wait...</source>
        <translation>Bitte Warten...</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Detail</translation>
    </message>
</context>
<context>
    <name>settingsDialog</name>
    <message>
        <source>Chart Settings</source>
        <translation>Diagramm Einstellungen</translation>
    </message>
    <message>
        <source>Chart Title:</source>
        <translation>Diagramm Titel:</translation>
    </message>
    <message>
        <source>Display Title</source>
        <translation>Titel Anzeigen</translation>
    </message>
    <message>
        <source>Changed:</source>
        <translation>Geändert:</translation>
    </message>
    <message>
        <source>Legend:</source>
        <translation>Legende:</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linie</translation>
    </message>
    <message>
        <source>Spline (fast CPU needed)</source>
        <translation>Spline (benötigt schnelle CPU)</translation>
    </message>
    <message>
        <source>Begin:</source>
        <translation>Anfang:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Zeit:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>Ende:</translation>
    </message>
    <message>
        <source>Data Settings</source>
        <translation>Einstellung Datenreihen</translation>
    </message>
    <message>
        <source>Data Index:</source>
        <translation>Daten Index:</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Line:</source>
        <translation>Linie:</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Dicke:</translation>
    </message>
    <message>
        <source>Axis</source>
        <translation>Achse</translation>
    </message>
    <message>
        <source>Min Value:</source>
        <translation>Min Wert:</translation>
    </message>
    <message>
        <source>Max Value:</source>
        <translation>Max Wert:</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Einheit:</translation>
    </message>
    <message>
        <source>Decimals:</source>
        <translation>Dez. Stellen:</translation>
    </message>
</context>
<context>
    <name>settingsSmallDialog</name>
    <message>
        <source>Chart Settings</source>
        <translation>Diagramm Einstellungen</translation>
    </message>
    <message>
        <source>Data Settings</source>
        <translation>Einstellung Datenreihen</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Line:</source>
        <translation>Linie:</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Dicke:</translation>
    </message>
    <message>
        <source>Axis</source>
        <translation>Achse</translation>
    </message>
    <message>
        <source>Min Value:</source>
        <translation>Min Wert:</translation>
    </message>
    <message>
        <source>Max Value:</source>
        <translation>Max Wert:</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Einheit:</translation>
    </message>
    <message>
        <source>Decimals:</source>
        <translation>Dez. Stellen:</translation>
    </message>
</context>
</TS>
