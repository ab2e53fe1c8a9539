// The cash entry dialog with its journal: its fields and places, adding with every check message,
// editing a payment's entry and a hand-made one, amounts refused unless whole rupiah, the failures
// that keep the dialog open, the pick lists, and the date a new entry starts with.

#include <gtest/gtest.h>

#include <set>

#include "controls/gloss_button.h"
#include "forms/design.h"
#include "payments/dd_jurnal_kas_input.h"
#include "tests/payments/journal_fixture.h"
#include "tests/support/qstring_print.h"

using namespace journal_tests;
using payments::CashDateFilter;
using payments::DdJurnalKas;
using payments::DdJurnalKasInput;

namespace {

using testing_support::Type;
using testing_support::TypeKeys;

// Compared exactly, trailing blanks included, so a message that differs only in its padding fails
// the check.
const QString kSaveFailed =
    QStringLiteral("Tidak berhasil menyimpan data, mungkin ada kode yang sama   ");
// The eleven columns the dialog writes, in field order. Stored returns them in this order, so
// value(1) is Nama, value(2) Tanggal and value(7) AkunNama, which are the indexes the tests read.
const QStringList kWritten{"Kode",     "Nama",     "Tanggal",   "Kategori",  "KasMasuk", "KasKeluar",
                           "AkunKode", "AkunNama", "PihakKode", "PihakNama", "TA"};

// Adds helpers that open the dialog from the journal list and read rows straight from TrsKas,
// bypassing the list.
class CashEntryTest : public JournalTest {
protected:
    // Selects the row showing `code` and opens the dialog on it.
    DdJurnalKasInput* Edit(DdJurnalKas* list, const QString& code) {
        // Loads every row first, so rowCount covers them all; a code in a row not yet fetched
        // would otherwise be missed and the previous selection kept.
        list->Model()->FetchAll();
        // Matches cell 0 of the row, which is the trimmed code the list shows, so "K-2" finds the
        // row stored as " K-2 ". If several rows match, the last one found stays selected.
        for (int r = 0; r < list->Model()->rowCount(); ++r)
            if (list->Model()->Row(r).cells.value(0) == code)
                list->LV1->setCurrentIndex(list->Model()->index(r, 0));
        // Rubah opens on the current row. IfLoaded gives the open dialog or null, so a caller can
        // assert that it opened.
        list->Rubah();
        return DdJurnalKasInput::IfLoaded();
    }
    DdJurnalKasInput* Add(DdJurnalKas* list) {
        // Tambah opens the dialog for a new entry; the result is read back through IfLoaded, as in
        // Edit.
        list->Tambah();
        return DdJurnalKasInput::IfLoaded();
    }
    using JournalTest::Add;

