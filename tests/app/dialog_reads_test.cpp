// The reads an add-and-edit dialog makes on its own, against a file another program holds past
// the busy timeout and against a file with a damaged page: a pick list as its box is entered,
// and the names that follow a code picked (a fee account's account, a bill's account and
// student). The dialog says on its notice line what it could not read, reads it again by itself
// once the file is free, and never stores a code with another code's name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string_view>

#include "accounts/aa_akun_tagihan.h"
#include "bills/bb_tagihan.h"
#include "controls/gloss_button.h"
#include "core/connection.h"
#include "core/globals.h"
#include "forms/input_form.h"
#include "forms/list_form.h"
#include "forms/single_window.h"
#include "payments/dd_jurnal_kas.h"
#include "students/aa_siswa.h"
#include "tests/support/damaged_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/held_clock.h"
#include "platform/clock/clock.h"
#include "tests/support/master_data_fixture.h"
#include "tests/support/qstring_print.h"
#include "tests/support/window_fixtures.h"

namespace ts = testing_support;

namespace {

const QString& kBusy = ts::kHeldFileCause;
const QString& kDamaged = ts::kDamagedFileCause;

const QString kFee = QStringLiteral("4101X-APerbulan20262027");

// The school the dialogs read from: two cash accounts, two students, one class and school year,
// one fee account and one bill on the first account and student.
void fillSchool() {
    for (const char* sql : {
             "INSERT INTO MasterAkun (Kode, Nama, Kategori) VALUES ('4101', 'SPP', 'Kas Masuk'), "
             "('4102', 'Uang Gedung', 'Kas Masuk')",
             "INSERT INTO MasterSiswa (Kode, Nama, Kelas) VALUES ('26001', 'Adi Pratama', 'X-A'), "
             "('26002', 'Bunga Lestari', 'X-A')",
             "INSERT INTO MasterKelas (Kode, Nama) VALUES ('X-A', 'Sepuluh A')",
             "INSERT INTO MasterTA (Kode) VALUES ('2026/2027')",
             "INSERT INTO MasterJK (Kode) VALUES ('L'), ('P')",
             "INSERT INTO MasterAgama (Kode) VALUES ('Islam')",
             "INSERT INTO MasterKategori (Kode) VALUES ('Reguler')",
             "INSERT INTO MasterAkunTagihan (Kode, Nama, Kelas, AkunKode, AkunNama, Jumlah, Kategori, "
             "TA) VALUES ('4101X-APerbulan20262027', 'SPP Kelas X-A Perbulan 2026/2027', 'X-A', "
             "'4101', 'SPP', '150000', 'Perbulan', '2026/2027')",
             "INSERT INTO TrsTagihan (Kode, Tanggal, Nama, Kelas, AkunKode, AkunNama, Kategori, "
             "SiswaKode, SiswaNama, Jumlah, Status, TA) VALUES ('T-0701', '2026-12-01', 'SPP Juli', "
             "'X-A', '4101', 'SPP', 'Perbulan', '26001', 'Adi Pratama', '150000', 'belum lunas', "
             "'2026/2027')",
         })
        EXPECT_TRUE(core::Conn.Execute(QString::fromLatin1(sql))) << sql;
}

// Another program holds the whole file for as long as this lives; the user's own wait (a save
// pressed) is made short, as the test does not measure it.
class HeldFile {
public:
    HeldFile() : otherProgram_(ts::OpenFile(core::DatabasePath)) {
        busyTimeout_ = core::Conn.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
        EXPECT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 50")));
        EXPECT_TRUE(otherProgram_.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    ~HeldFile() {
        otherProgram_ = db::Connection();
        core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeout_));
    }

private:
    db::Connection otherProgram_;
    int busyTimeout_ = 0;
};

class DialogReadsTest : public ts::MasterDataWindowTest {
protected:
    DialogReadsTest() {
        fillSchool();
        pristine_ = core::DatabasePath + QStringLiteral(".school");
        EXPECT_TRUE(QFile::copy(core::DatabasePath, pristine_));
    }

