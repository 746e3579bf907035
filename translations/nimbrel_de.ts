<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <location filename="../src/mainwindow/CommandLine.cpp" line="+17"/>
        <source>Nimbrel, the remote control for a video recorder on the home network.

Without options it opens its window. For scripts: --screenshot and --key
connect with the chosen profile, do their job without a window and exit:
0 done, 1 no connection profile, 2 a bad option or name,
3 the connection failed or no picture came (the reason on standard error),
4 the picture could not be written.
The log goes to standard output; with --list-profiles, --version and --help
standard output holds their data alone and the log goes to standard error.</source>
        <translation>Nimbrel, die Fernbedienung für einen Videorekorder im Heimnetz.

Ohne Optionen öffnet es sein Fenster. Für Skripte: --screenshot und --key
verbinden mit dem gewählten Profil, tun ihre Arbeit ohne Fenster und enden:
0 erledigt, 1 kein Verbindungsprofil, 2 falsche Option oder falscher Name,
3 keine Verbindung oder kein Bild (der Grund auf der Standardfehlerausgabe),
4 das Bild konnte nicht geschrieben werden.
Das Protokoll geht auf die Standardausgabe; bei --list-profiles, --version
und --help steht dort nur deren Ausgabe, das Protokoll auf Standardfehler.</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Show the version and exit.</source>
        <translation>Die Version zeigen und beenden.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Use the connection profile called &lt;name&gt; (any case).</source>
        <translation>Das Verbindungsprofil namens &lt;name&gt; verwenden (Groß-/Kleinschreibung egal).</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Print the connection profiles&apos; names, one a line, and exit.</source>
        <translation>Die Namen der Verbindungsprofile ausgeben, einen je Zeile, und beenden.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Connect with the current profile at start.</source>
        <translation>Beim Start mit dem aktuellen Profil verbinden.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Connect, wait for the receiver&apos;s picture and until it has been quiet for 500 ms, save it to &lt;file&gt; (.jpg, .jpeg, .bmp or .png) and exit.</source>
        <translation>Verbinden, auf das Bild des Receivers warten, bis es 500 ms lang ruhig war, es in &lt;file&gt; speichern (.jpg, .jpeg, .bmp oder .png) und beenden.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>With --screenshot: the longest wait, from the connection, for the receiver&apos;s picture (none: exit 3, no file) and for it to become quiet (it is taken then as it is) (default 10000).</source>
        <translation>Mit --screenshot: die längste Wartezeit ab der Verbindung auf das Bild des Receivers (keines: Ende mit 3, keine Datei) und darauf, dass es ruhig wird (dann wird es genommen, wie es ist) (Vorgabe 10000).</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Connect and send the handset keys named (any case, e.g. --key menu ok 2), press and release 300 ms apart, then exit, or take the screenshot after them.</source>
        <translation>Verbinden und die genannten Fernbedienungstasten senden (Groß-/Kleinschreibung egal, z. B. --key menu ok 2), Drücken und Loslassen 300 ms auseinander, dann beenden oder danach das Bildschirmfoto aufnehmen.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>With --screenshot or --key: the longest the whole run may take, switching the receiver on and connecting included; then exit 3.</source>
        <translation>Mit --screenshot oder --key: die längste Dauer des ganzen Laufs, Einschalten des Receivers und Verbinden eingeschlossen; danach Ende mit 3.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>How much to log: full (the default, every line), summary (one line a second counts the picture&apos;s blocks and keep-alives) or off.</source>
        <translation>Wie viel protokolliert wird: full (Vorgabe, jede Zeile), summary (eine Zeile je Sekunde zählt die Blöcke des Bildes und die Keep-alives) oder off.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Save a picture of the window to &lt;file&gt; once connected, then quit.</source>
        <translation>Nach dem Verbinden ein Bild des Fensters in &lt;file&gt; speichern, dann beenden.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Milliseconds between connection and --grab&apos;s picture (default 3000).</source>
        <translation>Millisekunden zwischen Verbindung und dem Bild von --grab (Vorgabe 3000).</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>More key names for --key.</source>
        <translation>Weitere Tastennamen für --key.</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <location filename="../src/platform/HexText.h" line="+25"/>
        <source>&quot;$%1&quot; is an invalid integer</source>
        <translation>„$%1“ ist keine gültige Zahl</translation>
    </message>
    <message>
        <location filename="../src/profiles/ProfileStore.cpp" line="+165"/>
        <source>%1: [%2] %3 holds a line break, which the file cannot hold</source>
        <translation>%1: [%2] %3 enthält einen Zeilenumbruch, den die Datei nicht aufnehmen kann</translation>
    </message>
    <message>
        <location line="+77"/>
        <source>Cannot read the file &quot;%1&quot;</source>
        <translation>Die Datei „%1“ kann nicht gelesen werden</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Cannot write the file &quot;%1&quot;</source>
        <translation>Die Datei „%1“ kann nicht geschrieben werden</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>Cannot write the file &quot;%1&quot;: another copy of the program is saving it</source>
        <translation>Die Datei „%1“ kann nicht geschrieben werden: eine andere Instanz des Programms speichert sie gerade</translation>
    </message>
    <message>
        <location line="+131"/>
        <source>Cannot keep &quot;%1&quot;: the file &quot;%2&quot; holds %3 profiles already</source>
        <translation>„%1“ kann nicht behalten werden: Die Datei „%2“ enthält bereits %3 Profile</translation>
    </message>
    <message>
        <location line="+385"/>
        <source>Cannot delete the file &quot;%1&quot;</source>
        <translation>Die Datei „%1“ kann nicht gelöscht werden</translation>
    </message>
    <message>
        <location filename="../src/profiles/SettingsStore.cpp" line="+29"/>
        <source>Invalid registry data type: &quot;%1&quot;</source>
        <translation>Ungültiger Datentyp in den Einstellungen: „%1“</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Cannot read the settings file &quot;%1&quot;</source>
        <translation>Die Einstellungsdatei „%1“ kann nicht gelesen werden</translation>
    </message>
    <message>
        <location line="+76"/>
        <source>Cannot write the settings file &quot;%1&quot;</source>
        <translation>Die Einstellungsdatei „%1“ kann nicht geschrieben werden</translation>
    </message>
    <message>
        <location filename="../src/socket/WSocket.cpp" line="+135"/>
        <source>&quot;%1&quot; is an invalid integer</source>
        <translation>„%1“ ist keine gültige Zahl</translation>
    </message>
