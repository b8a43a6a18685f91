/*
 * Checks the binary form in which a table's rows are kept. rvEncodeDataStream writes it,
 * rvReadDataStream turns it into RvStoredRows, and rvAppendStoredRows adds those to a view's row
 * store. Decoding ends before the view is touched, so a stream that throws RvDamagedData adds no
 * rows. The row status mode given to the encoder must be given to the reader and to the append as
 * well: it decides whether rows keep their ids and flags or arrive as new rows of the receiving
 * side.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/byte_reader.h"
#include "compiler/compile.h"
#include "model/instance.h"
#include "persist/data/data_stream.h"
#include "support/view.h"

namespace {

constexpr char kRows[] = R"rv(release 6;
table(column=(type=char(10) name=name dbname="t.name") column=(type=number name=n dbname="t.n")
    column=(type=timestamp name=ts dbname="t.ts") column=(type=decimal(2) name=d dbname="t.d")
    retrieve="select * from t where n > :low" arguments=(("low", number)))
data("abc", 1.5, "2001-02-03 04:05:06.000007", 2.25, null, null, null, null)
)rv";

// Sizes in bytes. For the table above the rows' values begin after the header and five records, at
// 12 + 5 * 268 = 1352.
constexpr size_t kHeader = 12, kRecord = 268;

TEST(DataStream, WritesTheColumnsAndValuesByType) {
    const View view{kRows};
    const std::string stream = rvEncodeDataStream(view.instance(), RvRowStatusMode::Off);
    EXPECT_EQ(stream.substr(0, 8), std::string("DAT061\0\0", 8));
    RvByteReader reader{std::string_view{stream}.substr(kHeader + 5 * kRecord)};
    EXPECT_EQ(reader.read<uint32_t>(), 2u);
    EXPECT_EQ(reader.read<uint32_t>(), 0xFFFFFFFFu) << "column 0";
    // A value follows its length: "abc" takes 4 bytes with its terminator, and the number 8 as a
    // double.
    EXPECT_EQ(reader.read<uint32_t>(), 4u);
    EXPECT_EQ(reader.bytes(4), std::string_view("abc\0", 4));
    EXPECT_EQ(reader.read<uint32_t>(), 8u);
    EXPECT_EQ(reader.read<double>(), 1.5);
    EXPECT_EQ(reader.read<uint32_t>(), 32u) << "a timestamp is padded";
    // The timestamp above has 26 characters, so zeros fill the last 6 of the 32 bytes.
    EXPECT_EQ(reader.bytes(32).substr(26), std::string(6, '\0'));
}

TEST(DataStream, CarriesRowStatusAndRefusesOtherColumns) {
    const View from{kRows};
    RvRowStore& rows = *from.instance().table().rows;
    // Rows count from 0 here, so this is the second row, whose values are all null.
    rows.setRowId(rows.row(1), 40);
    rows.row(1).flags.set(RvRowFlag::Modified);
    const std::string stream = rvEncodeDataStream(from.instance(), RvRowStatusMode::On);

    const View to{kRows};
    RvInstance& view = to.instance();
    // The receiving view starts with two rows of its own. If they stayed, row(1) below would be
    // one of them and not the loaded row.
    view.table().rows->clear();
    rvAppendStoredRows(view, rvReadDataStream(view.table(), stream, RvRowStatusMode::On), RvRowStatusMode::On);
    const RvRow& row = view.table().rows->row(1);
    EXPECT_EQ(row.id, 40u);
    EXPECT_EQ(row.originRowId, 40u) << "the row's own id, as it had none from elsewhere";
    EXPECT_TRUE(row.isModified());
    EXPECT_EQ(row.originIndex, 1);
    // The store's last id must reach the loaded one, or an id given out later could repeat it.
    EXPECT_GE(view.table().rows->lastRowId(), 40u);
    EXPECT_EQ(to.column("name"), (std::vector<std::string>{"abc", "null"}));

    // A stream written with row status is refused when it is read as one without.
    EXPECT_THROW(rvReadDataStream(view.table(), stream, RvRowStatusMode::Off), RvDamagedData);
    // The same four types as in kRows, but with decimal(3) in place of decimal(2), and under other
    // names.
    const auto other = rvCompileQuietly(R"rv(release 6; table(column=(type=char(10) name=a dbname="a")
        column=(type=number name=b dbname="b") column=(type=timestamp name=c dbname="c")
        column=(type=decimal(3) name=d dbname="d")))rv")
                           .view;
    EXPECT_THROW(rvReadDataStream(other->table(), stream, RvRowStatusMode::On), RvDamagedData);
    // Each shorter prefix is refused, from the empty one to the one that lacks only the last byte.
    for (size_t size = 0; size < stream.size(); ++size)
        EXPECT_THROW(rvReadDataStream(view.table(), stream.substr(0, size), RvRowStatusMode::On), RvDamagedData);
}

// Rows without their status are this side's own, each with an id of its own, so that exchanges can tell them apart.
TEST(DataStream, RowsLoadedWithoutStatusAreNewlyOwnedHere) {
    const View from{kRows};
    const std::string stream = rvEncodeDataStream(from.instance(), RvRowStatusMode::Off);
    const View to{kRows};
    RvInstance& view = to.instance();
    rvAppendStoredRows(view, rvReadDataStream(view.table(), stream, RvRowStatusMode::Off), RvRowStatusMode::Off);
    const RvRowStore& rows = *view.table().rows;
    ASSERT_EQ(rows.count(), 4);
    // The view keeps its own rows as 0 and 1, and the loaded ones follow as 2 and 3. So i - 2 is
    // the row with the same values that was here before.
    for (int i = 2; i < 4; ++i) {
        const RvRow& row = rows.row(i);
        EXPECT_EQ(row.flags.word(), 0);
        EXPECT_EQ(row.originIndex, 0);
        EXPECT_NE(row.id, 0u);
        EXPECT_NE(row.id, rows.row(i - 2).id);
    }
    EXPECT_NE(rows.row(2).id, rows.row(3).id);
}

// Whatever a flipped byte makes of a stream, it is read or refused, with its own columns or the table's.
TEST(DataStream, AFlippedByteIsReadOrRefused) {
    const View view{kRows};
    const RvTableDesc& table = view.instance().table();
    const std::string stream = rvEncodeDataStream(view.instance(), RvRowStatusMode::On);
    for (const RvStreamColumns columns : {RvStreamColumns::Checked, RvStreamColumns::Defined}) {
        EXPECT_EQ(rvReadDataStream(table, stream, RvRowStatusMode::On, columns).rows.size(), 2u);
        for (size_t at = 0; at < stream.size(); ++at) {
            // These flip the lowest bit, the highest bit and all eight, so a count or length in
            // the stream changes by a little or by a lot.
            for (const char flip : {'\x01', '\x80', '\xFF'}) {
                std::string damaged = stream;
                damaged[at] ^= flip;
                try {
                    const RvStoredRows rows = rvReadDataStream(table, damaged, RvRowStatusMode::On, columns);
                    // A damaged count must not yield more rows than were written. An exception of
                    // another type is not caught here and fails the test.
                    EXPECT_LE(rows.rows.size(), 2u);
                } catch (const RvDamagedData&) {
                }
            }
        }
    }
    // With Defined the result also carries the columns as the stream describes them, counted from
    // 0: the third is the timestamp and the fourth the decimal(2).
    const RvStoredRows defined = rvReadDataStream(table, stream, RvRowStatusMode::On, RvStreamColumns::Defined);
    ASSERT_TRUE(defined.columns);
    ASSERT_EQ(defined.columns->size(), 4u);
    EXPECT_EQ((*defined.columns)[2].name, "ts");
    EXPECT_EQ((*defined.columns)[3].decimals, 2);
}

}  // namespace