    static forms::InputForm* shownDialog() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<forms::InputForm*>(window); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }
    static forms::InputForm* edit(forms::ListForm& list, const QString& key) {
        forms::ListModel& model = *list.Model();
        model.FetchAll();
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.Row(r).storedKey == key) list.LV1->setCurrentIndex(model.index(r, 1));
        list.Rubah();
        return shownDialog();
    }
    static forms::InputForm* add(forms::ListForm& list) {
        list.Tambah();
        return shownDialog();
    }
    // The time for reading again by itself has come: the reads due are made as the clock moves
    // on. (The event loop is left alone: a list window shown offscreen behind the dialog may lay
    // its scroll bars out at length.)
    static void retryDue() { platform::MoveClock(core::kOwnReadRetryMs); }
    static QString notice(forms::InputForm* dialog) {
        return dialog->LblInfo->isHidden() ? QString() : dialog->LblInfo->text();
    }
    // Simpan refused while the names of the code in its box are unread, the dialog left open.
    void expectNamesUnreadRefused(forms::InputForm* dialog, const QString& unread, const QString& cause) {
        const size_t told = dialogs.messages().size();
        dialog->CmdSimpanEdit->Click();
        ASSERT_EQ(dialogs.messages().size(), told + 1);
        EXPECT_EQ(dialogs.messages().back().text,
                  QStringLiteral("    ") + unread +
                      QStringLiteral(" belum bisa dibaca, data belum disimpan   \r\n    Sebab: ") + cause +
                      QStringLiteral("   "));
        EXPECT_EQ(shownDialog(), dialog) << "the dialog stays open";
    }
    static void pick(forms::InputForm* dialog, const QString& column, const QString& entry) {
        forms::ComboBox* box = dialog->Combo(column);
        const int index = box->Entries().indexOf(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        box->PickEntry(index);
    }
    // The first row of a table, the columns named.
    static QStringList storedRow(const QString& table, const QStringList& columns) {
        db::Query row = core::Conn.Prepare(
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table));
        QStringList values;
        if (row.Next())
            for (int i = 0; i < row.ColumnCount(); ++i) values << row.Text(i);
        return values;
    }
    // A new file with the school on it, `damage` done to it while closed.
    void freshFile(const std::function<void(const QString& path)>& damage) {
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::Conn = db::Connection();
        QFile::remove(core::DatabasePath);
        ASSERT_TRUE(QFile::copy(pristine_, core::DatabasePath));
        damage(core::DatabasePath);
        ASSERT_TRUE(core::OpenConnection());
    }

    QString pristine_;  // the school as first filled
    ts::HeldClock clock;
};

// A code whose names follow it in the dialog, and the record whose code is changed.
struct LookupCase {
    const char* name;
    std::function<forms::ListForm*()> open;
    QString table, key;
    QString codeColumn, nameColumn;
    QString names;  // as the dialog names them
    QString oldCode, oldName, newCode, newName;
    // A column derived from the names at the save, and what it holds with the new code's names.
    QString derivedColumn = {}, derived = {};
};

const std::vector<LookupCase>& lookupCases() {
    static const std::vector<LookupCase> cases = {
        {"the fee account's cash account", ts::OpenFilledList<accounts::AaAkunTagihan>,
         QStringLiteral("MasterAkunTagihan"), kFee, QStringLiteral("AkunKode"),
         QStringLiteral("AkunNama"), QStringLiteral("Nama Akun"), QStringLiteral("4101"),
         QStringLiteral("SPP"), QStringLiteral("4102"), QStringLiteral("Uang Gedung"),
         QStringLiteral("Nama"), QStringLiteral("Uang Gedung Kelas X-A Perbulan 2026/2027")},
        {"the bill's cash account", ts::OpenFilledList<bills::BbTagihan>, QStringLiteral("TrsTagihan"),
         QStringLiteral("T-0701"), QStringLiteral("AkunKode"), QStringLiteral("AkunNama"),
         QStringLiteral("Akun Nama"), QStringLiteral("4101"), QStringLiteral("SPP"),
         QStringLiteral("4102"), QStringLiteral("Uang Gedung")},
        {"the bill's student", ts::OpenFilledList<bills::BbTagihan>, QStringLiteral("TrsTagihan"),
         QStringLiteral("T-0701"), QStringLiteral("SiswaKode"), QStringLiteral("SiswaNama"),
         QStringLiteral("Siswa Nama"), QStringLiteral("26001"), QStringLiteral("Adi Pratama"),
         QStringLiteral("26002"), QStringLiteral("Bunga Lestari")},
    };
    return cases;
}

