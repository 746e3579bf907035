<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>FormatByteSize</name>
    <message>
        <location filename="../src/session/FormatByteSize.cpp" line="+27"/>
        <source>%1 bytes</source>
        <extracomment>A traffic panel&apos;s count below 1 KB (&quot;Xmt=12 bytes&quot;); the panel is narrow.</extracomment>
        <translation>%1 Bytes</translation>
    </message>
</context>
<context>
    <name>MacAddress</name>
    <message>
        <location filename="../src/profiles/MacAddress.cpp" line="+16"/>
        <source>Incorrect MAC format</source>
        <translation>Ungültiges MAC-Format</translation>
    </message>
</context>
<context>
    <name>Screenshot</name>
    <message>
        <location filename="../src/canvas/Screenshot.cpp" line="+53"/>
        <source>Cannot write &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>Cannot make the folder &quot;%1&quot;</source>
        <translation>Der Ordner „%1“ kann nicht angelegt werden</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Save Screenshot</source>
        <translation>Bildschirmfoto speichern</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>JPEG (*.jpg);;Bitmap(*.bmp);;PNG (*.png);;All files (*)</source>
        <extracomment>The save dialog&apos;s file types; keep the patterns in parentheses as they are.</extracomment>
        <translation>JPEG (*.jpg);;Bitmap(*.bmp);;PNG (*.png);;Alle Dateien (*)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Nothing was saved to &quot;%1&quot;. Screenshots can be saved as .jpg, .jpeg, .bmp or .png files.</source>
        <translation>Nichts wurde in „%1“ gespeichert. Bildschirmfotos lassen sich als .jpg-, .jpeg-, .bmp- oder .png-Dateien speichern.</translation>
    </message>
</context>
<context>
    <name>nimbrel::AutoConnector</name>
    <message>
        <location filename="../src/autoconnect/AutoConnector.cpp" line="+16"/>
        <source>  Waiting for Toppy (%1&quot;)</source>
        <translation>  Warte auf Toppy (%1&quot;)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>  Waiting for Nimbrel (%1&quot;)</source>
        <translation>  Warte auf Nimbrel (%1&quot;)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>  Waiting for Corvix</source>
        <translation>  Warte auf Corvix</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  Waiting for Toppy</source>
        <translation>  Warte auf Toppy</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  Waiting for Nimbrel</source>
        <translation>  Warte auf Nimbrel</translation>
    </message>
    <message>
        <location line="+92"/>
        <source>No response from Corvix</source>
        <translation>Keine Antwort vom Corvix</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Failed to start Toppy</source>
        <translation>Toppy ließ sich nicht einschalten</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Toppy is on but Nimbrel does not respond</source>
        <translation>Toppy ist an, aber Nimbrel antwortet nicht</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Toppy is not reachable (powered off or Nimbrel is not responding)</source>
        <translation>Toppy ist nicht erreichbar (ausgeschaltet, oder Nimbrel antwortet nicht)</translation>
    </message>
</context>
<context>
    <name>nimbrel::DirectModePanel</name>
    <message>
        <location filename="../src/mainwindow/DirectModePanel.cpp" line="+63"/>
        <source>Direct mode on</source>
        <translation>Direktmodus an</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Direct mode off</source>
        <translation>Direktmodus aus</translation>
    </message>
</context>
<context>
    <name>nimbrel::HandsetButton</name>
    <message>
        <location filename="../src/handset/HandsetTable.h" line="+107"/>
        <source>Power</source>
        <translation>Ein/Aus</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mute</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>9</source>
        <translation>9</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Recall</source>
        <translation>Letzter Kanal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>TV/Radio</source>
        <translation>TV/Radio</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Volume +</source>
        <translation>Lautstärke +</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Volume -</source>
        <translation>Lautstärke -</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Channel +</source>
        <translation>Programm +</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Channel -</source>
        <translation>Programm -</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Up</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Down</source>
        <translation>Runter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Guide</source>
        <translation>Programmführer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Archive</source>
        <translation>Archiv</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Exit</source>
        <translation>Verlassen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Teletext</source>
        <translation>Videotext</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audio</source>
        <translation>Tonspur</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Subtitle</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Favourites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sleep</source>
        <translation>Ausschalttimer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Record</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Slow</source>
        <translation>Zeitlupe</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+10"/>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>Rewind</source>
        <translation>Rücklauf</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Jump</source>
        <translation>Springen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fast forward</source>
        <translation>Vorlauf</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Previous</source>
        <translation>Vorheriges</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bookmark</source>
        <translation>Lesezeichen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Next</source>
        <translation>Nächstes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>nimbrel::HandsetPanel</name>
    <message>
        <location filename="../src/handset/HandsetPanel.cpp" line="+209"/>
        <source>Not connected. Ctrl+click sends the key by infrared.</source>
        <translation>Nicht verbunden. Strg+Klick sendet die Taste per Infrarot.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not connected.</source>
        <translation>Nicht verbunden.</translation>
    </message>
</context>
<context>
    <name>nimbrel::RemoteImage</name>
    <message>
        <location filename="../src/handset/HandsetAccessible.cpp" line="+80"/>
        <source>Handset</source>
        <translation>Fernbedienung</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>The receiver&apos;s handset. Each button sends its key; Ctrl+click sends it by infrared.</source>
        <translation>Die Fernbedienung des Receivers. Jede Taste sendet ihren Code; Strg+Klick sendet ihn per Infrarot.</translation>
    </message>
</context>
<context>
    <name>nimbrel::ScreenCanvas</name>
    <message>
        <location filename="../src/canvas/ScreenCanvas.cpp" line="+69"/>
        <source>Picture of the receiver&apos;s screen</source>
        <translation>Bild des Receiver-Bildschirms</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The receiver&apos;s on-screen display, live. Keys typed here go to the receiver.</source>
        <translation>Die Bildschirmanzeige des Receivers, live. Hier getippte Tasten gehen an den Receiver.</translation>
    </message>
</context>
<context>
    <name>nimbrel::Session</name>
    <message>
        <location filename="../src/session/Session.cpp" line="+15"/>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Authentication failed</source>
        <translation>Anmeldung fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>nimbrel::TForm2</name>
    <message>
        <location filename="../src/autoconnect/NimbrelUnit2.cpp" line="+27"/>
        <source>Nimbrel - AutoConnector</source>
        <translation>Nimbrel - Automatische Verbindung</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Connection steps</source>
        <translation>Verbindungsschritte</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>Action</source>
        <translation>Aktion</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>%1: done</source>
        <extracomment>A row of the auto-connector&apos;s list with its check mark, for a screen reader.</extracomment>
        <translation>%1: erledigt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: failed</source>
        <extracomment>A row of the auto-connector&apos;s list with its red cross, for a screen reader.</extracomment>
        <translation>%1: fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>nimbrel::TrafficPanel</name>
    <message>
        <location filename="../src/mainwindow/TrafficPanel.cpp" line="+40"/>
        <source>%1: %2</source>
        <comment>a traffic panel for a screen reader: what it counts, the count (&quot;Sent: 1.5 KB&quot;)</comment>
        <translation>%1: %2</translation>
    </message>
</context>
</TS>
