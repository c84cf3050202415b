// The desktop's contact and calendar files behind the Outlook model: a folder tree and an export
// file as folders and items, what cannot be read, and calendar events in local time with their
// reminders.
#include "platform/outlookfilestore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/dateformat.h"
#include "platform/debugoutput.h"
#include "platform/icalendaritems.h"
#include "tests/support/permissionchecks.h"
#include "tests/support/scopedtimezone.h"
#include "tests/support/tempdir.h"

namespace {

// Builds a minimal vCard 3.0 text with CRLF line ends, whose N field holds the last and the first
// name.
const std::string Card(const std::string& last, const std::string& first) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + last + ";" + first + ";;;\r\nEND:VCARD\r\n";
}

// Opens the file-backed automation on the two sources and returns the default folder of the given
// kind. It returns null when no application is returned for "Outlook.Application".
std::shared_ptr<TOutlookFolder> DefaultFolder(const std::string& contacts, const std::string& calendar, int kind) {
  TOutlookFileAutomation automation(contacts, calendar);
  std::shared_ptr<TOutlookApplication> app = automation.GetActiveObject("Outlook.Application");
  if (!app) return nullptr;
  return app->GetNamespace("MAPI")->GetDefaultFolder(kind);
}

// Every folder below (and with) this one as "path: last names of its items".
void Walk(TOutlookFolder& folder, const std::string& parent, std::vector<std::string>& out) {
  // Items and subfolders are numbered from 1 up to their count. Each item adds its contact's last
  // name, "<unlesbar>" when it could not be read, or else its message class in angle brackets.
  std::string line = parent + folder.Name() + ":";
  for (int i = 1; i <= folder.ItemCount(); ++i) {
    const TOutlookItem item = folder.Item(i);
    line += " " + (item.Contact ? item.Contact->LastName : item.Unreadable ? "<unlesbar>" : "<" + item.MessageClass + ">");
  }
  out.push_back(line);
  // A subfolder's line starts with the parent path, a backslash and its own name, e.g.
  // "Kontakte\Freunde:".
  for (int i = 1; i <= folder.FolderCount(); ++i) Walk(*folder.Folder(i), parent + folder.Name() + "\\", out);
}

class OutlookFileStoreTest : public ::testing::Test {
protected:
  std::vector<std::string> WalkSource(const std::string& source) {
    std::vector<std::string> out;
    // DefaultFolder's result is dereferenced, so the source must exist and hold contacts.
    Walk(*DefaultFolder(source, "", olFolderContacts), "", out);
    return out;
  }
  TTestDir dir;
};

TEST_F(OutlookFileStoreTest, TreeAndExportFileAsFolders) {
  // The expected walk shows the rules. Files and folders starting with a dot (including .git) are
  // left out, notiz.txt is not read, and the upper-case .VCF suffix counts. a.vcf yields two
  // items, one per card, and lists before b.vcf. Freunde lists before "Z Verein". The link back to
  // Kontakte adds nothing, so the walk does not loop.
  WriteTestFile(dir / "Kontakte/b.vcf", Card("Berger", "Bernd"));
  WriteTestFile(dir / "Kontakte/a.vcf", Card("Albers", "Anna") + Card("Zweite", "Karte"));
  WriteTestFile(dir / "Kontakte/.versteckt.vcf", Card("Versteckt", ""));
  WriteTestFile(dir / "Kontakte/notiz.txt", "keine Karte");
  WriteTestFile(dir / "Kontakte/Z Verein/c.VCF", Card("Conrad", "Carla"));
  WriteTestFile(dir / "Kontakte/Freunde/d.vcf", Card("Dorn", "Dora"));
  // A card without END and a file with no card each become an unreadable item and one debug trace
  // line naming the file.
  WriteTestFile(dir / "Kontakte/Freunde/kaputt.vcf", "BEGIN:VCARD\r\n");
  WriteTestFile(dir / "Kontakte/Freunde/keine.vcf", "keine Karte\r\n");
  WriteTestFile(dir / "Kontakte/.git/e.vcf", Card("Git", ""));
  std::filesystem::create_directory_symlink(dir / "Kontakte", dir / "Kontakte/Freunde/zurueck");

  std::vector<std::string> traces;
  // Debug lines are collected here; the sink is reset to null afterwards so later tests do not
  // write into this vector.
  SetDebugOutputSink([&](const std::string& line) { traces.push_back(line); });
  EXPECT_EQ(WalkSource(dir / "Kontakte/"), (std::vector<std::string>{
                                               "Kontakte: Albers Zweite Berger",
                                               "Kontakte\\Freunde: Dorn <unlesbar> <unlesbar>",
                                               "Kontakte\\Z Verein: Conrad",
                                           }));
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_NE(traces[0].find("kaputt.vcf"), std::string::npos);
  EXPECT_NE(traces[1].find("keine.vcf"), std::string::npos);
  SetDebugOutputSink(nullptr);

  // A single export file becomes one folder named after the file without ".vcf", holding its cards
  // in file order.
  WriteTestFile(dir / "export.vcf", Card("Albers", "Anna") + Card("Berger", "Bernd"));
  EXPECT_EQ(WalkSource(dir / "export.vcf"), std::vector<std::string>{"export: Albers Berger"});
}