</context>
<context>
    <name>FieldCheck</name>
    <message>
        <location filename="../src/profiles/FieldCheck.cpp" line="+71"/>
        <source>%1: give the profile a name.</source>
        <translation>%1: Geben Sie dem Profil einen Namen.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: type an IPv4 address or a host name.</source>
        <translation>%1: Geben Sie eine IPv4-Adresse oder einen Rechnernamen ein.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: &quot;%2&quot; is not an IPv4 address (like 192.168.1.20) or a host name.</source>
        <translation>%1: „%2“ ist keine IPv4-Adresse (wie 192.168.1.20) und kein Rechnername.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: a port is a number from 1 to 65535.</source>
        <translation>%1: Ein Port ist eine Zahl von 1 bis 65535.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: type a whole number (0 or more).</source>
        <translation>%1: Geben Sie eine ganze Zahl ein (0 oder mehr).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: incorrect MAC format; use the form 00:11:22:AA:BB:CC.</source>
        <translation>%1: Ungültiges MAC-Format; verwenden Sie die Form 00:11:22:AA:BB:CC.</translation>
    </message>
</context>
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
    <name>HelpDialogs</name>
    <message>
        <location filename="../src/mainwindow/HelpDialogs.cpp" line="+55"/>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Does</source>
        <translation>Wirkung</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Keypad %1</source>
        <translation>Ziffernblock %1</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Shift+%1</source>
        <translation>Umschalt+%1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>About Nimbrel</source>
        <translation>Über Nimbrel</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Nimbrel %1</source>
        <translation>Nimbrel %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The remote control for a video recorder on the home network.</source>
        <translation>Die Fernbedienung für einen Videorekorder im Heimnetz.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Copyright Kestrow. All rights reserved.</source>
        <translation>Copyright Kestrow. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Program folder:</source>
        <translation>Programmordner:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>standard output (start Nimbrel from a terminal to see it)</source>
        <translation>Standardausgabe (Nimbrel aus einem Terminal starten, um es zu sehen)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Log:</source>
        <translation>Protokoll:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Open program folder</source>
        <translation>Programmordner ö&amp;ffnen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Open program folder</source>
        <translation>Programmordner öffnen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>No program could open the folder. It is: %1</source>
        <translation>Kein Programm konnte den Ordner öffnen. Er liegt hier: %1</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Keyboard shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>On the picture (click it first), keys press the receiver&apos;s buttons, as the key map Nimbrel.ini says:</source>
        <translation>Auf dem Bild (zuerst anklicken) drücken Tasten die Knöpfe des Receivers, wie es die Tastenbelegung Nimbrel.ini sagt:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Key map</source>
        <translation>Tastenbelegung</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The window&apos;s own shortcuts:</source>
        <translation>Die Tastenkürzel des Fensters:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Window shortcuts</source>
        <translation>Tastenkürzel des Fensters</translation>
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
    <name>PowerOffQuestion</name>
    <message>
        <location filename="../src/mainwindow/PowerOffQuestion.cpp" line="+12"/>
        <source>A recording is running. Once the recording dialog is shown,
