#pragma once
// The holder of the 27 button pictures every skinned button draws with: for the button heights
// 29, 27 and 21, the looks Default, Hover and Selected, each with a left end, a stretched
// middle and a right end. Picture i comes from the branding record's BUTTON_i.
#include <QImage>
#include <array>
#include <functional>
#include <string>

class QWidget;
class TGlimButton2;
class TResellerCI;

class TFormImages2 {
public:
  // "IBtn29DefaultL" ... "IBtn21SelectedR" in the order of the pictures.
  static std::string ImageName(int index);
  // The pictures' first index for a button height (29, 27 or 21; others use 21).
  static int FirstIndexOfHeight(int height);

  void ApplySkin(const TResellerCI& ci);
  const QImage& Image(int index) const { return images_.at(index); }
  // Points the button's nine pictures at those of its height.
  void SetButtonImages(TGlimButton2* button, int height) const;

private:
  std::array<QImage, 27> images_;
};

// Lives until exit; set by the main window.
extern TFormImages2* FormImages2;

// A page's skinned button of height 21: its object name, caption and click.
TGlimButton2* NewPageButton(QWidget* parent, const char* name, const std::string& caption, std::function<void()> click);