    // The stored row by its code: every column named, Null as a null QVariant.
    QVariantList Stored(const QString& kode, const QStringList& columns = kWritten) {
        // The column names come only from the tests' own lists; the code is bound as a parameter,
        // so it is matched exactly, blanks included.
        db::Query q = core::Conn.Prepare(
            QStringLiteral("SELECT %1 FROM TrsKas WHERE Kode = ?").arg(columns.join(QStringLiteral(", "))),
            {kode});
        QVariantList values;
        // With no row for the code the list stays empty; the tests use isEmpty to prove a row is
        // gone or was never written.
        if (q.Next())
            for (int i = 0; i < q.ColumnCount(); ++i) values << q.Value(i);
        return values;
    }
    // Text columns read the box, and Kategori, AkunKode and TA read the combo. Tanggal has a
    // picker instead, so callers skip it and read DatePicker.
    static QString Shown(DdJurnalKasInput* d, const QString& column) {
        if (QLineEdit* box = d->TextBox(column)) return box->text();
        return d->Combo(column)->Text();
    }
};

// Checks the design values as they stand, in the units forms::Px and forms::PxRect convert to
// pixels.
TEST(CashEntryParameters, AreThoseOfTheCashEntryDialog) {
    const forms::InputDesign d = payments::CashEntryDesign();
    EXPECT_EQ(d.captionWord, QStringLiteral("kas"));
    EXPECT_EQ(d.table.toLower(), QStringLiteral("trskas"));
    EXPECT_EQ(d.codeMissingOnNew, QStringLiteral("    Isikan kode Kas   "));
    EXPECT_EQ(d.codeMissingOnEdit, QStringLiteral("    Isikan barcode / kode Kas   "));
    EXPECT_EQ(d.nameMissing, QStringLiteral("    Isikan nama Kas    "));
    EXPECT_EQ(d.clientSize, QSize(8250, 6705));
    EXPECT_EQ(d.saveLeft, 1800);
    EXPECT_EQ(d.buttonsTop, 6000);
    EXPECT_EQ(d.keluarLeft, 6480);
    // With no date of its own, a new entry starts at the clock's today, as the next tests show.
    EXPECT_FALSE(d.dateDefault.isValid());  // today, not a date of its own

    using forms::FieldKind;
    // The expected fields, in the order the design lists them.
    struct Field {
        const char* column;
        FieldKind kind;
        int top, width;
        const char *label, *pickTable;
    } fields[] = {
        {"Kode", FieldKind::Text, 360, 3135, "Kode", ""},
        {"Nama", FieldKind::Text, 840, 5895, "Nama", ""},
        {"Tanggal", FieldKind::Date, 1320, 3135, "Tanggal", ""},
        {"Kategori", FieldKind::Combo, 1800, 3135, "Kategori", "MasterKategori"},
        {"KasMasuk", FieldKind::Text, 2280, 3135, "Kas Masuk", ""},
        {"KasKeluar", FieldKind::Text, 2760, 3135, "Kas Keluar", ""},
        {"AkunKode", FieldKind::Combo, 3240, 3135, "AkunKode", ""},
        {"AkunNama", FieldKind::Text, 3720, 3135, "AkunNama", ""},
        {"PihakKode", FieldKind::Text, 4200, 3135, "Pihak Kode", ""},
        {"PihakNama", FieldKind::Text, 4680, 3135, "Pihak Nama", ""},
        {"TA", FieldKind::Combo, 5160, 3135, "Tahun Ajaran", "MasterTA"},
    };
    // The count is asserted first, so the loop never indexes past the end of d.fields.
    ASSERT_EQ(d.fields.size(), std::size(fields));
    for (size_t i = 0; i < std::size(fields); ++i) {
        const forms::InputField& f = d.fields[i];
        const Field& e = fields[i];
        EXPECT_EQ(f.column, QString::fromLatin1(e.column));
        EXPECT_EQ(f.kind, e.kind) << e.column;
        // Every field sits at left 1800. The date picker is 375 high and every other field 360.
        const int height = e.kind == FieldKind::Date ? 375 : 360;
        EXPECT_EQ(f.geometry, QRect(1800, e.top, e.width, height)) << e.column;
        EXPECT_EQ(f.label, QString::fromLatin1(e.label)) << e.column;
        EXPECT_EQ(f.pickTable, QString::fromLatin1(e.pickTable)) << e.column;
        // No field has a lookup word, and only the date field stores an ISO date.
        EXPECT_TRUE(f.lookupWord.isEmpty()) << e.column;
        EXPECT_EQ(f.dateStored == forms::DateStored::IsoDate, e.kind == FieldKind::Date) << e.column;
    }
}

TEST_F(CashEntryTest, AddChecksTheTrimmedCodeAndTheNameThenStoresElevenColumnsAsTyped) {
    DdJurnalKas* list = OpenFilled();
    // Turning on the default range here means the list's refill after the save applies that range
    // (checked at the end).
    CashDateFilter::Of(*list)->TxtTanggal->PickEntry(1);  // the default range on
    DdJurnalKasInput* d = Add(list);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Kas"));
    // The design's client size, converted to pixels.
    EXPECT_EQ(d->size(), QSize(forms::Px(8250), forms::Px(6705)));
    EXPECT_FALSE(d->CmdSimpan->isHidden());
    EXPECT_TRUE(d->CmdSimpanEdit->isHidden());
    // Both save buttons share one place; only the one for the current mode is shown.
    EXPECT_EQ(d->CmdSimpan->geometry(), d->CmdSimpanEdit->geometry());
    EXPECT_EQ(d->CmdKeluar->geometry(), forms::PxRect(6480, 6000, 1215, 375));
    // main.locks records each lock change. Opening locks the main window (true), and the close
    // after the save adds false.
    EXPECT_EQ(main.locks, std::vector<bool>{true});
    // The clock reads 12 December 2026, so the new entry's picker starts there.
    EXPECT_EQ(d->DatePicker("Tanggal")->date(), QDate(2026, 12, 12));  // today

    // Each row is typed over the previous one in the same open dialog.
    struct Check {
        const char *code, *name, *message;
    } checks[] = {
        {"", "Bayar listrik", "    Isikan kode Kas   "},
        {"   ", "Bayar listrik", "    Isikan kode Kas   "},  // blanks only are no code
        {"", "", "    Isikan kode Kas   "},                   // the code is checked first
        {"K-20", "", "    Isikan nama Kas    "},
    };
    // Every refused click shows one plain OK message with no title or icon and leaves the dialog
    // open.
    for (const Check& c : checks) {
        Type(d, "Kode", QString::fromUtf8(c.code));
        Type(d, "Nama", QString::fromUtf8(c.name));
        d->CmdSimpan->Click();
        // Asserted before back(), which would be undefined on an empty list.
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_EQ(dialogs.messages().back().text, QString::fromUtf8(c.message)) << c.code << '|' << c.name;
        EXPECT_EQ(dialogs.messages().back().title, QString());
        EXPECT_EQ(dialogs.messages().back().buttons, platform::MessageButtons::Ok);
        EXPECT_EQ(dialogs.messages().back().icon, platform::MessageIcon::None);
        EXPECT_EQ(DdJurnalKasInput::IfLoaded(), d);
    }
    // Still the five rows OpenFilled put in: no refused check wrote anything.
    EXPECT_EQ(core::Conn.Scalar(QStringLiteral("SELECT count(*) FROM TrsKas")).toInt(), 5);

    // An amount is whole rupiah, its blanks dropped, or empty; account and party typed apart; the
    // code loses its blanks.
    const QStringList typed{" K-20 ", "Bayar listrik ", "", "Kas Keluar", "", "150 000",
                            "5102",   "Listrik",        "PLN", "P'LN",   "2026/2027"};
    // typed lines up with kWritten. Index 2 (Tanggal) is skipped, so the picker keeps today.
    for (int i = 0; i < kWritten.size(); ++i)
        if (kWritten[i] != QLatin1String("Tanggal")) Type(d, kWritten[i], typed[i]);
    // Stored result: " K-20 " becomes "K-20", the name keeps its trailing blank, "150 000" becomes
    // "150000", and the empty KasMasuk is stored as "", not Null.
    d->CmdSimpan->Click();
    EXPECT_EQ(Stored("K-20"),
              (QVariantList{"K-20", "Bayar listrik ", "2026-12-12", "Kas Keluar", "", "150000",
                            "5102", "Listrik", "PLN", "P'LN", "2026/2027"}));
    // Nothing computes the rest of a hand-made entry.
    EXPECT_EQ(Stored("K-20", {"Waktu", "Jumlah", "Keterangan"}),
              (QVariantList{QVariant(), QVariant(), QVariant()}));
    // A successful save closes the dialog and releases the lock.
    EXPECT_EQ(DdJurnalKasInput::IfLoaded(), nullptr);
    EXPECT_EQ(main.locks, (std::vector<bool>{true, false}));
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Input data berhasil disimpan"));
    // The status line shows the success text and its timer runs.
    EXPECT_TRUE(list->TimerInformasi->Enabled());
    // Dated today, the new entry shows in the default range the list still applies.
    EXPECT_EQ(Column(*list, 1), (QStringList{"K-10", "K-20", "T-0701"}));
}

// A clash with an existing code must keep everything the user typed.
TEST_F(CashEntryTest, ACodeAnotherEntryHoldsFailsAndKeepsTheDialogWithWhatWasTyped) {
    DdJurnalKas* list = OpenFilled();
    DdJurnalKasInput* d = Add(list);
    // The save is expected to fail, so the clash with T-0701 ignores letter case.
    Type(d, "Kode", "t-0701");  // a payment's entry, in other letters
    Type(d, "Nama", "Ganda");
    d->CmdSimpan->Click();
    EXPECT_EQ(dialogs.messages().back().text, kSaveFailed);
    EXPECT_EQ(DdJurnalKasInput::IfLoaded(), d);
    EXPECT_EQ(Shown(d, "Nama"), QStringLiteral("Ganda"));
    // On failure the list's status line stays hidden.
    EXPECT_FALSE(list->TxtInformasi->isVisibleTo(list));
    // The row that holds the code is untouched.
    EXPECT_EQ(Stored("T-0701").value(1).toString(), QStringLiteral("SPP Juli"));
    // The same open dialog saves once the code is free, with the name still as typed.
    Type(d, "Kode", "K-21");
    d->CmdSimpan->Click();
    EXPECT_EQ(Stored("K-21").value(1).toString(), QStringLiteral("Ganda"));
}

// The payment row holds columns the dialog never writes; they must survive an edit.
TEST_F(CashEntryTest, EditOfAPaymentEntryWritesElevenColumnsAndKeepsTheOthers) {
    // Fills Waktu, Jumlah and Keterangan, so the test can prove the edit keeps them.
    ASSERT_TRUE(core::Conn.Execute(QStringLiteral(
        "UPDATE TrsKas SET Waktu = '2026-12-12 10:00:00', Jumlah = '150000', "
        "Keterangan = 'Pembayaran siswa', TA = '2026/2027' WHERE Kode = 'T-0701'")));
    DdJurnalKas* list = OpenFilled();
    DdJurnalKasInput* d = Edit(list, "T-0701");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->CmdSimpan->isHidden());
    EXPECT_FALSE(d->CmdSimpanEdit->isHidden());
    // The dialog shows each stored value as text; KasKeluar is the stored "0".
    const QStringList shown{"T-0701", "SPP Juli", "", "Kas Masuk", "150000", "0",
                            "4101",   "SPP",      "12", "Ani Lestari", "2026/2027"};
    for (int i = 0; i < kWritten.size(); ++i) {
        if (kWritten[i] != QLatin1String("Tanggal")) {
            EXPECT_EQ(Shown(d, kWritten[i]), shown[i]) << kWritten[i].toStdString();
        }
    }
    // The picker takes the stored "2026-12-12".
    EXPECT_EQ(d->DatePicker("Tanggal")->date(), QDate(2026, 12, 12));