TEST_F(OutlookFileStoreTest, WhatCannotBeReached) {
  // A source that is not there, none at all, or none of the kind asked for; nothing is started.
  TOutlookFileAutomation missing(dir / "fehlt", "");
  EXPECT_EQ(missing.GetActiveObject("Outlook.Application"), nullptr);
  EXPECT_EQ(missing.CreateOleObject("Outlook.Application"), nullptr);
  // With neither source given there is no application either.
  EXPECT_EQ(TOutlookFileAutomation("", "").GetActiveObject("Outlook.Application"), nullptr);
  WriteTestFile(dir / "k.vcf", Card("A", "a"));
  TOutlookFileAutomation contactsOnly(dir / "k.vcf", "");
  // Only the "Outlook.Application" program id is answered.
  EXPECT_EQ(contactsOnly.GetActiveObject("Word.Application"), nullptr);
  auto app = contactsOnly.GetActiveObject("Outlook.Application");
  ASSERT_NE(app, nullptr);
  // Only the "MAPI" namespace is offered.
  EXPECT_EQ(app->GetNamespace("OTHER"), nullptr);
  // Asking for the calendar when only contacts were given throws EOutlookError rather than
  // returning null.
  EXPECT_THROW(app->GetNamespace("MAPI")->GetDefaultFolder(olFolderCalendar), EOutlookError);

  // A file that cannot be opened after the connection is an error naming it.
  std::filesystem::create_directories(dir / "Kontakte");
  // A dangling link, so connecting and getting the folder succeed. The error shows up only when
  // ItemCount lists the files.
  std::filesystem::create_symlink(dir / "nirgends.vcf", dir / "Kontakte/weg.vcf");
  auto folder = DefaultFolder(dir / "Kontakte", "", olFolderContacts);
  ASSERT_NE(folder, nullptr);
  try {
    folder->ItemCount();
    ADD_FAILURE() << "no error";
  } catch (const EOutlookError& e) {
    EXPECT_NE(e.Message.find("weg.vcf"), std::string::npos);
  }
}

TEST_F(OutlookFileStoreTest, AFolderThatCannotBeListed) {
  std::filesystem::create_directories(dir / "Zu/Gesperrt");
  // The subfolder gets no permissions, and the owner's access is given back at the end so the
  // temporary folder can be removed.
  std::filesystem::permissions(dir / "Zu/Gesperrt", std::filesystem::perms::none);
  {
    TPermissionChecks checks;
    if (!checks.Active()) GTEST_SKIP() << "root reads every folder here";
    auto locked = DefaultFolder(dir / "Zu", "", olFolderContacts);
    // The locked folder is still counted in its parent; only listing its own items throws.
    ASSERT_EQ(locked->FolderCount(), 1);
    EXPECT_THROW(locked->Folder(1)->ItemCount(), EOutlookError);
  }
  std::filesystem::permissions(dir / "Zu/Gesperrt", std::filesystem::perms::owner_all);
}

