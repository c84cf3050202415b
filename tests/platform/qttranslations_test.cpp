/*
 * Checks that InstallQtTranslations loads Qt's German translations, so Qt's own strings come out
 * in German. The test is skipped when qtbase_de.qm is missing.
 */
#include "platform/qttranslations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

TEST(QtTranslations, QtsOwnDialogsSpeakGerman) {
  const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm";
  if (!QFileInfo::exists(file)) GTEST_SKIP() << file.toStdString() << " is not installed (qt6-translations-l10n)";
  // Before installation the source text comes back unchanged.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  ASSERT_TRUE(InstallQtTranslations(*qApp));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QString("Speichern unter"));
  // Every translator that is a child of the application is removed and deleted, so later tests run
  // untranslated.
  for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}

}  // namespace