    // A new code (typed with a blank) moves the entry; the row is rewritten where it stands.
    Type(d, "Kode", "T-0701-X ");
    Type(d, "Nama", "SPP Juli (koreksi)");
    Type(d, "KasKeluar", "");
    // The edit is keyed by the code the row was opened with, so the new code renames the row
    // instead of inserting one.
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(DdJurnalKasInput::IfLoaded(), nullptr);
    // No row is left under the old code.
    EXPECT_TRUE(Stored("T-0701").isEmpty());
    // The trailing blank of "T-0701-X " is trimmed, and the emptied KasKeluar is written as "".
    EXPECT_EQ(Stored("T-0701-X"),
              (QVariantList{"T-0701-X", "SPP Juli (koreksi)", "2026-12-12", "Kas Masuk", "150000", "",
                            "4101", "SPP", "12", "Ani Lestari", "2026/2027"}));
    // The three columns the dialog does not write keep their values.
    EXPECT_EQ(Stored("T-0701-X", {"Waktu", "Jumlah", "Keterangan"}),
              (QVariantList{"2026-12-12 10:00:00", "150000", "Pembayaran siswa"}));
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("Edit data berhasil disimpan"));
    // After the refill, the edited row is selected. It keeps place number 5, and its stored key is
    // the new code.
    const forms::ListRow* row = list->SelectedListRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->number, 5);
    EXPECT_EQ(row->storedKey, QStringLiteral("T-0701-X"));
    // The list shows the date as 12/12/2026 and joins account and party to their names with one
    // blank.
    EXPECT_EQ(row->cells, (QStringList{"T-0701-X", "SPP Juli (koreksi)", "12/12/2026", "150000", "",
                                       "4101 SPP", "12 Ani Lestari", "Kas Masuk"}));

    // Found again at once by the code it now has.
    d = Edit(list, "T-0701-X");
    // The renamed row is found and edited at once under its new code.
    Type(d, "AkunNama", "SPP Bulanan");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(Stored("T-0701-X").value(7).toString(), QStringLiteral("SPP Bulanan"));
    // The list row follows the new account name.
    EXPECT_EQ(list->SelectedListRow()->cells.value(5), QStringLiteral("4101 SPP Bulanan"));
}

