/*
 * Maps message ids to fixed German texts through one constant array, kept sorted by id and checked
 * at compile time. LoadStr is the single way in: it binary-searches the array and returns a copy
 * of the text, or an empty string when the id has none. The texts are byte strings with \x escapes
 * for non-ASCII characters, one byte each. Some hold printf-style %s or %d placeholders or a <PN>
 * marker, which LoadStr returns unfilled.
 */
#include "foundation/messagetable.h"

#include <algorithm>
#include <iterator>

namespace {

// A literal is split right after an \x escape whenever the next character is a hex digit, because
// a hex escape swallows every hex digit that follows it. Joining such halves changes the text or
// breaks the build. Entry is a plain constexpr-friendly pair so that SortedById can walk the table
// during compilation.
struct Entry {
  // Must be strictly ascending through the table and unique; the lookup compares on this field
  // alone.
  int id;
  // Points to a string literal with static storage, so the pointer stays valid for the whole run.
  // Every entry in the table has one, so LoadStr can build a std::string from it without a null
  // check.
  const char* text;
};

// Sorted by id.
constexpr Entry kMessages[] = {
    {1, "Fehler"},
    {2, "Best\xE4tigung"},
    {3, "Information"},
    {4, "Eingabe"},
    {10101, "Update-Programm konnte nicht gestartet werden.  Nochmal versuchen?"},
    {10102, "Der Update-Prozess wurde bereits gestartet und l\xE4uft im Hintergrund."},
    {10103, "Es wurde eine unbekannte Update-Instruktion gefunden: %s.  Bitte informieren Sie den Customer "
            "Support."},
    {10104, "Update-Programm konnte nicht geladen werden.  Nochmal versuchen?"},
    {10105, "Update-Programm konnte nicht gespeichert werden.  Bitte \xFC" "berpr\xFC" "fen Sie, ob genug "
            "Festplattenplatz zur Verf\xFCgung steht.  Nochmal versuchen?"},
    {10601, "Geben Sie bitte eine g\xFCltige E-Mail-Adresse ein."},
    {10602, "Geben Sie bitte ein Passwort ein."},
    {10604, "Zu Ihrer eigenen Sicherheit muss Ihr Passwort mindestens 4 Zeichen haben."},
    {10609, "Ihre Anmeldedaten sind ung\xFCltig."},
    {10610, "Sie haben ein ung\xFCltiges Geburtsdatum eingegeben.  Geben Sie bitte ein g\xFCltiges Geburtsdatum ein oder lassen Sie es komplett frei."},
    {10631, "Ihre Anmeldung im Pexa Quorvel ist nicht mehr g\xFCltig!  Bitte \xFC" "berpr\xFC" "fen Sie Ihren Pexa-Zugang und wenden Sie sich an den Pexa-Support."},
    {10632, "Der Authorisierungsserver ist vor\xFC" "bergehend nicht erreichbar, bitte versuchen Sie es in ein paar Minuten noch einmal. Wir bitten um Ihr Verst\xE4ndnis!"},
    {10701, "Der eingegebene Registrierungscode ist falsch.  \xDC" "berpr\xFC" "fen Sie bitte den eingegebenen Code."},
    {10901, "Beim Verbinden mit dem Server ist ein unbekannter Fehler aufgetreten.  Starten Sie den Quorvel "
            "erneut.\n\nFalls dieser Fehler erneut auftritt, benachrichtigen Sie bitte den Kundenservice."},
    {11001, "SMS konnte nicht gesendet werden.  Sie haben nicht gen\xFCgend Credits.  Wechseln Sie auf die Seite \"Credits\" um Ihr Konto aufzuladen."},
    {11009, "Sie habe nicht gen\xFCgend kostenlose SMS zur Verf\xFCgung, um diese SMS zu versenden."},
    {11011, "Es wurden unbekannte Empf\xE4nger eingetragen.\n\nFolgende Eintr\xE4ge konnten nicht gefunden "
            "werden bzw. die eingetragene Nummer ist nicht korrekt:\n\n%s"},
    {11012, "Es sind keine g\xFCltigen Empf\xE4nger mehr vorhanden.  Die SMS wird nicht versendet."},
    {11013, "Sie habe mehrmals den gleichen Empf\xE4nger eingetragen.  Die doppelt vorhandenen Empf\xE4nger "
            "werden entfernt."},
    {11014, "Sie m\xFCssen einen oder mehrere Empf\xE4nger eingeben.  Sie k\xF6nnen die Nummer der Empf\xE4nger oder einen "
            "Eintrag aus Ihrem Adressbuch eingeben."},
    {11016, "Das Sendedatum darf nicht in der Vergangenheit liegen!"},
    {11021, "Die Empf\xE4ngernummer konnte nicht gelesen werden."},
    {11022, "Dieses Land ist f\xFCr den SMS-Versand leider noch nicht freigeschaltet.\n\nWenn Sie sich an unseren Kundenservice wenden, k\xF6nnen wir dieses Land f\xFCr Sie freischalten.  Leider k\xF6nnen wir aber die komplette Netzabdeckung in diesem Land nicht garantieren."},
    {11023, "In dieses Land k\xF6nnen Sie leider keinen kostenlosen SMS verschicken."},
    {11024, "Die Vorwahl des Empf\xE4ngers ist falsch"},
    {11025, "Die Nummer des Empf\xE4ngers ist falsch"},
    {11026, "Der Nachrichttext wurde vom Server abgewiesen."},
    {11027, "konnte die SMS nicht empfangen."},
    {11041, "Sie haben Ihre Absendernummer noch nicht best\xE4tigt!  Wir k\xF6nnen die Angabe einer Absendernummer oder eines freien Textes erst dann gestatten, wenn Sie Ihre Handynummer best\xE4tigt haben."},
    {11042, "Diese Absendernummer ist nicht diejenige, die Sie best\xE4tigt haben!  Bitte lassen Sie diese Absendernummer zun\xE4" "chst best\xE4tigen, oder verwenden Sie wieder Ihre urspr\xFCngliche Absendernummer."},
    {11103, "Sie m\xFCssen einen Namen eingeben!"},
    {11402, "Sie haben einen ung\xFCltigen Monat eingegeben."},
    {11403, "Sie haben einen ung\xFCltigen Tag eingegeben."},
    {11404, "Dieses Geburtsdatum liegt nach dem heutigen Tag und ist damit ung\xFCltig."},
    {11507, "Das Zeichen ';' ist im Namen nicht zugelassen."},
    {11601, "Es sind keine Logos auf dem Server vorhanden."},
    {11602, "Es sind keine Klingelt\xF6ne auf dem Server vorhanden."},
    {11603, "Es sind keine Bildmitteilungen auf dem Server vorhanden."},
    {11610, "Das Logo kann nicht zu diesem Empf\xE4nger gesendet werden.  Entweder wird dieser Provider noch nicht unterst\xFCtzt oder die angegebene Nummer des Empf\xE4ngers ist falsch.  Stellen Sie sicher, dass zwischen der L\xE4nderkennung und der Vorwahl keine '0' steht!"},
    {11621, "Das angegebene Logo ist leider in unserer Datenbank nicht mehr verf\xFCgbar.  Bitte aktualisieren Sie die Logo-Liste."},
    {11622, "Der angegebene Klingelton ist leider in unserer Datenbank nicht mehr verf\xFCgbar.  Bitte aktualisieren Sie die Klingelton-Liste."},
    {20001, "Sind Sie sicher, dass Sie abbrechen wollen?"},
    {20401, "Sie haben einen falschen Registrierungscode eingegeben.  wollen Sie es erneut versuchen?"},
    {20601, "M\xF6glicherweise befinden sich in den eingegebenen Gruppen die selben Eintr\xE4ge.  Folgende "
            "Mitglieder sind mehrfach vorhanden:\n\n%s\n\nDiese SMS wird an jedes Mitglied nur einmal gesendet.  "
            "Fortfahren?"},
    {20602, "Zu folgenden Mitgliedern konnten keine Handynummern gefunden werden:\n\n%s\n\nAn diese Personen "
            "wird die SMS nicht versendet.  Fortfahren?"},
    {20802, "Die Handynummer konnte nicht erkannt werden. Sie k\xF6nnen sp\xE4ter keine SMS an diese Person senden. Wollen Sie diese Nummer trotzdem \xFC" "bernehmen?"},
    {20805, "Der eingegebene Name existiert bereits als Kontakt oder Gruppe.\nWollen Sie diesen Namen trotzdem verwenden?"},
    {20981, "Um diese Aktion auszuf\xFChren m\xFCssen Sie online gehen.  Sie haben ausgew\xE4hlt, dass Ihre Internetverbindung per Modem/ISDN (\"%s\") hergestellt wird und dass Sie bei Bedarf gefragt werden, ob Sie online gehen m\xF6" "chten.\n\nFortfahren und DF\xDC-Verbindung herstellen?"},
    {20982, "Um diese Aktion auszuf\xFChren m\xFCssen Sie online gehen.  Sie haben ausgew\xE4hlt, dass Sie Ihre Internetverbindung manuell herstellen m\xF6" "chten.\n\nDr\xFC" "cken Sie \"Ja\" sobald Ihre Internetverbindung hergestellt ist oder \"Nein\" wenn Sie abbrechen m\xF6" "chten."},
    {30221, "Der Registrierungscode wurde an Ihre E-Mail-Adresse \"%s\" gesendet."},
    {30401, "Die SMS wurde erfolgreich versendet."},
    {30402, "Das Logo wurde erfolgreich versendet."},
    {30403, "Der Klingelton wurde erfolgreich versendet."},
    {30404, "Die gelagerten SMS wurden erfolgreich versendet."},
    {30405, "Die Bildmitteilung wurde erfolgreich versendet."},
    {30413, "%s Credits"},
    {30841, "Es steht kein Update zur Verf\xFCgung.\nSie arbeiten bereits mit der neusten Version."},
    {32001, "Klicken Sie auf das <PN>-Symbol im Infobereich der Taskleiste, um <PN> zu \xF6" "ffnen.  Mit der rechten Maustaste erreichen Sie das Men\xFC mit allen wichtigen Funktionen."},
    {32002, "Unter \"Kommunikation\" versenden Sie SMS.  Geben Sie Empf\xE4nger und Text ein und klicken Sie auf \"Senden\".  Auf Wunsch wird die SMS erst sp\xE4ter gesendet."},
    {32003, "Ebenfalls unter \"Kommunikation\" schicken Sie Logos, Bildmitteilungen und Klingelt\xF6ne an Handys.  W\xE4hlen Sie einfach aus dem Katalog aus."},
    {32004, "Im Organizer finden Sie alle gesendeten und gelagerten Nachrichten, geordnet in Ordnern."},
    {32005, "Im Adressbuch verwalten Sie Kontakte und Verteiler.  Der Reminder erinnert Sie per SMS oder E-Mail an Termine und Geburtstage."},
    {32006, "Unter \"Credits\" sehen Sie Ihren Kontostand und laden Ihr Konto auf."},
    {32007, "Unter \"Mein Konto\" \xE4ndern Sie Ihre pers\xF6nlichen Daten, Ihre Anmeldedaten und Ihre Zahlungsarten."},
    {32008, "Unter \"Konfiguration\" legen Sie fest, wer <PN> benutzt.  Jeder Benutzer hat sein eigenes Konto."},
    {32009, "Hier stellen Sie ein, wie Ihr PC mit dem Internet verbunden ist: \xFC" "ber ein Netzwerk, per Modem oder von Hand."},
    {32010, "Gehen Sie \xFC" "ber einen Proxy ins Internet, tragen Sie ihn hier ein."},
    {32011, "Weitere Optionen: Start beim Anmelden, Hinweise, Newsticker und mehr."},
    {32012, "Zum Beenden klicken Sie mit der rechten Maustaste auf das <PN>-Symbol im Infobereich und w\xE4hlen \"Beenden\".  Das Schlie\xDF" "en des Fensters beendet <PN> nicht."},
    {32016, "Unter \"Credits\" sehen Sie Ihren Kontostand."},
    {32018, "Unter \"Einstellungen\" legen Sie fest, wer <PN> benutzt.  Jeder Benutzer hat sein eigenes Konto."},
    {32101, "<PN> \xF6" "ffnen"},
    {32102, "Kommunikation"},
    {32103, "Organisation"},
    {32104, "Konfiguration"},
    {32105, "Beenden"},
    {50001, "1.06.03"},
    {50301, "/KvServer/KvServer.dll/Kv"},
    {50304, "http://www.quorvel.invalid/quorvel/messages/service_interruption[de].txt"},
    {50305, "Es konnte leider keine Verbindung zu einem unserer Server aufgebaut werden.  Folgende Fehler traten auf:\n\n%s\n\nEs konnte jedoch eine Verbindung zu unserer Webseite aufgebaut und folgende Nachricht gelesen werden:\n\n%s\n\nWollen Sie es noch einmal versuchen?"},
    {50401, "Bereite Client/Server Kommunikation vor..."},
    {50402, "Fertig."},
    {50403, "Stelle DF\xDC-Verbindung her..."},
    {50404, "DF\xDC-Verbindung wird geschlossen..."},
    {50411, "Sende Registrierungsdaten..."},
    {50412, "\xDC" "berpr\xFC" "fe Registrierungsdaten..."},
    {50414, "Lade Zahlungsinformationen..."},
    {50415, "\xDC" "berpr\xFC" "fe Adresse..."},
    {50416, "Suche nach Updates..."},
    {50418, "Lade Update-Instruktionen..."},
    {50421, "Sende \xC4nderungen..."},
    {50422, "L\xF6sche Adresse(n)..."},
    {50423, "Speichere Adresse(n)..."},
    {50424, "\xC4ndere Adresse(n)..."},
    {50425, "L\xF6sche Zahlungsdaten..."},
    {50426, "Speichere Zahlungsdaten..."},
    {50427, "\xC4ndere Zahlungsdaten..."},
    {50431, "Sende Passwort-Anfrage zum Server..."},
    {50432, "\xDC" "berpr\xFC" "fe Registrierungscode..."},
    {50433, "Sende Daten..."},
    {50434, "Sende Registrierungscode-Anfrage..."},
    {50436, "Sende Kreditcode-Anfrage..."},
    {50437, "Fordere Best\xE4tigungscode an..."},
    {50438, "\xDC" "berpr\xFC" "fe Best\xE4tigungscode..."},
    {50441, "Sende SMS..."},
    {50442, "Speichere Adressbuch..."},
    {50443, "Lade Adressbuch..."},
    {50444, "Lade Kontostand..."},
    {50445, "Lade SMS-History..."},
    {50447, "Speichere SMS-History..."},
    {50451, "Lade Preisliste..."},
    {50452, "Lade Kontostand..."},
    {50453, "Lade Zahlungsmethoden..."},
    {50454, "Lade Kontoauszug..."},
    {50455, "Kaufe Credits..."},
    {50456, "Paybox-Zahlung wird autorisiert.  Bitte warten..."},
    {50457, "Fordere Willkommens-Credits an..."},
    {50458, "Lade 0190 Nummern..."},
    {50459, "Lade Mengenrabatt-Tabelle..."},
    {50461, "Speichere Reminder-Daten..."},
    {50462, "Lade Reminder-Daten..."},
    {50470, "Lade Kategorien..."},
    {50471, "Lade Content-Liste..."},
    {50472, "Lade Content-Daten..."},
    {50474, "Lade Bestenliste..."},
    {51403, "Minute"},
    {51404, "Minuten"},
    {51405, "Stunde"},
    {51406, "Stunden"},
    {51407, "Tag"},
    {51408, "Tage"},
    {51409, "Woche"},
    {51410, "Wochen"},
    {51502, "Empf\xE4nger f\xFCr \"%s\" ausw\xE4hlen:"},
    {51551, "\xDC" "bertrage Daten aus vorheriger Version..."},
    {51552, "Aktualisiere Adressbuch in neues Format..."},
    {51702, "%d von %d erledigt"},
    {51812, "anh\xF6ren"},
    {51813, "ausw\xE4hlen"},
    {52003, "Gelagerte SMS"},
    {52004, "Gesendete SMS"},
    {52151, "SMS versenden"},
    {52152, "Logo"},
    {52153, "Bildmitteilung"},
    {52154, "Bildschirmschoner"},
    {52155, "Klingelton"},
    {52156, "E-Mails checken"},
    {52161, "Organizer"},
    {52162, "Adressbuch"},
    {52163, "Reminder"},
    {52164, "Credits"},
    {52165, "Mein Konto"},
    {54001, "Einstellungen"},
    {54101, "Lade Update..."},
    {54102, "Starte Update..."},
    {54111, "%d von %d Byte kopiert"},
    {54112, "%d Sek."},
    {54113, "%d KB/Sek."},
};


// The lookup is a binary search: the table must stay sorted, each id once.
constexpr bool SortedById() {
  // Compares each entry with the one before it, starting at index 1. Using >= rejects a duplicate
  // as well as a wrong order: 10604 followed by 10609 passes, while 10609 followed by 10605 or by
  // another 10609 fails.
  for (std::size_t i = 1; i < std::size(kMessages); ++i)
    if (kMessages[i - 1].id >= kMessages[i].id) return false;
  return true;
}
// A misplaced or repeated id fails the build instead of surfacing at run time. At run time
// lower_bound would not report it; it would simply miss entries on the wrong side of the break.
static_assert(SortedById(), "message table out of order or with an id twice");

}  // namespace

// Returns by value, so callers own their copy. An unknown id yields an empty string rather than an
// error, and message boxes built from it show blank text.
std::string LoadStr(int id) {
  // lower_bound with a comparator taking (Entry, int) finds the first entry whose id is not less
  // than the key, in logarithmic steps. For example, LoadStr(10603) lands on the entry for 10604.
  auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), id,
                             [](const Entry& e, int key) { return e.id < key; });
  // The end check must come before dereferencing, for ids above the largest in the table. The id
  // comparison turns a near miss such as 10603 landing on 10604 into an empty result.
  if (it == std::end(kMessages) || it->id != id) return {};
  // The std::string is built from the pointer, copying bytes up to the literal's terminating zero.
  return it->text;
}
