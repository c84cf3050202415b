/*
 * Tests the table file codec. The hardware and software CRC-32C must agree. Field layouts and rows
 * must encode and decode back to the same bytes. Cut or altered files must fail only with
 * EDBClient, and defaults that do not fit their kind must be refused. The last test records the
 * extent of a decoded file, with or without an appended change segment, writes various byte images
 * to a temporary file and asks TableFileShowsExtent whether that file still holds exactly the
 * recorded data.
 */
#include "platform/tablefile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/fieldvalue.h"

namespace {

TEST(TableFile, CrcIsCrc32CWithOrWithoutTheInstruction) {
  EXPECT_EQ(Crc32("123456789"), 0xE3069283u);
  EXPECT_EQ(Crc32Software("123456789"), 0xE3069283u);
  EXPECT_EQ(Crc32(""), 0u);
  std::string bytes;
  // Casting i * 7 to char wraps, so the 1001 bytes cover many different values, not just ASCII.
  for (int i = 0; i < 1001; ++i) bytes += static_cast<char>(i * 7);
  // The lengths cover empty, shorter than eight, exactly eight, eight plus one, and a long odd
  // length. At each length both implementations must agree.
  for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 1001u})
    EXPECT_EQ(Crc32(bytes.substr(0, n)), Crc32Software(bytes.substr(0, n))) << n;
}

// Every prefix and every single-byte change of a valid file is refused with EDBClient or read as
// a valid table; nothing else escapes.
TEST(TableFile, EveryCutAndFlipGivesAClearErrorOrATable) {
  // The layout mixes a key integer with a default, a sized string, a boolean, a date-time and a
  // nested dataset with a memo child. This way the cuts and flips below hit the encoding of each
  // kind.
  TFieldDefs defs;
  defs.Add("ID", ftInteger, 0, true).SetDefault(1);
  defs.Add("NAME", ftString, 8);
  defs.Add("FLAG", ftBoolean);
  defs.Add("WHEN", ftDateTime);
  TFieldDef& nested = defs.Add("SUB", ftDataSet);
  nested.ChildDefs().Add("X", ftMemo);
  TRowStore rows;
  for (int i = 0; i < 3; ++i) {
    auto row = std::make_unique<TRow>();
    auto sub = std::make_shared<TRowStore>();
    auto subRow = std::make_unique<TRow>();
    subRow->Cells = {std::string("memo")};
    sub->Rows.push_back(std::move(subRow));
    // The cells follow the order of the defs above. The nested store is shared through a
    // shared_ptr.
    row->Cells = {std::int32_t{i}, std::string("name"), i % 2 == 0, 1.5, sub};
    rows.Rows.push_back(std::move(row));
  }
  const std::string file = EncodeTableFile(defs, rows);
  for (std::size_t cut = 0; cut < file.size(); ++cut) {
    TFieldDefs d;
    TRowStore r;
    // Every strict prefix, including the empty one, must be refused rather than read as a shorter
    // table.
    EXPECT_THROW(DecodeTableFile(std::string_view(file).substr(0, cut), d, r), EDBClient) << cut;
  }
  for (std::size_t at = 0; at < file.size(); ++at) {
    std::string bad = file;
    // XOR with 0x41 changes two bits of the byte. Decoding may then succeed or throw EDBClient,
    // but any other exception leaves the test body and fails it.
    bad[at] = static_cast<char>(bad[at] ^ 0x41);
    TFieldDefs d;
    TRowStore r;
    try {
      DecodeTableFile(bad, d, r);
    } catch (const EDBClient&) {
    }
  }
  TFieldDefs d;
  TRowStore r;
  DecodeTableFile(file, d, r);
  EXPECT_TRUE(d.SameLayout(defs));
  ASSERT_EQ(r.Rows.size(), 3u);
  // Encoding the decoded table must give back the original bytes, so nothing is lost or reordered
  // in the round trip.
  EXPECT_EQ(EncodeTableFile(d, r), file);
}


