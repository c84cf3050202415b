/*
 * Checks the logo picture model: a grid of on and off cells with a rectangular selection. The
 * selection is spanned between two corners, lifted into floating cells, then inverted, mirrored,
 * flipped or moved, and dropped back. Shown combines the grid with the floating cells at their
 * current place, while Pixel reads the grid alone, so a lifted selection is invisible to Pixel
 * until Drop. Text covers the fixed logo text area whatever the picture size. The type table maps
 * logo types to sizes and back.
 */
#include "ui/messaging/logopicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A picture from rows of '1' and '0'; its size is theirs.
TLogoPicture PictureOf(const std::vector<std::string>& rows) {
  TLogoPicture picture;
  // The width comes from the first row, so all rows are expected to be the same length.
  picture.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) picture.SetPixel(x, y, rows[y][x] == '1');
  return picture;
}

// What the picture shows, row by row.
std::vector<std::string> Shown(const TLogoPicture& picture) {
  std::vector<std::string> rows;
  for (int y = 0; y < picture.Height(); ++y) {
    std::string row;
    // Shown, unlike Pixel, includes a lifted selection at its current place.
    for (int x = 0; x < picture.Width(); ++x) row.push_back(picture.Shown(x, y) ? '1' : '0');
    rows.push_back(row);
  }
  return rows;
}

TEST(LogoPicture, TypesAndSizes) {
  const struct {
    int type, width, height, typeOfSize;
  } cases[] = {{0, 72, 14, 0}, {1, 78, 21, 1}, {2, 72, 14, 0}, {3, 72, 28, 3}, {4, 84, 48, 4}, {9, 84, 48, 4}};
  for (const auto& c : cases) {
    int width, height;
    // Types 0 and 2 both give 72 x 14, so that size maps back to 0. Type 9 gets 84 x 48 like type
    // 4 and maps back to 4.
    LogoTypeSize(c.type, width, height);
    EXPECT_EQ(width, c.width) << c.type;
    EXPECT_EQ(height, c.height) << c.type;
    EXPECT_EQ(LogoTypeOfSize(width, height), c.typeOfSize) << c.type;
  }
  // A size that no type has gives -1.
  EXPECT_EQ(LogoTypeOfSize(101, 64), -1);
}

// Each command on the whole picture and on a selection of the middle 3 x 2 cells, seen after the
// selection was dropped back.
TEST(LogoPicture, CommandsOnPictureAndSelection) {
  const std::vector<std::string> start = {"10000", "01100", "00110", "10001"};
  using Command = void (TLogoPicture::*)();
  const struct {
    const char* what;
    Command command;
    bool selection;
    std::vector<std::string> result;
  } cases[] = {
      {"invert all", &TLogoPicture::Invert, false, {"01111", "10011", "11001", "01110"}},
      {"mirror all", &TLogoPicture::Mirror, false, {"00001", "00110", "01100", "10001"}},
      {"flip all", &TLogoPicture::Flip, false, {"10001", "00110", "01100", "10000"}},
      // The selection is x 1..3, y 1..2: "110" / "011".
      {"invert selection", &TLogoPicture::Invert, true, {"10000", "00010", "01000", "10001"}},
      {"mirror selection keeps its middle column", &TLogoPicture::Mirror, true, {"10000", "00110", "01100", "10001"}},
      {"flip selection", &TLogoPicture::Flip, true, {"10000", "00110", "01100", "10001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TLogoPicture picture = PictureOf(start);
    if (c.selection) {
      // The corners come as (3,2) and (1,1), which still give x 1..3 and y 1..2.
      EXPECT_TRUE(picture.Span(3, 2, 1, 1));  // any two corners
      picture.Lift();
      // Floating holds the lifted cells row by row: "110", then "011".
      EXPECT_EQ(picture.Floating(), "110011");
      EXPECT_FALSE(picture.Pixel(1, 1));  // lifted off the picture
      EXPECT_EQ(Shown(picture), start);   // but shown where it was
    }
    (picture.*c.command)();
    // Drop writes the floating cells back into the grid and ends the selection.
    picture.Drop();
    EXPECT_FALSE(picture.Active());
    EXPECT_EQ(Shown(picture), c.result);
  }
}

TEST(LogoPicture, MovedSelectionDropsOutsideCellsAndLeavesAHole) {
  TLogoPicture picture = PictureOf({"1100", "1100", "0000"});
  picture.Span(0, 0, 1, 1);
  picture.Lift();
  // The block moves so its left column lands at x 3. Its right column falls outside the 4-wide
  // picture and is lost on Drop, and the cells it came from stay empty.
  picture.Move(3, 1);  // half of it leaves the picture
  EXPECT_EQ(Shown(picture), (std::vector<std::string>{"0000", "0001", "0001"}));
  picture.Drop();
  EXPECT_EQ(Shown(picture), (std::vector<std::string>{"0000", "0001", "0001"}));
  // Rows reads the grid row by row, 4 + 4 + 4 characters.
  EXPECT_EQ(picture.Rows(), "000000010001");
}

TEST(LogoPicture, SelectAllDeleteAndClear) {
  TLogoPicture picture = PictureOf({"101", "010"});
  EXPECT_FALSE(picture.DeleteSelected());  // nothing selected: nothing done
  EXPECT_EQ(picture.Rows(), "101010");
  picture.SelectAll();
  // The selection names its corner cells inclusively, so 0..2 by 0..1 covers the whole 3 x 2
  // picture.
  EXPECT_EQ(picture.Selection(), (TCellRect{0, 0, 2, 1}));
  // Deleting clears the selected cells, so after Drop the grid is all zeros.
  EXPECT_TRUE(picture.DeleteSelected());
  picture.Drop();
  EXPECT_EQ(picture.Rows(), "000000");

  picture.SetPixel(2, 1, true);
  picture.SetPixel(5, 5, true);  // outside: left alone
  // Text covers the fixed text area rather than just the 3 x 2 picture, while Rows keeps to the
  // picture.
  EXPECT_EQ(picture.Text().size(), static_cast<std::size_t>(LogoTextColumns * LogoTextRows));
  EXPECT_EQ(picture.Rows(), "000001");
  picture.Clear();
  EXPECT_EQ(picture.Text(), std::string(LogoTextColumns * LogoTextRows, '0'));
}

TEST(LogoPicture, SpanReportsChangesOnly) {
  TLogoPicture picture;
  // The first span is a change, the same span again is not, and a larger span is.
  EXPECT_TRUE(picture.Span(2, 2, 2, 2));
  EXPECT_FALSE(picture.Span(2, 2, 2, 2));
  EXPECT_TRUE(picture.Span(2, 2, 4, 3));
  EXPECT_TRUE(picture.Selected(4, 3));
  // Spanning alone lifts nothing, so no selection is active.
  EXPECT_FALSE(picture.Active());
  picture.SetSize(78, 21);  // a new size drops the selection
  EXPECT_FALSE(picture.Spanned());
}

}  // namespace