the Toppy can no longer be remote controlled. Send the switch-off command anyway?</source>
        <extracomment>The receiver asks before it is switched off during a recording.</extracomment>
        <translation>Es läuft gerade eine Aufnahme. Sobald der Aufnahme-Dialog angezeigt wird,<byte value="xd"/>
kann der Topf nicht mehr ferngesteuert werden. Trotzdem Abschaltbefehl senden?</translation>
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
        <location line="+44"/>
        <source>Cannot make the folder &quot;%1&quot;</source>
        <translation>Der Ordner „%1“ kann nicht angelegt werden</translation>
    </message>
    <message>
        <location line="+22"/>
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
        <location line="+4"/>
        <source>connection refused</source>
        <extracomment>What the last probe of the receiver&apos;s service found.</extracomment>
        <translation>Verbindung abgelehnt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>no answer</source>
        <extracomment>What the last probe of the receiver&apos;s service found.</extracomment>
        <translation>keine Antwort</translation>
    </message>
    <message>
        <location line="+93"/>
        <source>No response from Corvix</source>
        <translation>Keine Antwort vom Corvix</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Toppy is off and is not switched on</source>
        <translation>Toppy ist aus und wird nicht eingeschaltet</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Failed to start Toppy</source>
        <translation>Toppy ließ sich nicht einschalten</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>Toppy is on but Nimbrel does not respond</source>
        <translation>Toppy ist an, aber Nimbrel antwortet nicht</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Toppy is not reachable (powered off or Nimbrel is not responding)</source>
        <translation>Toppy ist nicht erreichbar (ausgeschaltet oder Nimbrel antwortet nicht)</translation>
    </message>
</context>
<context>
    <name>nimbrel::ConnectionController</name>
    <message>
        <location filename="../src/connection/ConnectionController.cpp" line="+104"/>
        <source>Trying to connect to &apos;%1&apos;</source>
        <translation>Verbindung zu „%1“ wird aufgebaut</translation>
    </message>
    <message>
        <location line="+122"/>
        <source>Reconnecting when the profiles window closes</source>
        <translation>Erneuter Versuch nach dem Schließen der Profile</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>Reconnecting: waiting for Toppy...</source>
        <translation>Erneuter Versuch: warte auf Toppy...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reconnecting: waiting for Nimbrel...</source>
        <translation>Erneuter Versuch: warte auf Nimbrel...</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Reconnecting: connecting to &apos;%1&apos;...</source>
        <translation>Erneuter Versuch: Verbindung zu „%1“ wird aufgebaut...</translation>
    </message>
    <message>
        <location line="+113"/>
        <source>Toppy is off: checking again in %1 s</source>
        <translation>Toppy ist aus: neue Prüfung in %1 s</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reconnecting in %1 s</source>
        <translation>Erneuter Versuch in %1 s</translation>
    </message>
