// The one query builder of the record lists, run against a real database: what the fill, the
// search, the filter entries and the export select, and that what a user typed is only ever a
// value. Record writes by the stored key report whether they changed anything.

#include <gtest/gtest.h>

#include <QHash>
#include <set>

#include "core/connection.h"
#include "core/globals.h"
#include "core/list_query.h"
#include "core/records.h"
#include "tests/support/fixtures.h"

using namespace testing_support;

namespace {

core::ListEntity students() {
    core::ListEntity e;
    e.table = QStringLiteral("MASTERSiswa");
    e.listedWhenFilled = QStringLiteral("Nama");
    e.filters = {{QStringLiteral("TxtJK"), QStringLiteral("JK"), 3360, QStringLiteral("JK")},
                 {QStringLiteral("TxtKelas"), QStringLiteral("Kelas"), 6720, QStringLiteral("Kelas")}};
    e.searchColumns = {QStringLiteral("Kode"), QStringLiteral("Nama"), QStringLiteral("Kategori")};
    e.exportedWhenFilled = QStringLiteral("Nama");
    e.columns = {{QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}, core::CellDisplay::Trimmed}};
    return e;
}

class ListQueryTest : public ::testing::Test {
protected:
    ListQueryTest() {
        core::DatabasePath = MakeDatabase(process.file(QStringLiteral("daftar.db")));
        EXPECT_TRUE(core::OpenConnection());
        struct Student {
            const char *kode, *nama, *jk, *kelas, *kategori;
        };
        // nullptr stands for a column never written (Null).
        for (const Student& s : std::initializer_list<Student>{
                 {"S02", "Budi", "L", "X", "Reguler"},
                 {"S01", "Ani", "P", "X", nullptr},
                 {"S03", "", "L", "X", "Beasiswa"},
                 {"S04", "O'Neil", "L", "XI", "Reguler"},
                 {" S05 ", "Citra 50%", "P", "XI", "Reguler"},
                 {"S06", "Dedi", "L ", "X", "Reguler"},
                 {"7A", "BUDIMAN", "L", "XI", "Reguler"},
             }) {
            auto value = [](const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); };
            EXPECT_TRUE(core::Conn.Execute(
                QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, JK, Kelas, Kategori) VALUES (?, ?, ?, ?, ?)"),
                {value(s.kode), value(s.nama), value(s.jk), value(s.kelas), value(s.kategori)}));
        }
    }

    QStringList keysOf(const core::Statement& statement) {
        QStringList keys;
        db::Query q = core::Conn.Prepare(statement.sql, statement.params);
        while (q.Next()) keys << q.Text(QStringLiteral("Kode"));
        return keys;
    }
    std::set<QString> keySetOf(const core::Statement& statement) {
        const QStringList keys = keysOf(statement);
        return {keys.begin(), keys.end()};
    }

    CleanGlobals globals;
    RecordedProcess process;
};

TEST_F(ListQueryTest, FillAppliesTheFiltersThatAreNotSemuaAndOrdersByKey) {
    struct Case {
        QStringList filters;
        QStringList keys;
    } cases[] = {
        {{"SEMUA", "SEMUA"}, {" S05 ", "7A", "S01", "S02", "S04", "S06"}},  // no empty Nama
        {{" semua ", "Semua"}, {" S05 ", "7A", "S01", "S02", "S04", "S06"}},
        {{"L", "X"}, {"S02"}},
        {{"l", "SEMUA"}, {"7A", "S02", "S04"}},  // letter case ignored, as the table compares
        {{"L ", "SEMUA"}, {"S06"}},               // the text as typed, blanks kept
        {{"", "SEMUA"}, {}},                      // an emptied box filters on the empty text
        {{"L' OR '1'='1", "SEMUA"}, {}},          // a value, never SQL
    };
    for (const Case& c : cases)
        EXPECT_EQ(keysOf(core::FillStatement(students(), c.filters)), c.keys) << c.filters.join('|').toStdString();
}

