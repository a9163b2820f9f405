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
</TS>