TEST_F(DialogReadsTest, ACodePickedWhileTheFileIsHeldIsStoredOnlyWithItsOwnNames) {
    // After the hold the names come by themselves, or the save reads them before it writes.
    for (const bool readAgainFirst : {true, false}) {
        for (const LookupCase& c : lookupCases()) {
            SCOPED_TRACE(std::string(c.name) + (readAgainFirst ? ", read again by itself" : ", Simpan reads"));
            freshFile([](const QString&) {});
            const QStringList columns{c.codeColumn, c.nameColumn};
            forms::InputForm* d = edit(*c.open(), c.key);
            ASSERT_NE(d, nullptr);
            ts::Enter(d->Combo(c.codeColumn));  // its pick list is read as the user enters it
            ASSERT_EQ(d->TextBox(c.nameColumn)->text(), c.oldName);
            EXPECT_EQ(notice(d), QString());

            const QString unread = c.names + QStringLiteral(" untuk kode ") + c.newCode;
            {
                HeldFile held;
                pick(d, c.codeColumn, c.newCode);
                EXPECT_EQ(d->TextBox(c.nameColumn)->text(), QString()) << "never the old code's name";
                EXPECT_EQ(notice(d), unread + QStringLiteral(" belum bisa dibaca, dibaca lagi otomatis "
                                                             "sebentar lagi. Sebab: ") + kBusy);
                if (c.codeColumn == QLatin1String("SiswaKode")) {  // for people to look at
                    EXPECT_TRUE(d->grab().save(QDir(ts::TestOutputFolder(QStringLiteral("dialogs")))
                                                   .filePath(QStringLiteral("names-unread.png"))));
                }
                retryDue();  // still held: nothing changes
                EXPECT_EQ(d->TextBox(c.nameColumn)->text(), QString());

                expectNamesUnreadRefused(d, unread, kBusy);

                // An emptied box names no code: nothing to read, nothing said of it.
                ts::TypeKeys(d, c.codeColumn, QString());
                EXPECT_EQ(d->TextBox(c.nameColumn)->text(), QString());
                EXPECT_EQ(notice(d), QString());
                pick(d, c.codeColumn, c.newCode);
                EXPECT_EQ(notice(d), unread + QStringLiteral(" belum bisa dibaca, dibaca lagi otomatis "
                                                             "sebentar lagi. Sebab: ") + kBusy);
            }
            EXPECT_EQ(storedRow(c.table, columns), (QStringList{c.oldCode, c.oldName}));

            if (readAgainFirst) {
                retryDue();
                EXPECT_EQ(d->TextBox(c.nameColumn)->text(), c.newName);
                EXPECT_EQ(notice(d), QString());
            }
            const size_t told = dialogs.messages().size();
            d->CmdSimpanEdit->Click();
            EXPECT_EQ(dialogs.messages().size(), told);
            EXPECT_EQ(shownDialog(), nullptr) << "saved";
            EXPECT_EQ(storedRow(c.table, columns), (QStringList{c.newCode, c.newName}));
            if (!c.derivedColumn.isEmpty()) {
                EXPECT_EQ(storedRow(c.table, {c.derivedColumn}), QStringList{c.derived});
            }
        }
    }
}

