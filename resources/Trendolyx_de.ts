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
    <name>CalcLine</name>
    <message>
        <source>The formula is empty.</source>
        <translation>Die Formel ist leer.</translation>
    </message>
    <message>
        <source>The formula ends too early: a value or a closing parenthesis is missing.</source>
        <translation>Die Formel endet zu früh: Es fehlt ein Wert oder eine schließende Klammer.</translation>
    </message>
    <message>
        <source>Unexpected &quot;%1&quot; at character %2.</source>
        <translation>Unerwartetes „%1“ bei Zeichen %2.</translation>
    </message>
    <message>
        <source>Unknown name &quot;%1&quot; at character %2. Lines are written in square brackets, like [Temp Innen].</source>
        <translation>Unbekannter Name „%1“ bei Zeichen %2. Reihen werden in eckigen Klammern geschrieben, etwa [Temp Innen].</translation>
    </message>
    <message>
        <source>Wrong number of arguments for &quot;%1&quot; at character %2.</source>
        <translation>Falsche Anzahl Argumente für „%1“ bei Zeichen %2.</translation>
    </message>
    <message>
        <source>The formula cannot be read at character %1.</source>
        <translation>Die Formel ist bei Zeichen %1 nicht lesbar.</translation>
    </message>
    <message>
        <source>The formula cannot be read.</source>
        <translation>Die Formel ist nicht lesbar.</translation>
    </message>
    <message>
        <source>Write &quot;;&quot; between the arguments of a function (character %1): &quot;,&quot; is the decimal comma.</source>
        <translation>Zwischen die Argumente einer Funktion gehört „;“ (Zeichen %1): „,“ ist das Dezimalkomma.</translation>
    </message>
    <message>
        <source>A &quot;]&quot; without its &quot;[&quot; at character %1.</source>
        <translation>Ein „]“ ohne sein „[“ bei Zeichen %1.</translation>
    </message>
    <message>
        <source>The line name at character %1 has no closing &quot;]&quot;.</source>
        <translation>Dem Reihennamen bei Zeichen %1 fehlt das schließende „]“.</translation>
    </message>
    <message>
        <source>A line name is missing between the brackets at character %1.</source>
        <translation>Zwischen den Klammern bei Zeichen %1 fehlt ein Reihenname.</translation>
    </message>
    <message>
        <source>The project has no line &quot;%1&quot; (character %2).</source>
        <translation>Das Projekt hat keine Reihe „%1“ (Zeichen %2).</translation>
    </message>
    <message>
        <source>The new line needs a name.</source>
        <translation>Die neue Reihe braucht einen Namen.</translation>
    </message>
    <message>
        <source>The name &quot;%1&quot; is longer than %2 characters.</source>
        <translation>Der Name „%1“ ist länger als %2 Zeichen.</translation>
    </message>
    <message>
        <source>The name &quot;%1&quot; holds characters that a project cannot store.</source>
        <translation>Der Name „%1“ enthält Zeichen, die ein Projekt nicht speichern kann.</translation>
    </message>
    <message>
        <source>The project has a line named &quot;%1&quot; already.</source>
        <translation>Das Projekt hat schon eine Reihe namens „%1“.</translation>
    </message>
    <message>
        <source>The project holds %1 lines, the most it can. Remove a line first (its line settings: &quot;Remove Line&quot;).</source>
        <translation>Das Projekt hat %1 Reihen, mehr geht nicht. Entfernen Sie zuerst eine Reihe (in ihren Reiheneinstellungen: „Reihe entfernen“).</translation>
    </message>
    <message>
        <source>The unit &quot;%1&quot; is longer than %2 characters or holds characters a project cannot store.</source>
        <translation>Die Einheit „%1“ ist länger als %2 Zeichen oder enthält Zeichen, die ein Projekt nicht speichern kann.</translation>
    </message>
    <message>
        <source>Decimals must lie between 0 and 6.</source>
        <translation>Die Dezimalstellen müssen zwischen 0 und 6 liegen.</translation>
    </message>