// An untouched picker writes back the stored value, time included; a changed one writes a plain
// date.
TEST_F(CashEntryTest, AnEditKeepsAStoredMomentUnlessThePickerChanges) {
    DdJurnalKas* list = OpenFilled();
    // The code the list shows is trimmed, so Edit finds " K-2 " as "K-2".
    DdJurnalKasInput* d = Edit(list, "K-2");  // stored as " K-2 ", dated with a time
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Shown(d, "Kode"), QStringLiteral("K-2"));
    EXPECT_EQ(d->DatePicker("Tanggal")->date(), QDate(2026, 12, 12));
    // Nothing is changed, yet the save writes the stored moment back with its time and stores the
    // code trimmed.
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(Stored("K-2").value(2).toString(), QStringLiteral("2026-12-12 09:15:00"));
    EXPECT_TRUE(Stored(" K-2 ").isEmpty());  // the code is stored trimmed now

    d = Edit(list, "K-2");
    // A new date in the picker replaces the moment with a date and drops the time.
    d->DatePicker("Tanggal")->setDate(QDate(2026, 12, 1));
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(Stored("K-2").value(2).toString(), QStringLiteral("2026-12-01"));
    // The list shows the month and day without leading zeros.
    EXPECT_EQ(list->SelectedListRow()->cells.value(2), QStringLiteral("12/1/2026"));

    // An entry without a date keeps having none.
    d = Edit(list, "K-3");
    // K-3 has Null in Tanggal; with the picker untouched, it stays Null.
    d->CmdSimpanEdit->Click();
    EXPECT_TRUE(Stored("K-3").value(2).isNull());
}