</context>
<context>
    <name>nimbrel::DirectModePanel</name>
    <message>
        <location filename="../src/mainwindow/DirectModePanel.cpp" line="+30"/>
        <source>Direct</source>
        <translation>Direkt</translation>
    </message>
    <message>
        <location line="+33"/>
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
        <location filename="../src/handset/HandsetPanel.cpp" line="+134"/>
        <source>This profile has no infrared transmitter.</source>
        <translation>Dieses Profil hat keinen Infrarotsender.</translation>
    </message>
    <message>
        <location line="+87"/>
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
    <name>nimbrel::ProfileList</name>
    <message>
        <location filename="../src/profiles/ProfileList.cpp" line="+81"/>
        <source>&quot;%1&quot; was deleted by another copy of Nimbrel; the changes were not saved</source>
        <translation>„%1“ wurde von einer anderen Nimbrel-Instanz gelöscht; die Änderungen wurden nicht gespeichert</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>&quot;%1&quot; was deleted by another copy of Nimbrel already</source>
        <translation>„%1“ wurde bereits von einer anderen Nimbrel-Instanz gelöscht</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>The selected profile was deleted by another copy of Nimbrel; &quot;%1&quot; is selected now</source>
        <translation>Das ausgewählte Profil wurde von einer anderen Nimbrel-Instanz gelöscht; jetzt ist „%1“ ausgewählt</translation>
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
        <location line="+155"/>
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
    <name>nimbrel::TForm1</name>
    <message>
        <location filename="../src/mainwindow/NimbrelUnit1.cpp" line="+166"/>
        <source>&amp;Profile</source>
        <translation>&amp;Profil</translation>
    </message>
    <message>
        <location line="+11"/>
        <location line="+175"/>
        <location line="+83"/>
        <location line="+16"/>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <location line="-268"/>
        <source>Hide OSD on Toppy</source>
        <translation>OSD auf dem Toppy ausblenden</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Direct mode of the receiver: light green while it is on. Click to switch the indicator.</source>
        <translation>Direktmodus des Receivers: hellgrün, solange er an ist. Klicken schaltet die Anzeige um.</translation>
    </message>
    <message>
        <location line="+35"/>
        <location line="+206"/>
        <location line="+16"/>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <location line="-201"/>
        <source>Connects to the receiver of the chosen profile, or ends the connection</source>
        <translation>Verbindet mit dem Receiver des gewählten Profils oder beendet die Verbindung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Handset layout</source>
        <translation>Fernbedienungsmodell</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scroll the handset</source>
        <translation>Fernbedienung verschieben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Receiver&apos;s screen</source>
        <translation>Bildschirm des Receivers</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>While it has the keyboard focus, keys go to the receiver through the key map</source>
        <translation>Solange es den Tastaturfokus hat, gehen Tasten über die Tastenbelegung an den Receiver</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Received</source>
        <translation>Empfangen</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Save Screenshot...</source>
        <translation>Bildschirmfoto &amp;speichern...</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>&amp;Background color...</source>
        <translation>&amp;Hintergrundfarbe...</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Connection &amp;profiles...</source>
        <translation>&amp;Verbindungsprofile...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Minimize To Tray</source>
        <translation>In den &amp;Infobereich minimieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Re&amp;connect Automatically</source>
        <translation>&amp;Automatisch neu verbinden</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+54"/>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location line="-48"/>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Paste numbers</source>
        <translation>Zahlen &amp;einfügen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;TMS</source>
        <translation>&amp;TMS</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Capture frame</source>
        <translation>Bild &amp;aufnehmen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>C&amp;lear frame</source>
        <translation>Bild &amp;löschen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Reboot</source>
        <translation>&amp;Neu starten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Keyboard shortcuts</source>
        <translation>&amp;Tastenkürzel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;About Nimbrel</source>
        <translation>Ü&amp;ber Nimbrel</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+23"/>
        <source>Hide Nimbrel</source>
        <translation>Nimbrel verbergen</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>Quick screenshot</source>
        <translation>Schnelles Bildschirmfoto</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Show Nimbrel</source>
        <translation>Nimbrel zeigen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>disconnected</source>
        <translation>getrennt</translation>
    </message>
    <message>
        <location line="+269"/>
        <source>Not connected: another copy of Nimbrel changed or deleted &quot;%1&quot;. Check the selected profile and press Connect again.</source>
        <translation>Nicht verbunden: Eine andere Nimbrel-Instanz hat „%1“ geändert oder gelöscht. Bitte das ausgewählte Profil prüfen und erneut auf Verbinden klicken.</translation>
    </message>
    <message>
        <location line="-270"/>
        <source>connected</source>
        <translation>verbunden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>connecting</source>
        <translation>verbindet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nimbrel - %1</source>
        <translation>Nimbrel - %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nimbrel - %1 - %2</source>
        <translation>Nimbrel - %1 - %2</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>%1 - Nimbrel</source>
        <translation>%1 - Nimbrel</translation>
    </message>
    <message>
        <location line="-47"/>
        <source>Double click on the picture</source>
        <translation>Doppelklick auf das Bild</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Full screen on and off</source>
        <translation>Vollbild an und aus</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Right click on the picture</source>
        <translation>Rechtsklick auf das Bild</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>The picture&apos;s menu</source>
        <translation>Das Menü des Bildes</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>Stop reconnecting</source>
        <translation>Neu verbinden beenden</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>At least one connection profile is necessary.<byte value="xd"/>