// Codes compare as the database compares them: the letters A to Z match their small forms, no
// other letter does. "é1" and "É1" are two accounts (two students), each with its own name; a
// code given while its names cannot be read never keeps the other's, whether it was picked or a
// letter of it retyped, and Simpan stores each with its own names. "a1" is "A1": its names stay.
TEST_F(DialogReadsTest, ACodeDifferingOnlyInTheCaseOfALetterBeyondAToZKeepsOnlyItsOwnNames) {
    const QString small = QString::fromUtf8("\u00e91"), capital = QString::fromUtf8("\u00c91");
    const struct {
        const char* way;
        QString from, to;
        bool sameCode;  // to the database
    } changes[] = {
        {"picked", small, capital, false},
        {"picked", capital, small, false},
        {"a letter retyped", small, capital, false},
        {"a letter retyped", capital, small, false},
        {"a letter retyped", QStringLiteral("A1"), QStringLiteral("a1"), true},
    };
    const auto nameOf = [](const QString& master, const QString& code) {
        return master + QStringLiteral(" ") + code;
    };
    for (const LookupCase& c : lookupCases()) {
        const QString master = c.codeColumn == QLatin1String("SiswaKode") ? QStringLiteral("MasterSiswa")
                                                                         : QStringLiteral("MasterAkun");
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(c.name) + ", " + change.way + " from " + change.from.toStdString() +
                         " to " + change.to.toStdString());
            freshFile([](const QString&) {});
            // The database holds both codes beyond A to Z, as two rows; "A1" only once.
            for (const QString& code : {small, capital, QStringLiteral("A1")}) {
                Run(QStringLiteral("INSERT INTO %1 (Kode, Nama) VALUES (?, ?)").arg(master),
                    {code, nameOf(master, code)});
            }
            const QString toNames = nameOf(master, change.sameCode ? change.from : change.to);
            const auto give = [&](forms::InputForm* dialog, const QString& code) {
                if (std::string_view(change.way) == "picked") {
                    pick(dialog, c.codeColumn, code);
                    return;
                }
                // The box holds the other code: only its first letter is typed again.
                QLineEdit* edit = dialog->Combo(c.codeColumn)->lineEdit();
                ASSERT_EQ(edit->text().mid(1), code.mid(1));
                edit->setSelection(0, 1);
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, code.left(1), Qt::NoModifier);
                ASSERT_EQ(edit->text(), code);
            };
            forms::InputForm* d = edit(*c.open(), c.key);
            ASSERT_NE(d, nullptr);
            ts::Enter(d->Combo(c.codeColumn));
            pick(d, c.codeColumn, change.from);
            ASSERT_EQ(d->TextBox(c.nameColumn)->text(), nameOf(master, change.from));

            // Read while the file is free: the names of the code given, as the database finds it.
            give(d, change.to);
            EXPECT_EQ(d->TextBox(c.nameColumn)->text(), toNames);
            pick(d, c.codeColumn, change.from);
            ASSERT_EQ(d->TextBox(c.nameColumn)->text(), nameOf(master, change.from));

            {
                HeldFile held;
                give(d, change.to);
                // Another code's names are not shown while its own cannot be read; the same
                // code's stay.
                EXPECT_EQ(d->TextBox(c.nameColumn)->text(), change.sameCode ? toNames : QString());
                if (!change.sameCode) {
                    expectNamesUnreadRefused(d, c.names + QStringLiteral(" untuk kode ") + change.to, kBusy);
                }
            }
            const size_t told = dialogs.messages().size();
            d->CmdSimpanEdit->Click();
            EXPECT_EQ(dialogs.messages().size(), told);
            EXPECT_EQ(shownDialog(), nullptr) << "saved";
            EXPECT_EQ(storedRow(c.table, {c.codeColumn, c.nameColumn}), (QStringList{change.to, toNames}));
        }
    }
}

// A page of the accounts or students that cannot be read is a lasting failure: said, not read
// again by itself. The record's own code keeps the names stored with it, so the rest of the
// record can still be edited; another code is stored only once its names can be read.
TEST_F(DialogReadsTest, ADamagedPageKeepsTheRecordsOwnNamesAndRefusesAnotherCodesUnreadOnes) {
    for (const LookupCase& c : lookupCases()) {
        SCOPED_TRACE(c.name);
        const QString masterTable = c.codeColumn == QLatin1String("SiswaKode") ? QStringLiteral("MasterSiswa")
                                                                               : QStringLiteral("MasterAkun");
        freshFile([&](const QString& path) {
            ASSERT_GT(ts::DamageTablePage(path, masterTable, ts::DamagedPage::Root), 0);
        });
        const QStringList columns{c.codeColumn, c.nameColumn};
        forms::InputForm* d = edit(*c.open(), c.key);
        ASSERT_NE(d, nullptr);
        ts::Enter(d->Combo(c.codeColumn));  // the codes come from the key's index, whole
        ASSERT_TRUE(d->Combo(c.codeColumn)->Entries().contains(c.newCode));
        EXPECT_EQ(d->TextBox(c.nameColumn)->text(), c.oldName) << "the record's own";

        pick(d, c.codeColumn, c.newCode);
        EXPECT_EQ(d->TextBox(c.nameColumn)->text(), QString());
        const QString unread = c.names + QStringLiteral(" untuk kode ") + c.newCode;
        EXPECT_EQ(notice(d), unread + QStringLiteral(" tidak bisa dibaca. Sebab: ") + kDamaged);
        expectNamesUnreadRefused(d, unread, kDamaged);
        const size_t told = dialogs.messages().size();
        EXPECT_EQ(storedRow(c.table, columns), (QStringList{c.oldCode, c.oldName}));

        // Back to the record's own code: its stored names, and the save goes through.
        pick(d, c.codeColumn, c.oldCode);
        EXPECT_EQ(d->TextBox(c.nameColumn)->text(), c.oldName);
        ts::TypeKeys(d, QStringLiteral("Jumlah"), QStringLiteral("175000"));
        d->CmdSimpanEdit->Click();
        EXPECT_EQ(dialogs.messages().size(), told);
        EXPECT_EQ(shownDialog(), nullptr) << "saved";
        EXPECT_EQ(storedRow(c.table, {c.codeColumn, c.nameColumn, QStringLiteral("Jumlah")}),
                  (QStringList{c.oldCode, c.oldName, QStringLiteral("175000")}));
    }
}