// ---- Calendar files ----------------------------------------------------------------------------

class ICalendarItemsTest : public ::testing::Test {
protected:
  // The event lines in a calendar, as "class|start|minutes|subject" per item.
  static std::vector<std::string> Items(const std::string& body, const std::string& before = {}) {
    // Wraps the body in a VCALENDAR with VERSION and PRODID. `before` goes ahead of the events, as
    // for a VTIMEZONE. The start, reminder and subject are added only for items carrying an
    // appointment; a missing reminder shows as "-".
    std::vector<std::string> out;
    for (const TOutlookItem& item : AppointmentItemsFromICalendar(
             "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//DE\r\n" + before + body + "END:VCALENDAR\r\n")) {
      std::string line = item.MessageClass + (item.Unreadable ? "|unlesbar" : "");
      if (item.Appointment) {
        const auto& a = *item.Appointment;
        line += "|" + DateTimeToStr(a.Start) + "|" +
                (a.ReminderMinutesBeforeStart ? std::to_string(*a.ReminderMinutesBeforeStart) : "-") + "|" + a.Subject;
      }
      out.push_back(line);
    }
    return out;
  }
  // Every event made here shares the UID "x". That is what ties a changed occurrence to its event
  // in the recurrence case.
  static std::string Event(const std::string& lines) { return "BEGIN:VEVENT\r\nUID:x\r\n" + lines + "END:VEVENT\r\n"; }
  static std::string Alarm(const std::string& trigger) {
    return "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\n" + trigger + "\r\nEND:VALARM\r\n";
  }

  // Pins local time to Berlin, which is UTC+2 in May 2030, so 12:00Z shows as 14:00.
  TScopedTimeZone berlin_{"Europe/Berlin"};
};

TEST_F(ICalendarItemsTest, StartsInLocalTime) {
  // A zone defined only in the file, fixed at +0300: 12:00 there is 09:00 UTC, which is 11:00 in
  // Berlin.
  const std::string ownZone =
      "BEGIN:VTIMEZONE\r\nTZID:Eigene Zone\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0300\r\n"
      "TZOFFSETTO:+0300\r\nTZNAME:E\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  struct Case {
    const char* what;
    std::string dtstart;
    std::string start;
  };
  // New York is UTC-4 in May, so 08:00 there is 12:00Z, which is 14:00 here. A floating time is
  // taken as local as written. An all-day start prints as a date only.
  const Case cases[] = {
      {"floating", "DTSTART:20300512T143000", "12.05.2030 14:30:00"},
      {"UTC", "DTSTART:20300512T120000Z", "12.05.2030 14:00:00"},
      {"a zone the system knows", "DTSTART;TZID=America/New_York:20300512T080000", "12.05.2030 14:00:00"},
      {"the file's own zone", "DTSTART;TZID=Eigene Zone:20300512T120000", "12.05.2030 11:00:00"},
      {"all day", "DTSTART;VALUE=DATE:20300512", "12.05.2030"},
      {"recurring: the first start", "DTSTART:20200106T090000\r\nRRULE:FREQ=WEEKLY;COUNT=500", "06.01.2020 09:00:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Items(Event(c.dtstart + "\r\nSUMMARY:T\r\n"), ownZone),
              std::vector<std::string>{"IPM.Appointment|" + c.start + "|-|T"})
        << c.what;
}

