/*
 * A single function-local instance, built on its first call and shared by all callers.
 */
#include "ui/account/mailfolderseams.h"

TMailFolderSeams& MailFolderSeams() {
  static TMailFolderSeams seams;
  return seams;
}