// The date typed by keys over the date the box shows (today on a new entry, the stored one or
// today in an edit) is stored as a date; a partial or impossible one refuses the save, naming
// the box, and writes nothing.
TEST_F(CashEntryTest, ADateTypedByKeysIsStoredAndAPartialOrImpossibleOneIsRefused) {
    // A null entry adds a new row, and a null stored value means the save is refused.
    struct Case {
        const char* entry;  // null: a new entry
        const char* keys;
        const char* stored;  // null: refused
    } cases[] = {
        {nullptr, "8/15/2026", "2026-08-15"},
        {"T-0701", "1/31/2027", "2027-01-31"},
        {"K-3", "12/1/2026", "2026-12-01"},  // no date stored: the box showed today
        {nullptr, "8/15", nullptr},
        {"T-0701", "2/29/2027", nullptr},
    };
    DdJurnalKas* list = OpenFilled();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // New entries get M-1, M-2 and so on; n counts only those.
        const QString code = c.entry ? QString::fromLatin1(c.entry) : QStringLiteral("M-%1").arg(++n);
        // Read before the save, so a refused save can be shown to leave the row unchanged (empty
        // for a new code).
        const QVariantList before = Stored(code);
        DdJurnalKasInput* d = c.entry ? Edit(list, code) : Add(list);
        ASSERT_NE(d, nullptr);
        if (!c.entry) {
            Type(d, "Kode", code);
            Type(d, "Nama", "Beli spidol");
        }
        // TypeKeys replaces the whole date the box shows with the keys given.
        TypeKeys(d, "Tanggal", QString::fromLatin1(c.keys));
        // Counted before the click, so a refusal must add exactly one message.
        const size_t messages = dialogs.messages().size();
        // A new entry saves with CmdSimpan and an edit with CmdSimpanEdit.
        c.entry ? d->CmdSimpanEdit->Click() : d->CmdSimpan->Click();
        if (c.stored) {
            EXPECT_EQ(DdJurnalKasInput::IfLoaded(), nullptr);
            // Stored as an ISO date, e.g. 8/15/2026 becomes "2026-08-15".
            EXPECT_EQ(Stored(code).value(2).toString(), QString::fromLatin1(c.stored));
        } else {
            // "8/15" has no year, and 2/29/2027 does not exist because 2027 is not a leap year;
            // both are refused.
            ASSERT_EQ(dialogs.messages().size(), messages + 1);
            EXPECT_EQ(dialogs.messages().back().text,
                      QStringLiteral("    Isikan Tanggal dengan tanggal yang benar "
                                     "(bulan/tanggal/tahun, misalnya 8/15/2026)   "));
            EXPECT_EQ(Stored(code), before);
            // Closes the refused dialog by hand, so the next case can open one.
            d->Keluar();
        }
        // Runs pending deferred deletes, so the closed dialog is destroyed before the next case
        // opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// One edit dialog on K-9 takes every check in turn.
TEST_F(CashEntryTest, EditChecksAndFailuresKeepTheDialogAndChangeNothing) {
    DdJurnalKas* list = OpenFilled();
    DdJurnalKasInput* d = Edit(list, "K-9");
    struct Check {
        const char *code, *name, *message;
    } checks[] = {
        {"", "Listrik", "    Isikan barcode / kode Kas   "},
        {"  ", "Listrik", "    Isikan barcode / kode Kas   "},
        {"K-9", "", "    Isikan nama Kas    "},
        {"K-10", "Listrik", "Tidak berhasil menyimpan data, mungkin ada kode yang sama   "},
    };
    // Every refusal keeps the same dialog open.
    for (const Check& c : checks) {
        Type(d, "Kode", QString::fromUtf8(c.code));
        Type(d, "Nama", QString::fromUtf8(c.name));
        d->CmdSimpanEdit->Click();
        // K-10 already exists, so the rename fails with the save message.
        EXPECT_EQ(dialogs.messages().back().text, QString::fromUtf8(c.message)) << c.code;
        EXPECT_EQ(DdJurnalKasInput::IfLoaded(), d);
    }
    // Neither row changed after all four refusals.
    EXPECT_EQ(Stored("K-9").value(1).toString(), QStringLiteral("Listrik"));
    EXPECT_EQ(Stored("K-10").value(1).toString(), QStringLiteral("Beli kapur"));

    // Gone meanwhile: a failed save, not a new entry.
    core::Conn.Execute(QStringLiteral("DELETE FROM TrsKas WHERE Kode = 'K-9'"));
    // The row was deleted behind the dialog. The save reports it missing and does not insert it
    // again.
    Type(d, "Kode", "K-9");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("Tidak berhasil menyimpan data, data ini sudah tidak ada di database   "));
    EXPECT_TRUE(Stored("K-9").isEmpty());

    // A name of blanks passes its check and is written as it stands.
    core::Conn.Execute(QStringLiteral("INSERT INTO TrsKas (Kode, Nama) VALUES ('K-9', 'Listrik')"));
    // Unlike the code, the name is not trimmed: two blanks pass the check and are written as they
    // are.
    Type(d, "Nama", "  ");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(Stored("K-9").value(1).toString(), QStringLiteral("  "));
}

