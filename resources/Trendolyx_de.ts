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
</TS>