TEST_F(ListQueryTest, SearchMatchesTheJoinedColumnsWithWildcardsAndLiteralApostrophes) {
    struct Case {
        QString text;
        std::set<QString> keys;
    } cases[] = {
        {"", {"S01", "S02", "S03", "S04", " S05 ", "S06", "7A"}},  // every row, empty names too
        {"budi", {"S02", "7A"}},                                   // letter case ignored
        {"S01Ani", {"S01"}},        // across the joint; a Null Kategori joins as ""
        {"beasiswa", {"S03"}},      // found though its name is empty
        {"O'Neil", {"S04"}},        // the apostrophe matches itself
        {"'", {"S04"}},
        {"50%", {" S05 "}},         // % typed is a wildcard: 50 then anything
        {"S0_B", {"S02", "S03"}},   // _ typed is any one character: S02Budi, S03Beasiswa
        {"Ani' OR 1=1 --", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keySetOf(core::SearchStatement(students(), c.text)), c.keys) << c.text.toStdString();
}

// The search finds the very rows, in the very order, that the statement it replaced found: the
// joined columns matched with LIKE, the table walked in its own order. The rows are not in key
// order here (S02 before S01), a code may be empty, a category never written, and the empty text finds
// every row with no condition left to test.
TEST_F(ListQueryTest, SearchFindsTheRowsOfTheJoinedLikeInItsOrderTheEmptyTextEveryRow) {
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES ('', 'Tanpa Kode')")));
    const auto idsOf = [](const QString& sql, const QVariantList& params) {
        QVariantList ids;
        db::Query q = core::Conn.Prepare(sql, params);
        while (q.Next()) ids << q.Integer(0);
        EXPECT_TRUE(q.Error().isEmpty()) << q.Error().toStdString();
        return ids;
    };
    const QString joinedLike = QStringLiteral(
        "SELECT rowid, Kode FROM MASTERSiswa WHERE IFNULL(Kode, '') || IFNULL(Nama, '') || "
        "IFNULL(Kategori, '') LIKE ?");
    for (const char* text : {"budi", "", "S0_", "%", "reguler", "zzz"}) {
        const QString typed = QString::fromUtf8(text);
        const core::Statement search = core::SearchStatement(students(), typed, core::Selecting::RowIds);
        const QVariantList before = idsOf(joinedLike, {QStringLiteral("%") + typed + QStringLiteral("%")});
        EXPECT_EQ(idsOf(search.sql, search.params), before) << text;
        EXPECT_EQ(keysOf(core::SearchStatement(students(), typed)).size(), before.size()) << text;
    }
    const core::Statement every = core::SearchStatement(students(), QString(), core::Selecting::RowIds);
    EXPECT_EQ(idsOf(every.sql, every.params).size(), 8) << "the empty code too";
    EXPECT_FALSE(every.sql.contains(QStringLiteral("LIKE"))) << every.sql.toStdString();
    EXPECT_TRUE(core::SearchCondition(students(), QString()).sql.isEmpty());
}

// What a list keeps of its fill: the ids and keys of the same rows in the same order; the rows
// are read again by the ids, one window at a time, by a list of ids or by a stretch of them.
TEST_F(ListQueryTest, RowIdsSelectTheSameRowsInTheSameOrderAndReadThemBack) {
    const auto idsOf = [](const core::Statement& statement) {
        QVariantList ids;
        db::Query q = core::Conn.Prepare(statement.sql, statement.params);
        while (q.Next()) ids << q.Integer(0);
        return ids;
    };
    const auto keysById = [this](const core::Statement& statement, const QVariantList& order) {
        QHash<qint64, QString> byId;
        db::Query q = core::Conn.Prepare(statement.sql, statement.params);
        while (q.Next()) byId.insert(q.Integer(0), q.Text(QStringLiteral("Kode")));
        QStringList keys;
        for (const QVariant& id : order) keys << byId.value(id.toLongLong(), QStringLiteral("<none>"));
        return keys;
    };
    // Beside each id, the key as stored, by which the list knows the row is still its record.
    const auto listedKeysOf = [](const core::Statement& statement) {
        QStringList keys;
        db::Query q = core::Conn.Prepare(statement.sql, statement.params);
        EXPECT_EQ(q.ColumnCount(), 2) << statement.sql.toStdString();
        while (q.Next()) keys << q.Text(1);
        return keys;
    };
    for (const QStringList& filters : {QStringList{"SEMUA", "SEMUA"}, QStringList{"l", "SEMUA"}}) {
        const QVariantList ids = idsOf(core::FillStatement(students(), filters, {}, core::Selecting::RowIds));
        const QStringList keys = keysOf(core::FillStatement(students(), filters));
        EXPECT_EQ(listedKeysOf(core::FillStatement(students(), filters, {}, core::Selecting::RowIds)), keys);
        EXPECT_EQ(keysById(core::RowsByIdStatement(QStringLiteral("MasterSiswa"), ids), ids), keys);
        QVariantList padded = ids;
        padded << QVariant() << QVariant();  // a null id stands for none
        EXPECT_EQ(keysById(core::RowsByIdStatement(QStringLiteral("MasterSiswa"), padded), ids), keys);
    }
    EXPECT_EQ(listedKeysOf(core::SearchStatement(students(), QStringLiteral("budi"), core::Selecting::RowIds)),
              keysOf(core::SearchStatement(students(), QStringLiteral("budi"))));
    const QVariantList found = idsOf(core::SearchStatement(students(), QStringLiteral("budi"), core::Selecting::RowIds));
    EXPECT_EQ(keysById(core::RowsByIdStatement(QStringLiteral("MasterSiswa"), found), found),
              keysOf(core::SearchStatement(students(), QStringLiteral("budi"))));
    const QVariantList all = idsOf(core::SearchStatement(students(), QString(), core::Selecting::RowIds));
    ASSERT_EQ(all.size(), 7);
    const core::Statement stretch =
        core::RowsInIdRangeStatement(QStringLiteral("MasterSiswa"), all[1].toLongLong(), all[3].toLongLong());
    EXPECT_EQ(idsOf(stretch), all.mid(1, 3));
    EXPECT_THROW(core::RowsByIdStatement(QStringLiteral("MasterSiswa; DROP"), {1}), std::invalid_argument);
}

TEST_F(ListQueryTest, FilterEntriesAreTheDistinctValuesNullIncluded) {
    core::Conn.Execute(QStringLiteral("UPDATE MasterSiswa SET Kelas = NULL WHERE Kode = 'S06'"));
    const QVariantList values =
        core::ReadValues(core::Conn, core::FilterEntriesStatement(students(), 1)).Value();
    std::set<QString> texts;
    int nulls = 0;
    for (const QVariant& v : values) v.isNull() ? void(++nulls) : void(texts.insert(v.toString()));
    EXPECT_EQ(texts, (std::set<QString>{"X", "XI"}));
    EXPECT_EQ(nulls, 1);
}

TEST_F(ListQueryTest, ExportHasItsOwnConditionAndMayIgnoreTheFilters) {
    core::ListEntity e = students();
    e.listedWhenFilled = QStringLiteral("Kode");
    EXPECT_EQ(keysOf(core::ExportStatement(e, {"L", "X"})), QStringList{"S02"});
    e.exportFilters = false;
    EXPECT_EQ(keysOf(core::ExportStatement(e, {"L", "X"})).size(), 6);
    // Further conditions (a date range) are values too.
    std::vector<core::Condition> extra{{"Kode", core::Comparison::AtLeast, "S02"},
                                       {"Kode", core::Comparison::AtMost, "S04"}};
    EXPECT_EQ(keysOf(core::FillStatement(students(), {"SEMUA", "SEMUA"}, extra)),
              (QStringList{"S02", "S04"}));
}

TEST_F(ListQueryTest, AMomentRangeTakesBothStoredDateFormsInclusiveToMidnightOfItsLastDay) {
    core::ListEntity cash;
    cash.table = QStringLiteral("TrsKas");
    cash.listedWhenFilled = QStringLiteral("Kode");
    struct Row {
        const char *kode, *tanggal;  // nullptr: no date stored
    };
    for (const Row& r : std::initializer_list<Row>{
             {"A-before", "2020-05-31 23:59:59"},
             {"B-first-date", "2020-06-01"},
             {"C-first-midnight", "2020-06-01 00:00:00"},
             {"D-middle", "2020-06-15 08:30:00"},
             {"E-last-date", "2020-06-30"},
             {"F-last-midnight", "2020-06-30 00:00:00"},
             {"G-last-later", "2020-06-30 00:00:01"},
             {"H-after-date", "2020-07-01"},
             {"I-none", nullptr},
             {"J-not-a-date", "kemarin"},
         })
        EXPECT_TRUE(core::Conn.Execute(QStringLiteral("INSERT INTO TrsKas (Kode, Tanggal) VALUES (?, ?)"),
                                       {QString::fromLatin1(r.kode),
                                        r.tanggal ? QVariant(QString::fromLatin1(r.tanggal)) : QVariant()}));
    auto range = [](const QVariant& first, const QVariant& last) {
        return std::vector<core::Condition>{
            {QStringLiteral("Tanggal"), core::Comparison::AtLeast, first, true},
            {QStringLiteral("Tanggal"), core::Comparison::AtMost, last, true}};
    };
    struct Case {
        QVariant first, last;
        QStringList keys;
    } cases[] = {
        {QDate(2020, 6, 1), QDate(2020, 6, 30),
         {"B-first-date", "C-first-midnight", "D-middle", "E-last-date", "F-last-midnight"}},
        {QDate(2020, 6, 30), QDate(2020, 6, 30), {"E-last-date", "F-last-midnight"}},
        {QDate(2020, 6, 30), QDate(2020, 6, 1), {}},  // first after last
        // A bound moment compares the same way as a bound date.
        {QDateTime(QDate(2020, 6, 15), QTime(8, 30)), QDateTime(QDate(2020, 7, 1), QTime(0, 0)),
         {"D-middle", "E-last-date", "F-last-midnight", "G-last-later", "H-after-date"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keysOf(core::FillStatement(cash, {}, range(c.first, c.last))), c.keys)
            << c.first.toString().toStdString() << " .. " << c.last.toString().toStdString();
}

TEST_F(ListQueryTest, NamesThatAreNotIdentifiersAreRefused) {
    core::ListEntity e = students();
    e.table = QStringLiteral("MasterSiswa; DROP TABLE MasterSiswa");
    EXPECT_THROW(core::FillStatement(e, {}), std::invalid_argument);
    e = students();
    e.filters[0].column = QStringLiteral("JK = JK OR 1");
    EXPECT_THROW(core::FillStatement(e, {"L", "SEMUA"}), std::invalid_argument);
    EXPECT_THROW(core::DistinctValuesStatement(QStringLiteral("Master JK"), QStringLiteral("Kode")),
                 std::invalid_argument);
}

TEST_F(ListQueryTest, WritesFindTheRecordByItsStoredKeyAndReportWhatChanged) {
    const QString table = QStringLiteral("MASTERSiswa"), key = QStringLiteral("Kode");
    // The key stored with blanks around it is found as stored.
    EXPECT_TRUE(core::UpdateRecord(core::Conn, table, key, QStringLiteral(" S05 "),
                                   {{"Kode", "S05"}, {"Nama", "Citra"}}));
    auto record = core::ReadRecord(core::Conn, core::KeyStatement(students(), QStringLiteral("S05")));
    ASSERT_TRUE(record.Found());
    EXPECT_EQ(record->Value(QStringLiteral("nama")).toString(), QStringLiteral("Citra"));
    // Gone, or a key another row holds: no change, and it says so.
    EXPECT_FALSE(core::UpdateRecord(core::Conn, table, key, QStringLiteral("TIDAKADA"), {{"Nama", "x"}}));
    EXPECT_FALSE(core::UpdateRecord(core::Conn, table, key, QStringLiteral("S05"), {{"Kode", "S01"}}));
    EXPECT_FALSE(core::InsertRecord(core::Conn, table, {{"Kode", "s01"}, {"Nama", "Ganda"}}));
    EXPECT_TRUE(core::InsertRecord(core::Conn, table, {{"Kode", "S'09"}, {"Nama", "D'Arc"}}));
    EXPECT_TRUE(core::DeleteRecord(core::Conn, table, key, QStringLiteral("S'09")));
    EXPECT_FALSE(core::DeleteRecord(core::Conn, table, key, QStringLiteral("S'09")));
    EXPECT_TRUE(core::ReadRecord(core::Conn, core::KeyStatement(students(), QStringLiteral("S'09"))).Missing());
}

TEST(CellDisplay, ShowsEachValueAsItsColumnSays) {
    using core::CellDisplay;
    struct Case {
        QVariant value;
        CellDisplay display;
        QString shown;
    } cases[] = {
        {QString("  A1 "), CellDisplay::Trimmed, "A1"},
        {QString("  A1 "), CellDisplay::AsStored, "  A1 "},
        {QVariant(), CellDisplay::AsStored, ""},
        {QString("perBULAN ini"), CellDisplay::ProperCase, "Perbulan Ini"},
        {QString("2020-07-03"), CellDisplay::UsDate, "7/3/2020"},
        {QString("2020-12-31 14:05:09"), CellDisplay::UsDate, "12/31/2020 2:05:09 PM"},
        {QString("bukan tanggal"), CellDisplay::UsDate, "bukan tanggal"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::DisplayText(c.value, c.display), c.shown) << c.value.toString().toStdString();
}

TEST_F(ListQueryTest, JoinedCellsKeepTheirBlankWhenAPartIsEmpty) {
    std::vector<core::ListColumn> columns{
        {"Kode", 1500, {"Kode"}, core::CellDisplay::Trimmed},
        {"Kelas Kategori", 1500, {"Kelas", "Kategori"}},
    };
    core::RowReader reader(columns, QStringLiteral("Kode"));
    db::Query q = core::Conn.Prepare(QStringLiteral("SELECT * FROM MasterSiswa WHERE Kode IN (' S05 ', 'S01') ORDER BY Kode"));
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(reader.StoredKey(q), QStringLiteral(" S05 "));
    EXPECT_EQ(reader.Cells(q), (QStringList{"S05", "XI Reguler"}));
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(reader.Cells(q), (QStringList{"S01", "X "}));
}

}  // namespace

namespace {

// A list's date column read from the file shows what DisplayText shows of the value: every stored
// form, Null, texts that are no dates and values of other kinds.
TEST_F(ListQueryTest, ADateCellShowsWhatDisplayTextShowsOfItsValue) {
    struct Case {
        QVariant stored;
        const char* shown;
    } cases[] = {
        {QString("2020-07-03"), "7/3/2020"},
        {QString("2020-12-31 14:05:09"), "12/31/2020 2:05:09 PM"},
        {QString("2020-12-31 00:00:00"), "12/31/2020"},
        {QString("2020-01-02 00:00:01"), "1/2/2020 12:00:01 AM"},
        {QString("2020-01-02 12:30:00"), "1/2/2020 12:30:00 PM"},
        {QString("0999-10-11"), "10/11/0999"},
        {QString(" 2020-07-03 "), "7/3/2020"},
        {QString("2020-02-30"), "2020-02-30"},
        {QString("2020-07-03 24:00:00"), "2020-07-03 24:00:00"},
        {QString("bukan tanggal"), "bukan tanggal"},
        {QString(""), ""},
        {QVariant(), ""},
        {qlonglong(20200703), "20200703"},
        {1.5, "1.5"},
    };
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral("CREATE TABLE Tanggalan (Kode TEXT, Teks TEXT, Nilai)")));
    int n = 0;
    for (const Case& c : cases)
        ASSERT_TRUE(core::Conn.Execute(QStringLiteral("INSERT INTO Tanggalan VALUES (?, ?, ?)"),
                                       {QString::number(++n), c.stored, c.stored}));
    const std::vector<core::ListColumn> columns{
        {"Teks", 1500, {"Teks"}, core::CellDisplay::UsDate},
        {"Nilai", 1500, {"Nilai"}, core::CellDisplay::UsDate},
    };
    core::RowReader reader(columns, QStringLiteral("Kode"));
    db::Query q = core::Conn.Prepare(QStringLiteral("SELECT * FROM Tanggalan ORDER BY rowid"));
    for (const Case& c : cases) {
        ASSERT_TRUE(q.Next());
        const std::string what = c.stored.toString().toStdString();
        const QStringList cells = reader.Cells(q);
        EXPECT_EQ(cells.value(1), QString::fromUtf8(c.shown)) << what;
        EXPECT_EQ(cells.value(1), core::DisplayText(q.Value(2), core::CellDisplay::UsDate)) << what;
        // A text column holds the number's text; shown as the text DisplayText shows.
        EXPECT_EQ(cells.value(0), core::DisplayText(q.Value(1), core::CellDisplay::UsDate)) << what;
    }
}

}  // namespace
