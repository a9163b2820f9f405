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
    <name>TXChartClass</name>
    <message>
        <source>%1 sample lines could not be read and were skipped.</source>
        <translation>%1 Messzeilen konnten nicht gelesen werden und wurden übersprungen.</translation>
    </message>
</context>
</TS>
