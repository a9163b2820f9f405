<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>TrendolyxClass</name>
    <message>
        <source>Trendolyx - Noname [*]</source>
        <translation>Trendolyx - Unbenannt [*]</translation>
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
</context>
<context>
    <name>Trendolyx</name>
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
        <translation>Spitzenwerte zeigen</translation>
    </message>
    <message>
        <source>Draw the smallest and largest value of every group of samples instead of their average</source>
        <translation>Kleinsten und größten Wert jeder Gruppe von Messwerten statt ihres Mittelwerts zeichnen</translation>
    </message>
</context>
<context>
    <name>TXChartClass</name>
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
</TS>
