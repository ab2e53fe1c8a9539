// Ubah on every list window while another program holds the database file: the record that could
// not be read opens no dialog and the user is told why; once the file is free the dialog opens
// filled, and Simpan writes the record back as it was.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <functional>

#include "accounts/aa_akun.h"
#include "controls/gloss_button.h"
#include "accounts/aa_akun_tagihan.h"
#include "bills/bb_tagihan.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/import_rows.h"
#include "forms/input_form.h"
#include "forms/list_form.h"
#include "forms/single_window.h"
#include "payments/dd_jurnal_kas.h"
#include "students/aa_kelas.h"
#include "students/aa_siswa.h"
#include "students/aa_siswa_import.h"
#include "tests/support/fixtures.h"
#include "tests/support/master_data_fixture.h"
#include "tests/support/window_fixtures.h"

namespace ts = testing_support;

namespace {

struct ListCase {
    const char* name;
    QString table;
    QString key;
    QString insert;  // the row, every column the dialog shows filled
    std::function<forms::ListForm*()> open;
};

const std::vector<ListCase>& listCases() {
    static const std::vector<ListCase> cases = {
        {"students", QStringLiteral("MasterSiswa"), QStringLiteral("26001"),
         QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, JK, T, TL, Agama, Alamat, Keterangan, "
                        "Kelas, Kategori, TA) VALUES ('26001', 'Adi Pratama', 'Laki-laki', 'Bandung', "
                        "'1/1/2011', 'Islam', 'Jl. Merdeka No. 3', '', 'X-A', 'Reguler', '2026/2027')"),
         ts::OpenFilledList<students::AaSiswa>},
        {"classes", QStringLiteral("MasterKelas"), QStringLiteral("X-A"),
         QStringLiteral("INSERT INTO MasterKelas (Kode, Nama) VALUES ('X-A', 'Sepuluh A')"),
         ts::OpenFilledList<students::AaKelas>},
        {"cash accounts", QStringLiteral("MasterAkun"), QStringLiteral("4101"),
         QStringLiteral("INSERT INTO MasterAkun (Kode, Nama, Kategori) VALUES ('4101', 'SPP', 'Pendapatan')"),
         ts::OpenFilledList<accounts::AaAkun>},
        {"fee accounts", QStringLiteral("MasterAkunTagihan"), QStringLiteral("4101X-AReguler20262027"),
         QStringLiteral("INSERT INTO MasterAkunTagihan (Kode, Nama, Kelas, AkunKode, AkunNama, Jumlah, "
                        "Kategori, TA) VALUES ('4101X-AReguler20262027', 'SPP Kelas X-A Reguler 2026/2027', "
                        "'X-A', '4101', 'SPP', '150000', 'Reguler', '2026/2027')"),
         ts::OpenFilledList<accounts::AaAkunTagihan>},
        {"bills", QStringLiteral("TrsTagihan"), QStringLiteral("T-0701"),
         QStringLiteral("INSERT INTO TrsTagihan (Kode, Tanggal, Nama, Kelas, AkunKode, AkunNama, Kategori, "
                        "SiswaKode, SiswaNama, Jumlah, Dibayar, Kurang, Status, TA, TanggalJT) VALUES "
                        "('T-0701', '2026-12-01', 'SPP Juli', 'X-A', '4101', 'SPP', 'Reguler', '26001', "
                        "'Adi Pratama', '150000', '0', '150000', 'belum lunas', '2026/2027', '2026-12-31')"),
         ts::OpenFilledList<bills::BbTagihan>},
        {"cash journal", QStringLiteral("TrsKas"), QStringLiteral("K-10"),
         QStringLiteral("INSERT INTO TrsKas (Kode, Nama, Tanggal, PihakKode, PihakNama, KasMasuk, KasKeluar, "
                        "Keterangan, AkunKode, AkunNama, Kategori, TA) VALUES ('K-10', 'Beli kapur', "
                        "'2026-12-12', 'P1', 'Toko Jaya', '0', '50000', 'tunai', '5101', 'ATK', "
                        "'Kas Keluar', '2026/2027')"),
         ts::OpenFilledList<payments::DdJurnalKas>},
    };
    return cases;
}

class ListEditTest : public ts::MasterDataWindowTest {
protected:
    // Every column of the record, as stored.
    static QVariantList stored(const ListCase& c) {
        db::Connection look = ts::OpenFile(core::DatabasePath);
        db::Query row = look.Prepare(QStringLiteral("SELECT * FROM %1 WHERE Kode = ?").arg(c.table), {c.key});
        QVariantList values;
        if (!row.Next()) return values;
        for (int i = 0; i < row.ColumnCount(); ++i) values << row.Value(i);
        return values;
    }
    static forms::InputForm* shownDialog() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<forms::InputForm*>(window); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }
    static bool select(forms::ListForm& list, const QString& key) {
        forms::ListModel& model = *list.Model();
        for (int r = 0; r < model.rowCount(); ++r) {
            if (model.Row(r).storedKey != key) continue;
            list.LV1->setCurrentIndex(model.index(r, 1));
            return true;
        }
        return false;
    }

    ts::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(15, 30))};
};

