// The .gly reader: encodings, property lines, line ends, and any bytes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QRandomGenerator>

#include "GlyFile.h"

namespace {

TEST(GlyFile, ReadsTextPropertiesAndEncodings) {
  struct TCase {
    QByteArray Bytes;
    QString Text;
    bool RightToLeft, Columns, Latin1;
  };
  const TCase cases[] = {
      {"i-mn:n\nra\n", QStringLiteral("i-mn:n ra"), false, false, false},
      // Windows line ends, blank lines and a byte-order mark.
      {"\xEF\xBB\xBFi-mn\r\n\r\nra\r\n", QStringLiteral("i-mn ra"), false, false, false},
      {"++JSesh_page_direction RIGHT_TO_LEFT +s\n++JSesh_page_orientation VERTICAL +s\nnfr",
       QStringLiteral("nfr"), true, true, false},
      {"++JSesh_page_direction LEFT_TO_RIGHT +s\n++JSesh_page_orientation HORIZONTAL +s\nnfr", QStringLiteral("nfr"),
       false, false, false},
      // Properties it does not know, and one without a value, are passed over.
      {"++JSesh_zoom 100 +s\n++lonely\n  ++JSesh_page_direction right_to_left +s\nA1", QStringLiteral("A1"), true,
       false, false},
      // UTF-8 and the same letters in Latin-1.
      {"+lst\xC3\xA8le+s-A1", QStringLiteral("+lst\u00E8le+s-A1"), false, false, false},
      {"+lst\xE8le+s-A1", QStringLiteral("+lst\u00E8le+s-A1"), false, false, true},
      {"", QString(), false, false, false},
  };
  for (const TCase& c : cases) {
    const TGlyText gly = ReadGlyText(c.Bytes);
    EXPECT_EQ(gly.Text, c.Text) << c.Bytes.toStdString();
    EXPECT_EQ(gly.Options.RightToLeft, c.RightToLeft) << c.Bytes.toStdString();
    EXPECT_EQ(gly.Options.Columns, c.Columns) << c.Bytes.toStdString();
    EXPECT_EQ(gly.Latin1, c.Latin1) << c.Bytes.toStdString();
    EXPECT_FALSE(gly.Truncated);
  }
}

TEST(GlyFile, ReadsADeviceToItsEnd) {
  QByteArray bytes = "++JSesh_page_orientation VERTICAL +s\n";
  for (int i = 0; i < 200000; ++i) bytes += "A1-";
  bytes += "G17\n";
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  const TGlyText gly = ReadGly(buffer);
  EXPECT_TRUE(gly.Options.Columns);
  EXPECT_EQ(gly.Text.size(), 200000 * 3 + 3);
  EXPECT_TRUE(gly.Text.endsWith(QStringLiteral("A1-G17")));
}

TEST(GlyFile, SurvivesAnyBytes) {
  QRandomGenerator random(25);
  for (int round = 0; round < 300; ++round) {
    QByteArray bytes(static_cast<qsizetype>(random.bounded(4000)), Qt::Uninitialized);
    for (char& b : bytes) b = static_cast<char>(random.bounded(256));
    if (round % 3 == 0) bytes.prepend("++JSesh_page_direction ");
    const TGlyText gly = ReadGlyText(bytes);
    // Never more characters than bytes: each byte is one Latin-1 letter at most.
    EXPECT_LE(gly.Text.size(), bytes.size());
  }
}

}  // namespace
