/*
 * Tests the reminder data module: FormatRemindWhen turns a span in days into German text,
 * ParseRemindWhen reads such text back or returns -1, and LoadReminders writes its file only after
 * it has taken records over from an older file.
 */
#include "data/datamodulereminder.h"

#include <gtest/gtest.h>

#include "data/datamoduleutil.h"
#include "datatestsupport.h"
#include "foundation/fileutil.h"

namespace {

// The unit chosen is the largest that divides the rounded span evenly. 14 days gives "2 Wochen"
// and 3 days gives "3 Tage". 90 minutes is 1.5 hours, so it stays "90 Minuten". 12.6 minutes
// rounds up to 13, and 0.2 minutes rounds down to 0.
TEST(DataModuleReminder, FormatRemindWhenRoundsToTheMinuteAndTakesTheLargestUnit) {
  const struct {
    double days;
    const char* text;
  } cases[] = {
      {1.0, "1 Tag"},
      {7.0, "1 Woche"},
      {14.0, "2 Wochen"},
      {3.0, "3 Tage"},
      {1.0 / 24, "1 Stunde"},
      {5.0 / 24, "5 Stunden"},
      {90.0 / 1440, "90 Minuten"},
      {1.0 / 1440, "1 Minute"},
      {13.0 / 1440, "13 Minuten"},  // a hair below 13 minutes as a float
      {12.6 / 1440, "13 Minuten"},
      {0.0, "0 Minuten"},
      {0.2 / 1440, "0 Minuten"},
      {8.0 * 7, "8 Wochen"},
  };
  for (const auto& c : cases) EXPECT_EQ(TDataModuleReminder::FormatRemindWhen(c.days), c.text) << c.days;
}

// Only a number, exactly one blank and a known unit are accepted, in singular or plural and in any
// case. A missing or doubled blank, a month, a spelled-out number, trailing junk or empty text all
// give -1.
TEST(DataModuleReminder, ParseRemindWhenReadsNumberBlankUnit) {
  const struct {
    const char* text;
    double days;
  } cases[] = {
      {"2 tage", 2.0},       {"1 Woche", 7.0},  {"3 WOCHEN", 21.0}, {"1 Tag", 1.0},
      {"6 Stunden", 0.25},   {"1 stunde", 1.0 / 24}, {"90 Minuten", 90.0 / 1440}, {"1 Minute", 1.0 / 1440},
      {"0 Minuten", 0.0},    {"2Tage", -1.0},   {"2 ", -1.0},       {"2 Monate", -1.0},
      {"zwei Tage", -1.0},   {"2x Tage", -1.0}, {" Tage", -1.0},    {"", -1.0},
      {"2  Tage", -1.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TDataModuleReminder::ParseRemindWhen(c.text), c.days) << c.text;
  // What the one writes the other reads.
  for (double days : {7.0, 2.0, 1.0 / 24, 13.0 / 1440})
    EXPECT_DOUBLE_EQ(TDataModuleReminder::ParseRemindWhen(TDataModuleReminder::FormatRemindWhen(days)), days);
}

TEST(DataModuleReminder, LoadSavesOnlyAfterATransfer) {
  TTempDataDir dir;
  TDataModuleReminder fresh(dir.Path(), nullptr);
  fresh.LoadReminders();
  // A size of -1 means no file exists, so a load with nothing to take over writes nothing.
  EXPECT_EQ(GetFileSize(fresh.FileName), -1);

  TClientDataSet old;
  old.FieldDefs().Add("CUSTOMER_ID", ftInteger);
  old.FieldDefs().Add("DESCRIPTION", ftString, 200);
  old.CreateDataSet();
  old.Append();
  old.FieldByName("DESCRIPTION")->SetAsString("Geburtstag");
  old.Post();
  // The name carries an older version, so LoadReminders finds this file and copies its record.
  old.SaveToFile(dir.File("reminder_list.0.93.cds"));
  TDataModuleReminder module(dir.Path(), nullptr);
  module.CurrentCustomerId = 4;
  module.LoadReminders();
  // After the transfer the module saves under its current FileName, so that file is no longer
  // missing.
  EXPECT_GT(GetFileSize(module.FileName), 0);
  EXPECT_EQ(module.CDSReminder.FieldByName("DESCRIPTION")->AsString(), "Geburtstag");
}

}  // namespace