TEST_F(ListEditTest, UbahOnARecordTheHeldFileKeepsFromItOpensNoDialogAndSimpanLaterKeepsTheRow) {
    for (const ListCase& c : listCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(core::Conn.Execute(c.insert));
        const QVariantList before = stored(c);
        ASSERT_FALSE(before.isEmpty());
        forms::ListForm* list = c.open();
        ASSERT_TRUE(list);
        ASSERT_TRUE(select(*list, c.key)) << "the row was read";
        ASSERT_FALSE(list->CmdRubah->isHidden());

        const size_t told = dialogs.messages().size();
        {
            db::Connection otherProgram = ts::OpenFile(core::DatabasePath);
            // The user's own wait, made short: the test does not measure it.
            ASSERT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 50")));
            ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
            list->Rubah();
            EXPECT_EQ(shownDialog(), nullptr) << "no dialog on a record not read";
            ASSERT_EQ(dialogs.messages().size(), told + 1);
            EXPECT_EQ(dialogs.messages().back().text,
                      QStringLiteral("    Data tidak bisa diubah, data ini belum bisa dibaca   \r\n"
                                     "    Sebab: database sedang dipakai komputer atau program lain, "
                                     "ulangi sebentar lagi (database is locked)   "));
        }

        list->Rubah();
        forms::InputForm* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr) << "the file is free: the dialog opens";
        EXPECT_EQ(dialogs.messages().size(), told + 1);
        EXPECT_EQ(dialog->TextBox(QStringLiteral("Kode"))->text(), c.key) << "filled";
        dialog->CmdSimpanEdit_Click();
        EXPECT_EQ(shownDialog(), nullptr) << "saved and closed";
        EXPECT_EQ(dialogs.messages().size(), told + 1) << dialogs.messages().back().text.toStdString();
        EXPECT_EQ(stored(c), before) << "Simpan writes the row back as it was";

        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A backup put back in the file's place by hand while a list stands open (a copy renamed over
// it), the record changed in the copy: Ubah reads the record from the file at the path, so the
// dialog shows, and Simpan writes back, what that file holds; Hapus deletes it there. Neither
// reads or writes the file put aside, which no one will ever open again.
TEST_F(ListEditTest, UbahAndHapusAfterABackupWasPutBackWorkOnTheFileAtThePath) {
    for (const ListCase& c : listCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(core::Conn.Execute(c.insert));
        forms::ListForm* list = c.open();
        ASSERT_TRUE(list);
        ASSERT_TRUE(select(*list, c.key)) << "the row was read";

        // A column the dialog shows as stored: a fee account's name is made from its choices.
        const bool fee = c.table == QStringLiteral("MasterAkunTagihan");
        const QString column = fee ? QStringLiteral("Jumlah") : QStringLiteral("Nama");
        const QString fromBackup = fee ? QStringLiteral("175000") : QStringLiteral("Dari cadangan");
        const QString backup = core::DatabasePath + QStringLiteral(".cadangan");
        ASSERT_TRUE(QFile::copy(core::DatabasePath, backup));
        {
            db::Connection copy = ts::OpenFile(backup);
            ASSERT_TRUE(copy.Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE Kode = ?").arg(c.table, column),
                                     {fromBackup, c.key}));
        }
        ASSERT_TRUE(QFile::remove(core::DatabasePath));
        ASSERT_TRUE(QFile::rename(backup, core::DatabasePath));

        const size_t told = dialogs.messages().size();
        list->Rubah();
        forms::InputForm* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->CmdSimpanEdit_Click();
        EXPECT_EQ(shownDialog(), nullptr) << "saved and closed";
        ASSERT_EQ(dialogs.messages().size(), told);
        const QVariantList afterEdit = stored(c);
        ASSERT_FALSE(afterEdit.isEmpty());
        EXPECT_TRUE(afterEdit.contains(fromBackup))
            << "the record was read from the file put back, not from the one it replaced";

        ASSERT_TRUE(select(*list, c.key));
        dialogs.answerNext(platform::MessageAnswer::Yes);
        dialogs.answerNext(platform::MessageAnswer::Yes);
        list->Hapus();
        EXPECT_EQ(dialogs.messages().size(), told + 2) << "the two questions, no failure";
        EXPECT_TRUE(stored(c).isEmpty()) << "deleted from the file at the path";

        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace

namespace {

// A record gone when Ubah read it opens the dialog as loaded, as the design has it. Should the
// record be back by the time Simpan is pressed (another desk added it again), the save writes the
// code and the name the user typed and nothing the dialog never read: the stored rest stays.
TEST_F(ListEditTest, AnEditOfARecordNotReadWritesOnlyWhatTheUserTyped) {
    const ListCase& c = listCases().front();
    ASSERT_TRUE(core::Conn.Execute(c.insert));
    forms::ListForm* list = c.open();
    ASSERT_TRUE(select(*list, c.key));
    ts::RunOn(core::DatabasePath, QStringLiteral("DELETE FROM MasterSiswa WHERE Kode = '26001'"));
    list->Rubah();
    forms::InputForm* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr) << "a record gone opens the empty dialog";
    EXPECT_TRUE(dialog->TextBox(QStringLiteral("Nama"))->text().isEmpty());
    EXPECT_TRUE(dialogs.messages().empty());

    ts::RunOn(core::DatabasePath, c.insert);
    const QVariantList before = stored(c);
    ts::TypeKeys(dialog, QStringLiteral("Kode"), QStringLiteral("26001"));
    ts::TypeKeys(dialog, QStringLiteral("Nama"), QStringLiteral("Adi P."));
    dialog->CmdSimpanEdit_Click();
    EXPECT_EQ(shownDialog(), nullptr);
    QVariantList after = stored(c);
    ASSERT_EQ(after.size(), before.size());
    QVariantList expected = before;
    expected[1] = QStringLiteral("Adi P.");
    EXPECT_EQ(after, expected) << "only the code and the name typed are written";
}

}  // namespace

namespace {

// A record whose columns the dialog shows are Null, the import's kind of row (an empty cell is
// written as Null): Ubah, then Simpan with nothing typed, leaves every Null as it was, in every
// dialog. An empty box that read Null is no '' typed.
TEST_F(ListEditTest, SimpanWithNothingTypedKeepsEveryNullColumn) {
    struct NullCase {
        const char* name;
        const ListCase& list;
        std::function<void()> add;  // the record, as much Null as the dialog lets be saved
    };
    const auto listCase = [](const char* name) -> const ListCase& {
        for (const ListCase& c : listCases())
            if (std::string(c.name) == name) return c;
        return listCases().front();
    };
    const NullCase cases[] = {
        {"a student the import added", listCase("students"),
         [] {
             core::ImportRow row;
             row.cells = QStringList{"26001", "Adi Pratama", "L"};
             row.sheetRow = 2;
             const core::ImportResult result = core::ImportRows(
                 core::Conn, students::StudentImportDesign().table, core::ImportMode::Normal, {row});
             EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
         }},
        {"a cash account without its category", listCase("cash accounts"),
         [] { ts::RunOn(core::DatabasePath, "INSERT INTO MasterAkun (Kode, Nama) VALUES ('4101', 'SPP')"); }},
        {"a fee account without its amount", listCase("fee accounts"),
         [] {
             ts::RunOn(core::DatabasePath,
                       "INSERT INTO MasterAkunTagihan (Kode, Nama, Kelas, AkunKode, AkunNama, Kategori, TA) "
                       "VALUES ('4101X-AReguler20262027', 'SPP Kelas X-A Reguler 2026/2027', 'X-A', '4101', "
                       "'SPP', 'Reguler', '2026/2027')");
         }},
        {"a bill with only its amount", listCase("bills"),
         [] {
             ts::RunOn(core::DatabasePath,
                       "INSERT INTO TrsTagihan (Kode, Nama, Jumlah) VALUES ('T-0701', 'SPP Juli', '150000')");
         }},
        {"a cash entry with only its date", listCase("cash journal"),
         [] {
             ts::RunOn(core::DatabasePath,
                       "INSERT INTO TrsKas (Kode, Nama, Tanggal) VALUES ('K-10', 'Beli kapur', '2026-12-12')");
         }},
    };
    for (const NullCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.add();
        const QVariantList before = stored(c.list);
        ASSERT_FALSE(before.isEmpty());
        ASSERT_GT(std::count_if(before.begin(), before.end(), [](const QVariant& v) { return v.isNull(); }), 0);
        forms::ListForm* list = c.list.open();
        ASSERT_TRUE(select(*list, c.list.key));
        list->Rubah();
        forms::InputForm* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->CmdSimpanEdit_Click();
        EXPECT_EQ(shownDialog(), nullptr) << "saved and closed";
        EXPECT_EQ(stored(c.list), before);

        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