TEST(TableFile, LayoutsReadBackAsWrittenAndBadDefaultsAreRefused) {
  TFieldDefs defs;
  defs.Add("NOTE", ftMemo, 100);  // a size on a kind that ignores it still reads back
  defs.Add("WHEN", ftDate).SetDefault(Variant::FromDateTime(36000));
  TRowStore rows;
  TFieldDefs read;
  TRowStore readRows;
  DecodeTableFile(EncodeTableFile(defs, rows), read, readRows);
  EXPECT_TRUE(read.SameLayout(defs));

  TFieldDefs bad;
  // The string default is written out for the integer field and only rejected on decoding.
  bad.Add("ID", ftInteger).SetDefault("twelve");
  EXPECT_THROW(DecodeTableFile(EncodeTableFile(bad, rows), read, readRows), EDBClient);
}

}  // namespace

namespace {

// A file's header and last segment tell whether it holds what an extent was taken from.
TEST(TableFile, TheChecksumsOfAFileShowWhetherItHoldsAnExtent) {
  TFieldDefs defs;
  defs.Add("NAME", ftString, 8);
  auto rowsOf = [](const std::vector<std::string>& names) {
    TRowStore rows;
    for (const auto& name : names) {
      rows.Rows.push_back(std::make_unique<TRow>());
      rows.Rows.back()->Cells = {TCell(name)};
    }
    return rows;
  };
  const TRowStore two = rowsOf({"a", "b"}), three = rowsOf({"a", "b", "c"});
  const std::string image = EncodeTableFile(defs, two);
  TTableChanges changes;
  // The changes keep the first two rows of the encoded image and append the third row of the
  // three-row store.
  changes.KeptRows = 2;
  changes.Appended.push_back(three.Rows[2].get());
  std::uint32_t bodyCrc;
  // The four bytes at offset 12 of the image are passed on as the body checksum the segment refers
  // to. memcpy avoids an unaligned read.
  std::memcpy(&bodyCrc, image.data() + 12, 4);
  const std::string segment = EncodeTableChanges(defs, bodyCrc, changes);

  // The process id in the name keeps test processes running at the same time from sharing the
  // file.
  const std::string path = (std::filesystem::temp_directory_path() / ("tablefile_test." + std::to_string(::getpid()))).string();
  auto shows = [&](const std::string& bytes, const TTableFileExtent& extent) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    const bool result = TableFileShowsExtent(fd, extent);
    ::close(fd);
    return result;
  };
  TFieldDefs readDefs;
  TRowStore readRows;
  TTableFileExtent plain, withSegment;
  DecodeTableFileWithChanges(image, readDefs, readRows, plain);
  // Decoding with changes records the extent of what was read, here once without the segment and
  // once with it.
  DecodeTableFileWithChanges(image + segment, readDefs, readRows, withSegment);
  EXPECT_EQ(withSegment.LastSegmentSize, segment.size());

  EXPECT_TRUE(shows(image, plain));
  EXPECT_TRUE(shows(image + segment, withSegment));
  EXPECT_FALSE(shows(image + segment, plain));     // a segment it does not know of
  EXPECT_FALSE(shows(image, withSegment));         // the segment is gone
  // Two one-letter names encode to an image of the same length as plain's, so only the content
  // tells them apart.
  EXPECT_FALSE(shows(EncodeTableFile(defs, rowsOf({"x", "y"})), plain));  // other rows, same length
  std::string otherSegment = segment;
  otherSegment.back() ^= 1;
  // After one bit of the segment is flipped, its checksum over the bytes from offset 20 is
  // recomputed and stored at offset 8. The segment stays self-consistent and differs only in its
  // content.
  std::uint32_t crc = Crc32(std::string_view(otherSegment).substr(20));
  std::memcpy(otherSegment.data() + 8, &crc, 4);
  EXPECT_FALSE(shows(image + otherSegment, withSegment));
  EXPECT_FALSE(shows("", plain));
  std::filesystem::remove(path);
}

}  // namespace