TEST_F(ICalendarItemsTest, RemindersSubjectsAndOtherItems) {
  const std::string start = "DTSTART:20300512T120000Z\r\n";  // 14:00 here
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> items;
  };
  // Traced against the 12:00Z start. -PT1H30M gives 90 minutes. With DTEND 13:00Z, end minus 30
  // min is 12:30Z, after the start, so that alarm is dropped and the -PT1H one gives 60. DURATION
  // PT1H puts the end at 13:00Z, and -90M gives 11:30Z, 30 minutes before. The absolute 10:00Z
  // gives 120. In the subject, "\," becomes a comma and "\n" becomes CRLF.
  const Case cases[] = {
      {"before the start", Event(start + "SUMMARY:Arzt\\, Kontrolle\\nZimmer 2\r\n" + Alarm("TRIGGER:-PT1H30M")),
       {"IPM.Appointment|12.05.2030 14:00:00|90|Arzt, Kontrolle\r\nZimmer 2"}},
      {"an alarm after the start is passed over",
       Event(start + "DTEND:20300512T130000Z\r\nSUMMARY:S\r\n" + Alarm("TRIGGER;RELATED=END:-PT30M") +
             Alarm("TRIGGER:-PT1H")),
       {"IPM.Appointment|12.05.2030 14:00:00|60|S"}},
      {"related to the end by duration", Event(start + "DURATION:PT1H\r\nSUMMARY:S\r\n" + Alarm("TRIGGER;RELATED=END:-PT90M")),
       {"IPM.Appointment|12.05.2030 14:00:00|30|S"}},
      {"at an absolute time", Event(start + "SUMMARY:S\r\n" + Alarm("TRIGGER;VALUE=DATE-TIME:20300512T100000Z")),
       {"IPM.Appointment|12.05.2030 14:00:00|120|S"}},
      {"a to-do, a journal entry, an event without a start",
       "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:x\r\nEND:VTODO\r\nBEGIN:VJOURNAL\r\nUID:j\r\nEND:VJOURNAL\r\n" +
           Event("SUMMARY:ohne Beginn\r\n"),
       {"IPM.Task", "IPM.Activity", "IPM.Appointment|unlesbar"}},
      {"a changed occurrence beside its event is the event's; alone it is an appointment of its own",
       Event(start + "RRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Runde\r\n") +
           Event("RECURRENCE-ID:20300519T120000Z\r\nDTSTART:20300520T120000Z\r\nSUMMARY:verschoben\r\n") +
           "BEGIN:VEVENT\r\nUID:allein\r\nRECURRENCE-ID:20300519T120000Z\r\nDTSTART:20300520T120000Z\r\n"
           "SUMMARY:allein verschoben\r\n" + Alarm("TRIGGER:-PT30M") + "END:VEVENT\r\n",
       {"IPM.Appointment|12.05.2030 14:00:00|-|Runde", "IPM.Appointment|20.05.2030 14:00:00|30|allein verschoben"}},
      {"an alarm in a year the program cannot hold",
       Event("DTSTART;VALUE=DATE:20300101\r\nSUMMARY:S\r\n" + Alarm("TRIGGER;VALUE=DATE-TIME:10145615T230000Z")),
       {"IPM.Appointment|01.01.2030|-|S"}},
      {"text that is no UTF-8 is 1252", Event(start + "SUMMARY:Geb\xFChr\r\n"),
       {"IPM.Appointment|12.05.2030 14:00:00|-|Geb\xFChr"}},
      {"UTF-8", Event(start + "SUMMARY:Geb\xC3\xBChr \xE2\x82\xAC\r\n"),
       {"IPM.Appointment|12.05.2030 14:00:00|-|Geb\xFChr \x80"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Items(c.body), c.items) << c.what;
}

TEST_F(ICalendarItemsTest, TextThatIsNoCalendar) {
  // Empty text, plain text, a vCard and an event with no VCALENDAR around it are all rejected.
  for (const char* text : {"", "hello", "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n", "BEGIN:VEVENT\r\nEND:VEVENT\r\n"})
    EXPECT_THROW(AppointmentItemsFromICalendar(text), EICalendarError) << text;
  // The explicit length 18 keeps the NUL after the 17-byte header line; a plain literal would end
  // before it.
  EXPECT_THROW(AppointmentItemsFromICalendar(std::string("BEGIN:VCALENDAR\r\n\0", 18)), EICalendarError);
}

}  // namespace