Please restart Nimbrel and define a profile.</source>
        <translation>Mindestens ein Verbindungsprofil ist nötig.<byte value="xd"/>
Bitte Nimbrel neu starten und ein Profil anlegen.</translation>
    </message>
</context>
<context>
    <name>nimbrel::TForm2</name>
    <message>
        <location filename="../src/autoconnect/NimbrelUnit2.cpp" line="+26"/>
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
    <name>nimbrel::TForm3</name>
    <message>
        <location filename="../src/profiles/NimbrelUnit3.cpp" line="+116"/>
        <source>Nimbrel - Connection Profiles</source>
        <translation>Nimbrel - Verbindungsprofile</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>&amp;Profiles</source>
        <translation>&amp;Profile</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Export to INI</source>
        <translation>In INI &amp;exportieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Import from INI</source>
        <translation>Aus INI &amp;importieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Delete INI</source>
        <translation>INI &amp;löschen</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Profile &amp;name</source>
        <translation>Profil&amp;name</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;Corvix in use</source>
        <translation>&amp;Corvix aktiv</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;IP</source>
        <translation>&amp;IP</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>P&amp;ort</source>
        <translation>P&amp;ort</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Response ti&amp;meout</source>
        <translation>Antwort&amp;zeit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>R&amp;etries</source>
        <translation>V&amp;ersuche</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Remote Mode</source>
        <translation>&amp;Fernbedienungsmodus</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Po&amp;wer-on Mode</source>
        <translation>Ein&amp;schaltmodus</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Toppy Pin&amp;g IP</source>
        <translation>Toppy-Pin&amp;g-IP</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Toppy Ping M&amp;AC</source>
        <translation>Toppy-Ping-M&amp;AC</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Topp&amp;y IP</source>
        <translation>Topp&amp;y-IP</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Por&amp;t</source>
        <translation>Por&amp;t</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;VFD Port</source>
        <translation>&amp;VFD-Port</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Boot timeout</source>
        <translation>&amp;Bootzeitlimit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Retrie&amp;s</source>
        <translation>Versuc&amp;he</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nimbrel passwor&amp;d</source>
        <translation>Nimbrel-Pass&amp;wort</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Nimbrel timeo&amp;ut</source>
        <translation>Nimbrel-Zeit&amp;limit</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Save changes</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Connection profiles</source>
        <translation>Verbindungsprofile</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Corvix transmitter</source>
        <translation>Corvix-Sender</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Toppy</source>
        <translation>Toppy</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Corvix in use</source>
        <translation>Corvix aktiv</translation>
    </message>
    <message>
        <location line="+311"/>
        <source>A profile cannot hold a line break. Please remove it from this field.</source>
        <translation>Ein Profil kann keinen Zeilenumbruch enthalten. Bitte entfernen Sie ihn aus diesem Feld.</translation>
    </message>
    <message>
        <location line="+76"/>
        <source>Save changes to &apos;%1&apos;?</source>
        <translation>Änderungen an „%1“ speichern?</translation>
    </message>
    <message>
        <location line="+48"/>
        <location line="+17"/>
        <source>Incorrect MAC format. Use the form 00:11:22:AA:BB:CC.</source>
        <translation>Ungültiges MAC-Format. Verwenden Sie die Form 00:11:22:AA:BB:CC.</translation>
    </message>
    <message>
        <location line="-639"/>
        <source>Corvix IP</source>
        <translation>Corvix-IP</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Corvix port</source>
        <translation>Corvix-Port</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Corvix response timeout</source>
        <translation>Corvix-Antwortzeit</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Corvix retries</source>
        <translation>Corvix-Versuche</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>Profile name</source>
        <translation>Profilname</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Toppy Ping IP</source>
        <translation>Toppy-Ping-IP</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Toppy Ping MAC</source>
        <translation>Toppy-Ping-MAC</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Toppy IP</source>
        <translation>Toppy-IP</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Toppy port</source>
        <translation>Toppy-Port</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>VFD Port</source>
        <translation>VFD-Port</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Boot timeout</source>
        <translation>Bootzeitlimit</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Boot retries</source>
        <translation>Boot-Versuche</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Nimbrel timeout</source>
        <translation>Nimbrel-Zeitlimit</translation>
    </message>
    <message>
        <location line="+272"/>
        <source>No receiver at hand? Run &quot;%1&quot; in a terminal, then use Toppy IP 127.0.0.1, Port 1413 and an empty password.</source>
        <translation>Kein Receiver zur Hand? Starten Sie „%1“ in einem Terminal und verwenden Sie dann Toppy-IP 127.0.0.1, Port 1413 und ein leeres Passwort.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Welcome to Nimbrel. To reach your receiver, fill in its address (Toppy IP), the port of its Nimbrel service (usually 1413) and the service&apos;s password, then press &quot;Save changes&quot; and OK. The Corvix fields are only needed when a Corvix infrared transmitter switches the receiver on.</source>
        <translation>Willkommen bei Nimbrel. Um Ihren Receiver zu erreichen, tragen Sie seine Adresse (Toppy-IP), den Port seines Nimbrel-Dienstes (meist 1413) und das Passwort des Dienstes ein und drücken Sie dann „Speichern“ und OK. Die Corvix-Felder sind nur nötig, wenn ein Corvix-Infrarotsender den Receiver einschaltet.</translation>
    </message>
    <message>
        <location line="+156"/>
        <source>At least one profile is necessary</source>
        <translation>Mindestens ein Profil ist nötig</translation>
    </message>
    <message>
        <location filename="../src/profiles/ModeLabels.h" line="+12"/>
        <source>Same as normal mode</source>
        <translation>Wie normaler Modus</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mode 1 (TF5000 MP)</source>
        <translation>Modus 1 (TF5000 MP)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mode 2</source>
        <translation>Modus 2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mode 3</source>
        <translation>Modus 3</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mode 4 (TF5000)</source>
        <translation>Modus 4 (TF5000)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mode 5 (TMS)</source>
        <translation>Modus 5 (TMS)</translation>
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
<context>
    <name>nimbrel::ViewController</name>
    <message>
        <location filename="../src/mainwindow/ViewController.cpp" line="+91"/>
        <source>Notice</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Press F11 to leave full screen. Right-click the picture for the menu.</source>
        <translation>F11 verlässt das Vollbild. Rechtsklick auf das Bild öffnet das Menü.</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>How to leave full screen</source>
        <translation>So verlassen Sie das Vollbild</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Zoom 100 %</source>
        <translation>&amp;Zoom 100 %</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Zoom &amp;150 %</source>
        <translation>Zoom &amp;150 %</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Zoom &amp;200 %</source>
        <translation>Zoom &amp;200 %</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Fit to window</source>
        <translation>An &amp;Fenster anpassen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Zoom &amp;in</source>
        <translation>&amp;Vergrößern</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Zoom &amp;out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&amp;Aspect</source>
        <translation>&amp;Seitenverhältnis</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&amp;Pixels 1:1</source>
        <translation>&amp;Pixel 1:1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;4:3</source>
        <translation>&amp;4:3</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>1&amp;6:9</source>
        <translation>1&amp;6:9</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>F&amp;ull screen</source>
        <translation>V&amp;ollbild</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Show &amp;handset</source>
        <translation>Fernbedienung ze&amp;igen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>S&amp;mooth scaling</source>
        <translation>&amp;Weich skalieren</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&amp;Copy picture</source>
        <translation>Bild &amp;kopieren</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&amp;Quick screenshot</source>
        <translation>S&amp;chnelles Bildschirmfoto</translation>
    </message>
    <message>
        <location line="+196"/>
        <source>Larger than the screen</source>
        <translation>Größer als der Bildschirm</translation>
    </message>
    <message>
        <location line="+269"/>
        <source>Picture copied</source>
        <translation>Bild kopiert</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Quick screenshot saved to %1</source>
        <translation>Schnelles Bildschirmfoto gespeichert unter %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Screenshot saved to %1</source>
        <translation>Bildschirmfoto gespeichert unter %1</translation>
    </message>
</context>
</TS>