// Each pick list reads its table each time it is entered; AkunKode has no table, so its list stays
// empty.
TEST_F(CashEntryTest, PickListsReadTheirTablesOnEntryKeepTheTextAndTheAccountListStaysEmpty) {
    // Values for the two lists that have a pick table.
    core::Conn.Execute(QStringLiteral("INSERT INTO MasterKategori (Kode) VALUES ('Kas Masuk'), ('Kas Keluar')"));
    core::Conn.Execute(QStringLiteral("INSERT INTO MasterTA (Kode) VALUES ('2025/2026'), ('2026/2027')"));
    DdJurnalKas* list = OpenFilled();
    DdJurnalKasInput* d = Add(list);
    struct Case {
        const char* column;
        std::set<QString> entries;
    } cases[] = {
        {"Kategori", {"Kas Masuk", "Kas Keluar"}},
        {"TA", {"2025/2026", "2026/2027"}},
        {"AkunKode", {}},
    };
    for (const Case& c : cases) {
        forms::ComboBox* box = d->Combo(QString::fromLatin1(c.column));
        // A text outside the entries, to show that entering the box leaves the text alone.
        box->SetText(QStringLiteral("Lainnya"));
        // Entered twice; the entries and the text are the same both times.
        for (int twice = 0; twice < 2; ++twice) {
            Enter(box);
            const QStringList entries = box->Entries();
            // Compared as sets, so the order of entries is not checked.
            EXPECT_EQ((std::set<QString>(entries.begin(), entries.end())), c.entries) << c.column;
            EXPECT_EQ(box->Text(), QStringLiteral("Lainnya")) << c.column;
        }
    }
}

