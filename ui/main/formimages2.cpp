/*
 * Holds the 27 skinned button pictures, indexed by height block (0, 9 or 18), look (0, 3 or 6
 * within a block) and part (0 to 2). ApplySkin fills the pictures from the branding record.
 * SetButtonImages gives each button pointers into the array, so a later ApplySkin replaces the
 * pictures behind the same pointers.
 */
#include "ui/main/formimages2.h"

#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"

TFormImages2* FormImages2 = nullptr;

std::string TFormImages2::ImageName(int index) {
  static const char* const heights[] = {"29", "27", "21"};
  static const char* const looks[] = {"Default", "Hover", "Selected"};
  static const char* const parts[] = {"L", "M", "R"};
  // Example: index 13 gives "IBtn27HoverM", because 13 / 9 = 1, 13 % 9 / 3 = 1 and 13 % 3 = 1.
  return std::string("IBtn") + heights[index / 9] + looks[index % 9 / 3] + parts[index % 3];
}

// Any height other than 29 or 27 maps to the block of height 21, which starts at 18.
int TFormImages2::FirstIndexOfHeight(int height) { return height == 29 ? 0 : height == 27 ? 9 : 18; }

void TFormImages2::ApplySkin(const TResellerCI& ci) {
  for (int i = 0; i < 27; ++i) {
    TImage image;
    TResellerCI::ApplyImage(ci.BUTTON[i], &image);
    images_[i] = image.Picture;
  }
}

void TFormImages2::SetButtonImages(TGlimButton2* button, int height) const {
  int first = FirstIndexOfHeight(height);
  // Step i sets look i / 3 and part i % 3 from the height's block of nine pictures.
  for (int i = 0; i < 9; ++i) button->SetImagePointer(i / 3, i % 3, &images_[first + i]);
}

TGlimButton2* NewPageButton(QWidget* parent, const char* name, const std::string& caption, std::function<void()> click) {
  auto* button = new TGlimButton2(parent);
  button->setObjectName(name);
  button->SetCaption(caption);
  // Without the holder, the button is made without pictures.
  if (FormImages2) FormImages2->SetButtonImages(button, 21);
  button->OnGlimClick = [click = std::move(click)](TGlimButton2*) { click(); };
  return button;
}