// A combo box of a dialog whose entries come from the database, and what they are.
struct PickListCase {
    const char* dialog;
    std::function<forms::ListForm*()> open;
    QString column;
    QString box;  // as the notice names it
    QString table;
    QStringList entries;
};

const std::vector<PickListCase>& pickListCases() {
    const auto studentList = ts::OpenFilledList<students::AaSiswa>;
    const auto feeList = ts::OpenFilledList<accounts::AaAkunTagihan>;
    const auto billList = ts::OpenFilledList<bills::BbTagihan>;
    const auto journal = ts::OpenFilledList<payments::DdJurnalKas>;
    static const std::vector<PickListCase> cases = {
        {"student", studentList, "JK", "Jenis Kelamin", "MasterJK", {"L", "P"}},
        {"student", studentList, "Agama", "Agama", "MasterAgama", {"Islam"}},
        {"student", studentList, "Kelas", "Kelas", "MasterKelas", {"X-A"}},
        {"student", studentList, "Kategori", "Kategori", "MasterKategori", {"Reguler"}},
        {"student", studentList, "TA", "Tahun Ajaran", "MasterTA", {"2026/2027"}},
        {"fee account", feeList, "Kelas", "Kelas", "MasterKelas", {"X-A"}},
        {"fee account", feeList, "AkunKode", "Kode Akun", "MasterAkun", {"4101", "4102"}},
        {"fee account", feeList, "TA", "Tahun Ajaran", "MasterTA", {"2026/2027"}},
        {"bill", billList, "Kelas", "Kelas", "MasterKelas", {"X-A"}},
        {"bill", billList, "AkunKode", "Akun Kode", "MasterAkun", {"4101", "4102"}},
        {"bill", billList, "SiswaKode", "Siswa Kode", "MasterSiswa", {"26001", "26002"}},
        {"bill", billList, "TA", "Tahun Ajaran", "MasterTA", {"2026/2027"}},
        {"cash entry", journal, "Kategori", "Kategori", "MasterKategori", {"Reguler"}},
        {"cash entry", journal, "TA", "Tahun Ajaran", "MasterTA", {"2026/2027"}},
    };
    return cases;
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

TEST_F(DialogReadsTest, APickListOnAHeldFileSaysWhyAndFillsByItselfOnceFree) {
    for (const PickListCase& c : pickListCases()) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.column.toStdString());
        forms::InputForm* d = add(*c.open());
        ASSERT_NE(d, nullptr);
        forms::ComboBox* box = d->Combo(c.column);
        const QStringList before = box->Entries();  // the box the dialog opens in is read already
        {
            HeldFile held;
            const int moments = ts::HeldClock::MomentsWaited();
            ts::TypeKeys(d, c.column, QStringLiteral("ketik"));
            ts::Enter(box);
            EXPECT_EQ(ts::HeldClock::MomentsWaited(), moments + 1)
                << "the reads of the keys and of the entry wait one moment in all, not the busy timeout";
            EXPECT_EQ(box->Entries(), before) << "what could not be read is not \"no entries\"";
            EXPECT_EQ(box->Text(), QStringLiteral("ketik"));
            // (A code box says so of the names of the code typed, too.)
            EXPECT_TRUE(notice(d).split(QLatin1Char('\n')).contains(
                QStringLiteral("Daftar ") + c.box +
                QStringLiteral(" belum bisa dibaca, dibaca lagi otomatis sebentar lagi. Sebab: ") + kBusy))
                << notice(d).toStdString();
            retryDue();
            EXPECT_EQ(box->Entries(), before) << "still held";
        }
        retryDue();
        EXPECT_EQ(sorted(box->Entries()), c.entries);
        EXPECT_EQ(box->Text(), QStringLiteral("ketik"));
        EXPECT_EQ(notice(d), QString());
        d->Keluar();
    }
}