TEST_F(CashEntryTest, AnAddAfterAnEditStartsFromTodayAndEmptyFields) {
    DdJurnalKas* list = OpenFilled();
    DdJurnalKasInput* d = Edit(list, "T-0701");
    // Closing the edit dialog releases the main window's lock.
    d->CmdKeluar->Click();
    EXPECT_EQ(forms::MainWindowLock::Held(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The clock moves after the edit, so the new dialog's date shows that today is read when it
    // opens.
    clock.set(QDateTime(QDate(2027, 1, 4), QTime(7, 0)));
    d = Add(list);
    // No value from the closed edit carries over into the new entry.
    for (const QString& column : kWritten) {
        if (column != QLatin1String("Tanggal")) {
            EXPECT_EQ(Shown(d, column), QString()) << column.toStdString();
        }
    }
    EXPECT_EQ(d->DatePicker("Tanggal")->date(), QDate(2027, 1, 4));
}

TEST_F(CashEntryTest, BecomingActiveHidesTheJournalsStatusLine) {
    DdJurnalKas* list = OpenFilled();
    list->ShowStatus(QStringLiteral("Data telah dihapus"));
    // Activating the dialog hides the journal's status line and stops its timer.
    Add(list)->Form_Activate();
    EXPECT_FALSE(list->TxtInformasi->isVisibleTo(list));
    EXPECT_FALSE(list->TimerInformasi->Enabled());
}

TEST_F(CashEntryTest, AnAmountThatIsNotWholeRupiahIsRefusedNamingItsFieldAndNothingIsWritten) {
    DdJurnalKas* list = OpenFilled();
    DdJurnalKasInput* d = Add(list);
    Type(d, "Kode", "K-30");
    Type(d, "Nama", "Fotokopi");
    // Each case names the field, its label for the message, the text typed and the fault reported.
    struct Case {
        QString column, label, typed;
        core::MoneyFault fault;
    } cases[] = {
        {"KasMasuk", "Kas Masuk", "1.500.000", core::MoneyFault::NotDigits},  // was 1.5 in reports
        {"KasMasuk", "Kas Masuk", "Rp 150000", core::MoneyFault::NotDigits},
        {"KasMasuk", "Kas Masuk", "1000000000000", core::MoneyFault::TooManyDigits},
        {"KasKeluar", "Kas Keluar", "abc", core::MoneyFault::NotDigits},       // was 0
        {"KasKeluar", "Kas Keluar", "-5000", core::MoneyFault::NotDigits},
        {"KasKeluar", "Kas Keluar", QString(25, QLatin1Char('9')), core::MoneyFault::TooManyDigits},
    };
    // Each case uses the same open dialog and must leave it open.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.column + QLatin1Char(' ') + c.typed).toStdString());
        // Both amounts are cleared first, so only the case's field holds text.
        TypeKeys(d, "KasMasuk", "");
        TypeKeys(d, "KasKeluar", "");
        TypeKeys(d, c.column, c.typed);
        d->CmdSimpan->Click();
        // The message is built from the field's label and the fault, e.g. "Kas Masuk" with
        // NotDigits.
        EXPECT_EQ(dialogs.messages().back().text, core::MoneyRefusedMessage(c.label, c.fault));
        EXPECT_EQ(dialogs.messages().back().title, QString());
        EXPECT_EQ(DdJurnalKasInput::IfLoaded(), d);
        // Focus moves to the refused box.
        EXPECT_EQ(d->focusWidget(), d->TextBox(c.column));
        // The refused text stays in the box unchanged.
        EXPECT_EQ(d->TextBox(c.column)->text(), c.typed);
        // No row was written for K-30 after any refusal.
        EXPECT_TRUE(Stored("K-30").isEmpty());
    }
    // Both may be empty; a filled one is stored as plain digits.
    TypeKeys(d, "KasMasuk", "");
    // "0 25 000" is stored as "25000": the blanks are dropped, and the leading zero with them.
    TypeKeys(d, "KasKeluar", "0 25 000");
    d->CmdSimpan->Click();
    EXPECT_EQ(DdJurnalKasInput::IfLoaded(), nullptr);
    EXPECT_EQ(Stored("K-30", {"KasMasuk", "KasKeluar"}), (QVariantList{"", "25000"}));
}

// A stored amount is checked again on every edit save, even when only another field changed.
TEST_F(CashEntryTest, AStoredAmountIsKeptAsItIsUntilAnEditCorrectsIt) {
    DdJurnalKas* list = OpenFilled();
    // K-10 holds "50.000" in KasKeluar.
    DdJurnalKasInput* d = Edit(list, "K-10");  // stored with "50.000" out
    ASSERT_NE(d, nullptr);
    // The dialog shows the stored text unchanged.
    EXPECT_EQ(Shown(d, "KasKeluar"), QStringLiteral("50.000"));
    Type(d, "Nama", "Beli kapur tulis");
    // Only the name changed, yet the save is refused because KasKeluar still holds "50.000".
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(dialogs.messages().back().text,
              core::MoneyRefusedMessage(QStringLiteral("Kas Keluar"), core::MoneyFault::NotDigits));
    // The refused edit changed nothing, and the name keeps its stored value.
    d->Keluar();
    EXPECT_EQ(Stored("K-10", {"Nama", "KasMasuk", "KasKeluar"}),
              (QVariantList{"Beli kapur", "", "50.000"}));

    d = Edit(list, "K-10");
    // Digits alone pass, and the save closes the dialog.
    Type(d, "KasKeluar", "50000");
    d->CmdSimpanEdit->Click();
    EXPECT_EQ(DdJurnalKasInput::IfLoaded(), nullptr);
    EXPECT_EQ(Stored("K-10", {"KasKeluar"}), (QVariantList{"50000"}));
}

}  // namespace
