#pragma once
// "Mitglieder hinzufuegen": the contacts that are not yet members of a distribution list, from
// which the user picks the ones to add. The list dialog fills it and reads the selected rows.
#include <string>
#include <vector>

#include "platform/form.h"

class QPushButton;
class QTreeWidgetItem;
class TSortedListView;

// The member lists of both list dialogs: "Name" 160, "Handynummer" 140 and an "ID" column of no
// width that carries the member's ADDRESS_BOOK_ID.
void SetUpMemberListView(TSortedListView* list);
void AddMemberRows(TSortedListView* list, const std::vector<std::string>& ids,
                   const std::vector<std::string>& cellPhones, const std::vector<std::string>& names);
// The ids of the selected rows in list order.
std::vector<int> SelectedMemberIds(const TSortedListView* list);

class TFormAddMember : public TForm {
  Q_OBJECT
public:
  explicit TFormAddMember(QWidget* owner = nullptr);

  TSortedListView* LVMember;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;
};