// The notice line shows every notice whole, however many boxes wait: it grows, the buttons move
// down with it and the dialog grows with both; it shrinks back as the notices go.
TEST_F(DialogReadsTest, TheNoticeLineShowsEveryNoticeWholeAndShrinksBackAsTheyGo) {
    for (const char* dialogName : {"student", "fee account", "bill"}) {
        SCOPED_TRACE(dialogName);
        std::vector<const PickListCase*> boxes;
        for (const PickListCase& c : pickListCases())
            if (std::string_view(c.dialog) == dialogName && boxes.size() < 3) boxes.push_back(&c);
        ASSERT_EQ(boxes.size(), 3u);
        forms::InputForm* d = add(*boxes.front()->open());
        ASSERT_NE(d, nullptr);
        const QSize designed = d->size();
        const QRect simpanAt = d->CmdSimpan->geometry(), keluarAt = d->CmdKeluar->geometry();
        const auto waiting = [](const PickListCase* c) {
            return QStringLiteral("Daftar ") + c->box +
                   QStringLiteral(" belum bisa dibaca, dibaca lagi otomatis sebentar lagi. Sebab: ") + kBusy;
        };
        // Every line of the label is in sight, none under the buttons, the buttons in the dialog.
        const auto expectShownWhole = [&] {
            QLabel* label = d->LblInfo;
            ASSERT_TRUE(label->isVisible());
            const int needed = label->heightForWidth(label->width());
            EXPECT_GE(label->height(), needed);
            const QRect shown = label->visibleRegion().boundingRect();
            EXPECT_GE(shown.height(), needed) << "the label is cut off";
            EXPECT_EQ(shown.width(), label->width());
            const QRect onDialog(label->mapTo(d, shown.topLeft()), shown.size());
            for (controls::GlossButton* button : {d->CmdSimpan, d->CmdKeluar}) {
                EXPECT_GE(button->geometry().top(), onDialog.bottom()) << "a button covers a notice";
                EXPECT_LE(button->geometry().bottom(), d->height()) << "a button beyond the dialog";
            }
        };
        int grownHeight = 0;
        {
            HeldFile held;
            for (const PickListCase* c : boxes) ts::Enter(d->Combo(c->column));
            EXPECT_EQ(sorted(notice(d).split(QLatin1Char('\n'))),
                      sorted({waiting(boxes[0]), waiting(boxes[1]), waiting(boxes[2])}));
            expectShownWhole();
            grownHeight = d->height();
            EXPECT_GT(grownHeight, designed.height());
            if (std::string_view(dialogName) == "bill") {  // for people to look at
                EXPECT_TRUE(d->grab().save(QDir(ts::TestOutputFolder(QStringLiteral("dialogs")))
                                               .filePath(QStringLiteral("three-notices.png"))));
            }
        }
        retryDue();  // every list read: no notice, the dialog as designed
        EXPECT_EQ(notice(d), QString());
        EXPECT_TRUE(d->LblInfo->isHidden());
        EXPECT_EQ(d->size(), designed);
        EXPECT_EQ(d->CmdSimpan->geometry(), simpanAt);
        EXPECT_EQ(d->CmdKeluar->geometry(), keluarAt);
        {
            HeldFile held;
            ts::Enter(d->Combo(boxes[1]->column));
            EXPECT_EQ(notice(d), waiting(boxes[1]));
            expectShownWhole();
            EXPECT_LT(d->height(), grownHeight);
        }
        d->Keluar();
    }
}