</context>
<context>
    <name>CalcLineDialogClass</name>
    <message>
        <source>Dew point</source>
        <translation>Taupunkt</translation>
    </message>
    <message>
        <source>Absolute humidity</source>
        <translation>Absolute Feuchte</translation>
    </message>
    <message>
        <source>Mixing ratio</source>
        <translation>Mischungsverhältnis</translation>
    </message>
    <message>
        <source>Enthalpy</source>
        <translation>Enthalpie</translation>
    </message>
    <message>
        <source>Difference A − B</source>
        <translation>Differenz A − B</translation>
    </message>
    <message>
        <source>Scaled a · A + b</source>
        <translation>Skaliert a · A + b</translation>
    </message>
    <message>
        <source>Formula</source>
        <translation>Formel</translation>
    </message>
    <message>
        <source>Add Calculated Line</source>
        <translation>Berechnete Reihe hinzufügen</translation>
    </message>
    <message>
        <source>Calculation:</source>
        <translation>Berechnung:</translation>
    </message>
    <message>
        <source>Factor a:</source>
        <translation>Faktor a:</translation>
    </message>
    <message>
        <source>Offset b:</source>
        <translation>Versatz b:</translation>
    </message>
    <message>
        <source>Formula:</source>
        <translation>Formel:</translation>
    </message>
    <message>
        <source>Lines in square brackets, decimal comma, &quot;;&quot; between arguments: dewpoint([Temp Innen]; [Feuchte Innen]) - 0,5. Functions: dewpoint, abshum, mixratio, enthalpy, min, max, abs.</source>
        <translation>Reihen in eckigen Klammern, Dezimalkomma, „;“ zwischen den Argumenten: dewpoint([Temp Innen]; [Feuchte Innen]) - 0,5. Funktionen: dewpoint (Taupunkt), abshum (abs. Feuchte), mixratio (Mischungsverhältnis), enthalpy (Enthalpie), min, max, abs.</translation>
    </message>
    <message>
        <source>Lines in square brackets, decimal point, &quot;,&quot; between arguments: dewpoint([Temp Innen], [Feuchte Innen]) - 0.5. Functions: dewpoint, abshum, mixratio, enthalpy, min, max, abs.</source>
        <translation>Reihen in eckigen Klammern, Dezimalpunkt, „,“ zwischen den Argumenten: dewpoint([Temp Innen], [Feuchte Innen]) - 0.5. Funktionen: dewpoint, abshum, mixratio, enthalpy, min, max, abs.</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>Einheit:</translation>
    </message>
    <message>
        <source>Decimals:</source>
        <translation>Dez. Stellen:</translation>
    </message>
    <message>
        <source>Preview:</source>
        <translation>Vorschau:</translation>
    </message>
    <message>
        <source>Temperature:</source>
        <translation>Temperatur:</translation>
    </message>
    <message>
        <source>Line A:</source>
        <translation>Reihe A:</translation>
    </message>
    <message>
        <source>Rel. humidity:</source>
        <translation>Rel. Feuchte:</translation>
    </message>
    <message>
        <source>Line B:</source>
        <translation>Reihe B:</translation>
    </message>
    <message>
        <source>Abs. humidity</source>
        <translation>abs. Feuchte</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenz</translation>
    </message>
    <message>
        <source>Scaled</source>
        <translation>Skaliert</translation>
    </message>
    <message>
        <source>no value</source>
        <translation>kein Wert</translation>
    </message>
    <message>
        <source>The inputs hold no samples.</source>
        <translation>Die Eingänge haben keine Messwerte.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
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
    <name>ExcursionWindowClass</name>
    <message>
        <source>en_GB</source>
        <comment>the locale of numbers shown in this language</comment>
        <translation>de_DE</translation>
    </message>
    <message>
        <source>Excursions</source>
        <translation>Grenzverletzungen</translation>
    </message>
    <message>
        <source>No project is open.</source>
        <translation>Kein Projekt ist geöffnet.</translation>
    </message>
    <message>
        <source>No shown line has limits. Set them in the settings of a line.</source>
        <translation>Keine angezeigte Linie hat Grenzwerte. Sie werden in den Einstellungen einer Linie gesetzt.</translation>
    </message>
    <message>
        <source>Visible window: %1 to %2</source>
        <translation>Sichtbarer Ausschnitt: %1 bis %2</translation>
    </message>
    <message>
        <source>_excursions</source>
        <comment>file name suffix</comment>
        <translation>_Grenzverletzungen</translation>
    </message>
    <message>
        <source>Export Excursions as CSV</source>
        <translation>Grenzverletzungen als CSV exportieren</translation>
    </message>
    <message>
        <source>CSV File (*.csv)</source>
        <translation>CSV-Datei (*.csv)</translation>
    </message>
    <message>
        <source>Trendolyx Error</source>
        <translation>Trendolyx Fehler</translation>
    </message>
    <message>
        <source>Error while writing file!</source>
        <translation>Fehler beim Schreiben der Datei!</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>CSV exportieren…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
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
    <name>JoinSampling</name>
    <message>
        <source>The sampling has no line of the project (lines are matched by name and unit): nothing was appended.</source>
        <translation>Die Aufzeichnung hat keine Linie des Projekts (Linien werden nach Name und Einheit zugeordnet): nichts wurde angefügt.</translation>
    </message>
    <message>
        <source>Trendolyx Error</source>
        <translation>Trendolyx Fehler</translation>
    </message>
    <message>
        <source>The joined sampling has %1 rows, more than the %2 a line can hold. Keep the newest %2 rows (the oldest %3 are dropped)?</source>
        <translation>Die zusammengefügte Aufzeichnung hat %1 Zeilen, mehr als die %2, die eine Linie fassen kann. Die neuesten %2 Zeilen behalten (die ältesten %3 entfallen)?</translation>
    </message>
    <message>
        <source>The appended sampling has lines that the project lacks: %1. Add them to the project?</source>
        <translation>Die angefügte Aufzeichnung hat Linien, die dem Projekt fehlen: %1. Dem Projekt hinzufügen?</translation>
    </message>
    <message>
        <source>No rows were added: the project already holds all %1 rows of the sampling.</source>
        <translation>Keine Zeilen angefügt: Das Projekt enthält bereits alle %1 Zeilen der Aufzeichnung.</translation>
    </message>
    <message>
        <source>%1 rows were added, %2 rows were already in the project.</source>
        <translation>%1 Zeilen wurden angefügt, %2 Zeilen waren bereits im Projekt.</translation>
    </message>
    <message>
        <source>The chart breaks where the samplings lie more than three sample intervals apart.</source>
        <translation>Wo die Aufzeichnungen mehr als drei Messintervalle auseinanderliegen, ist das Diagramm unterbrochen.</translation>
    </message>
    <message>
        <source>The oldest %1 rows were dropped to stay within %2 rows.</source>
        <translation>Die ältesten %1 Zeilen sind entfallen, um innerhalb von %2 Zeilen zu bleiben.</translation>
    </message>
    <message>
        <source>Lines added: %1.</source>
        <translation>Hinzugefügte Linien: %1.</translation>
    </message>
    <message>
        <source>Lines left out: %1.</source>
        <translation>Weggelassene Linien: %1.</translation>
    </message>
    <message>
        <source>Lines left out because a project holds 16 lines at most: %1.</source>
        <translation>Weggelassen, weil ein Projekt höchstens 16 Linien hat: %1.</translation>
    </message>
    <message>
        <source>The dryMate parameters are now those of the newer sampling (the controller&apos;s current settings).</source>
        <translation>Die dryMate Parameter sind jetzt die der neueren Aufzeichnung (die aktuellen Einstellungen der Steuerung).</translation>
    </message>
    <message>
        <source>The appended sampling was recorded every %1 s: its rows keep their own times, the project keeps its sample interval.</source>
        <translation>Die angefügte Aufzeichnung wurde alle %1 s aufgezeichnet: Ihre Zeilen behalten ihre Zeiten, das Projekt behält sein Messintervall.</translation>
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
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The upper limit must not lie below the lower limit !</source>
        <translation>Die obere Grenze darf nicht unter der unteren liegen !</translation>
    </message>
    <message>
        <source>Remove Line</source>
        <translation>Reihe entfernen</translation>
    </message>
    <message>
        <source>Trendolyx</source>
        <translation>Trendolyx</translation>
    </message>
    <message>
        <source>Remove the line &quot;%1&quot; and its values from the project? The lines after it move up.</source>
        <translation>Die Reihe „%1“ mit ihren Werten aus dem Projekt entfernen? Die Reihen danach rücken auf.</translation>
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
        <source>&quot;%1&quot; is a link that another user has placed in a shared folder; it is not followed. Please choose another name.</source>
        <translation>„%1“ ist eine Verknüpfung, die ein anderer Benutzer in einem gemeinsamen Ordner angelegt hat; ihr wird nicht gefolgt. Bitte wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>The file was being written in place; its previous content has been put back.</source>
        <translation>Die Datei wurde direkt überschrieben; ihr vorheriger Inhalt wurde wiederhergestellt.</translation>
    </message>
    <message>
        <source>The file was being written in place and is incomplete; its previous content could not be put back.</source>
        <translation>Die Datei wurde direkt überschrieben und ist unvollständig; ihr vorheriger Inhalt konnte nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>en_GB</source>
        <comment>the locale of numbers on the printed page</comment>
        <translation>de_DE</translation>
    </message>
    <message>
        <source>Extreme</source>
        <translation>Extremwert</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Begin</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Time of Extreme</source>
        <translation>Zeit des Extremwerts</translation>
    </message>
    <message>
        <source>above</source>
        <translation>über</translation>
    </message>
    <message>
        <source>below</source>
        <translation>unter</translation>
    </message>
    <message>
        <source>Lower Limit</source>
        <translation>Untere Grenze</translation>
    </message>
    <message>
        <source>Upper Limit</source>
        <translation>Obere Grenze</translation>
    </message>
    <message>
        <source>Delay (min)</source>
        <translation>Verzögerung (min)</translation>
    </message>
    <message>
        <source>Excursions</source>
        <translation>Grenzverletzungen</translation>
    </message>
    <message>
        <source>Time Above</source>
        <translation>Zeit darüber</translation>
    </message>
    <message>
        <source>Time Below</source>
        <translation>Zeit darunter</translation>
    </message>
    <message>
        <source>Longest</source>
        <translation>Längste</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Anteil</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weitere</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Appending Sampling Data...</source>
        <translation>Aufzeichnung wird angefügt...</translation>
    </message>
    <message>
        <source>Joining Samplings</source>
        <translation>Aufzeichnungen zusammenfügen</translation>
    </message>
    <message>
        <source>Append Sampling</source>
        <translation>Aufzeichnung anfügen</translation>
    </message>
    <message>
        <source>The file holds no samples!</source>
        <translation>Die Datei enthält keine Messwerte!</translation>
    </message>
    <message>
        <source>.</source>
        <comment>decimal separator of the copied cursor table</comment>
        <translation>,</translation>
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
    <message>
        <source>No permission to write in this folder</source>
        <translation>Keine Berechtigung, in diesen Ordner zu schreiben</translation>
    </message>
    <message>
        <source>A folder stands where the update is to be stored</source>
        <translation>An Stelle des Updates steht ein Ordner</translation>
    </message>
    <message>
        <source>The disk is full</source>
        <translation>Der Datenträger ist voll</translation>
    </message>
    <message>
        <source>The disk is read-only</source>
        <translation>Der Datenträger ist schreibgeschützt</translation>
    </message>
    <message>
        <source>The folder does not exist</source>
        <translation>Der Ordner existiert nicht</translation>
    </message>
    <message>
        <source>The file name is too long</source>
        <translation>Der Dateiname ist zu lang</translation>
    </message>
    <message>
        <source>The disk reported an input/output error</source>
        <translation>Der Datenträger meldete einen Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>Too many files are open</source>
        <translation>Zu viele Dateien sind geöffnet</translation>
    </message>
    <message>
        <source>The file could not be written (system error %1)</source>
        <translation>Die Datei konnte nicht geschrieben werden (Systemfehler %1)</translation>
    </message>
    <message>
        <source>access denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
    <message>
        <source>server error</source>
        <translation>Serverfehler</translation>
    </message>
    <message>
        <source>request refused</source>
        <translation>Anfrage abgelehnt</translation>
    </message>
    <message>
        <source>The update server answered %1 (%2) for %3</source>
        <translation>Der Update-Server antwortete %1 (%2) auf %3</translation>
    </message>
    <message>
        <source>The update server refused the connection</source>
        <translation>Der Update-Server hat die Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>The update server closed the connection</source>
        <translation>Der Update-Server hat die Verbindung getrennt</translation>
    </message>
    <message>
        <source>The update server&apos;s name was not found</source>
        <translation>Der Name des Update-Servers wurde nicht gefunden</translation>
    </message>
    <message>
        <source>The connection to the update server timed out</source>
        <translation>Die Verbindung zum Update-Server hat zu lange gedauert</translation>
    </message>
    <message>
        <source>The network is not available</source>
        <translation>Das Netzwerk ist nicht verfügbar</translation>
    </message>
    <message>
        <source>The proxy did not pass the request on</source>
        <translation>Der Proxy hat die Anfrage nicht weitergegeben</translation>
    </message>
    <message>
        <source>The update server redirected the request to an address not allowed</source>
        <translation>Der Update-Server hat die Anfrage an eine nicht erlaubte Adresse umgeleitet</translation>
    </message>
    <message>
        <source>The transfer from the update server failed (error %1)</source>
        <translation>Die Übertragung vom Update-Server ist fehlgeschlagen (Fehler %1)</translation>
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
        <source>Show Limits</source>
        <translation>Grenzwerte anzeigen</translation>
    </message>
    <message>
        <source>Limit lines and the tint beyond them, for lines with limits</source>
        <translation>Grenzlinien und die Tönung jenseits davon, für Linien mit Grenzwerten</translation>
    </message>
    <message>
        <source>Excursions…</source>
        <translation>Grenzverletzungen…</translation>
    </message>
    <message>
        <source>When, how long and how far the lines left their limits in the visible window</source>
        <translation>Wann, wie lange und wie weit die Linien im sichtbaren Ausschnitt ihre Grenzen verlassen haben</translation>
    </message>
    <message>
        <source>Remember Limits by Line Name</source>
        <translation>Grenzwerte je Linienname merken</translation>
    </message>
    <message>
        <source>A later import of a line with the same name and unit starts with its limits</source>
        <translation>Ein späterer Import einer Linie mit gleichem Namen und gleicher Einheit beginnt mit ihren Grenzwerten</translation>
    </message>
    <message>
        <source>Append Sampling…</source>
        <translation>Aufzeichnung anfügen…</translation>
    </message>
    <message>
        <source>Joins further readouts of the controller into this project, in time order</source>
        <translation>Fügt weitere Auslesungen der Steuerung zeitlich geordnet in dieses Projekt ein</translation>
    </message>
    <message>
        <source>Add Calculated Line…</source>
        <translation>Berechnete Reihe hinzufügen…</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The project holds %1 lines, the most it can. Remove a line first (its line settings: &quot;Remove Line&quot;).</source>
        <translation>Das Projekt hat %1 Reihen, mehr geht nicht. Entfernen Sie zuerst eine Reihe (in ihren Reiheneinstellungen: „Reihe entfernen“).</translation>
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
    <message>
        <source>Limits</source>
        <translation>Grenzwerte</translation>
    </message>
    <message>
        <source>Lower limit:</source>
        <translation>Untere Grenze:</translation>
    </message>
    <message>
        <source>Upper limit:</source>
        <translation>Obere Grenze:</translation>
    </message>
    <message>
        <source>Alarm delay:</source>
        <translation>Alarmverzögerung:</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>0: every excursion counts</source>
        <translation>0: jede Grenzverletzung zählt</translation>
    </message>
</context>
</TS>
