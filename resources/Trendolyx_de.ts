<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>TrendolyxClass</name>
    <message>
        <source>Trendolyx - Noname [*]</source>
        <translation>Trendolyx - Unbenannt [*]</translation>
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
        <source>Date/Time</source>
        <translation>Datum/Uhrzeit</translation>
    </message>
    <message>
        <source>Invalid Data</source>
        <translation>Ungültig</translation>
    </message>
    <message>
        <source>Trendolyx Error</source>
        <translation>Trendolyx Fehler</translation>
    </message>
    <message>
        <source>Please select at least 16 rows !</source>
        <translation>Bitte mindestens 16 Zeilen auswählen !</translation>
    </message>
</context>
<context>
    <name>SettingsDialogClass</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation>Farbe Einstellen</translation>
    </message>
    <message>
        <source>At least 1 set of data must be displayed !</source>
        <translation>Es muss mindestens 1 Datensatz angezeigt werden !</translation>
    </message>
    <message>
        <source>At least 1 axis must be displayed !</source>
        <translation>Es muss mindestens 1 Achse angezeigt werden !</translation>
    </message>
    <message>
        <source>It's not possible displaying more than 6 axis !</source>
        <translation>Es können maximal 6 Achsen angezeigt werden !</translation>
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
    <name>chooseDialog</name>
    <message>
        <source>Choose Data</source>
        <translation>Daten auswählen</translation>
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
        <source>End:</source>
        <translation>Ende:</translation>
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
        <source>Data Index:</source>
        <translation>Daten Index:</translation>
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