// A damaged page of the table costs a pick list nothing (its codes come from the key's index), nor
// does one of the index (the table holds the same codes); both, on a table of one page, leave
// nothing to read: the box keeps what it had, and the notice line says so, once, with no reading
// again by itself.
TEST_F(DialogReadsTest, APickListOnADamagedPageReadsAroundItOrSaysWhy) {
    enum Damage { Table = 1, Index = 2 };
    const struct {
        const char* what;
        int damage;
    } damages[] = {{"the table's page", Table}, {"the index's page", Index}, {"both", Table | Index}};
    for (const auto& damage : damages) {
        for (const PickListCase& c : pickListCases()) {
            SCOPED_TRACE(std::string(damage.what) + ", " + c.dialog + " " + c.column.toStdString());
            freshFile([&](const QString& path) {
                if (damage.damage & Table) {
                    ASSERT_GT(ts::DamageTablePage(path, c.table, ts::DamagedPage::Root), 0);
                }
                if (damage.damage & Index) {
                    ASSERT_GT(ts::DamageTablePage(path, QStringLiteral("sqlite_autoindex_%1_1").arg(c.table),
                                                  ts::DamagedPage::Leaf),
                              0);
                }
            });
            forms::InputForm* d = add(*c.open());
            ASSERT_NE(d, nullptr);
            forms::ComboBox* box = d->Combo(c.column);
            ts::Enter(box);
            if (damage.damage != (Table | Index)) {
                EXPECT_EQ(sorted(box->Entries()), c.entries);
                EXPECT_EQ(notice(d), QString());
                continue;
            }
            EXPECT_EQ(box->Entries(), QStringList());
            EXPECT_EQ(notice(d), QStringLiteral("Daftar ") + c.box +
                                     QStringLiteral(" tidak bisa dibaca. Sebab: ") + kDamaged);
        }
    }
}

}  // namespace

namespace {

// A pick list of many codes whose table and code index each have a damaged page, rows lying on
// both: the box offers every code either of them still gives, and the notice line says that some
// could not be read.
TEST_F(DialogReadsTest, APickListDamagedBothWaysOffersEveryCodeStillReadAndSaysSomeAreLost) {
    constexpr int kStudents = 1200;
    const auto studentCode = [](int i) { return QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')); };
    QStringList readable;
    freshFile([&](const QString& path) {
        {
            db::Connection desk = ts::OpenFile(path);
            db::Transaction transaction(desk);
            // Out of code order, so that a page of the table holds codes from all over the list.
            for (int n = 0; n < kStudents; ++n)
                ASSERT_TRUE(desk.Execute(
                    QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Alamat) VALUES (?, 'Siswa', "
                                   "'Jl. Mawar yang panjang sekali sampai ke ujung kota dan kembali lagi')"),
                    {studentCode(n * 7 % kStudents)}));
            ASSERT_TRUE(transaction.Commit());
        }
        ASSERT_GT(ts::DamageTablePage(path, QStringLiteral("MasterSiswa"), ts::DamagedPage::Leaf, 0), 0);
        ASSERT_GT(ts::DamageTablePage(path, QStringLiteral("sqlite_autoindex_MasterSiswa_1"), ts::DamagedPage::Leaf, 0), 0);
        // The codes still read one at a time, by the table or by the index.
        const db::Connection file = ts::OpenFile(path);
        for (qint64 id = 1; id <= kStudents + 10; ++id) {
            db::Query row = file.Prepare(QStringLiteral("SELECT Kode FROM MasterSiswa NOT INDEXED WHERE rowid = ?"), {id});
            if (row.Next()) readable << row.Text(0);
        }
        for (int i = 0; i < kStudents; ++i) {
            db::Query entry = file.Prepare(
                QStringLiteral("SELECT Kode FROM MasterSiswa INDEXED BY sqlite_autoindex_MasterSiswa_1 WHERE Kode = ?"),
                {studentCode(i)});
            if (entry.Next() && !readable.contains(entry.Text(0))) readable << entry.Text(0);
        }
    });
    // (The school's own two students count among the codes.)
    ASSERT_LT(readable.size(), kStudents + 2) << "some codes lie damaged both ways";
    ASSERT_GT(readable.size(), kStudents / 2);

    forms::InputForm* d = add(*ts::OpenFilledList<bills::BbTagihan>());
    ASSERT_NE(d, nullptr);
    forms::ComboBox* box = d->Combo(QStringLiteral("SiswaKode"));
    ts::Enter(box);
    EXPECT_EQ(sorted(box->Entries()), sorted(readable));
    EXPECT_EQ(notice(d), QStringLiteral("Sebagian daftar Siswa Kode tidak bisa dibaca. Sebab: ") + kDamaged);
}

}  // namespace
