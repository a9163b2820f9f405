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
        <source>A new version is available - Start update?</source>
        <translation>Es wurde eine neue Version gefunden - Update Starten?</translation>
    </message>
    <message>
        <source>Trendolyx Update</source>
        <translation>Trendolyx Update</translation>
    </message>
</context>
<context>
    <name>Trendolyx</name>
    <message>
        <source>Check for Updates</source>
        <translation>Suche nach Updates</translation>
    </message>
    <message>
        <source>Auto Version Check</source>
        <translation>Auto Versionsprüfung</translation>
    </message>
</context>
<context>
    <name>UpdateClass</name>
    <message>
        <source>Trendolyx Internet Update</source>
        <translation>Trendolyx Internet Update</translation>
    </message>
    <message>
        <source>Update progess:</source>
        <translation>Update Fortschritt:</translation>
    </message>
    <message>
        <source>Download + Install</source>
        <translation>Herunterladen + Installieren</translation>
    </message>
    <message>
        <source>Exit Updater</source>
        <translation>Updater Beenden</translation>
    </message>
</context>
<context>
    <name>TXUpdateClass</name>
    <message>
        <source>Existing Trendolyx Version: %1</source>
        <translation>Vorhandene Trendolyx Version: %1</translation>
    </message>
    <message>
        <source>Looking for new version ...</source>
        <translation>Suche nach neuer Version ...</translation>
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
        <source>No Update neccessary</source>
        <translation>Kein Update notwendig</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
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
        <source>Unable to save update! %1</source>
        <translation>Kann Update nicht Speichern! %1</translation>
    </message>
    <message>
        <source>Trendolyx Update</source>
        <translation>Trendolyx Update</translation>
    </message>
    <message>
        <source>The version file is invalid (%1 bytes)</source>
        <translation>Die Versionsdatei ist ungültig (%1 Bytes)</translation>
    </message>
    <message>
        <source>No folder for the update</source>
        <translation>Kein Ordner für das Update</translation>
    </message>
    <message>
        <source>Only https addresses are accepted for updates: %1</source>
        <translation>Für Updates sind nur https-Adressen zulässig: %1</translation>
    </message>
    <message>
        <source>No certificates could be read from %1</source>
        <translation>Aus %1 konnten keine Zertifikate gelesen werden</translation>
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
</context>
</TS>
