// The input design's date boxes: what a new record's box shows (a design's own date, or today
// when the design gives none), how the date is written (the regional text into a text column, a
// date value into a date column), and dates typed by keys or picked from the calendar: a whole
// date is saved, a partial or impossible one refuses the save naming the box.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QTest>

#include "controls/gloss_button.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/regional_settings.h"
#include "forms/input_form.h"
#include "tests/support/fixtures.h"

namespace {

// Two date boxes over TrsKas: Tanggal is a date column, Keterangan a text one.
forms::InputDesign datesDesign(const QDate& dateDefault, bool emptyDates) {
    forms::InputDesign d;
    d.captionWord = QStringLiteral("tanggal");
    d.table = QStringLiteral("TrsKas");
    d.clientSize = QSize(6000, 3000);
    d.buttonsTop = 2400;
    d.keluarLeft = 4000;
    d.dateDefault = dateDefault;
    d.emptyDates = emptyDates;
    int top = 360;
    for (const char* column : {"Kode", "Nama", "Tanggal", "Keterangan"}) {
        forms::InputField field;
        field.column = QString::fromLatin1(column);
        const bool date = top > 840;
        field.kind = date ? forms::FieldKind::Date : forms::FieldKind::Text;
        field.geometry = QRect(1800, top, 3135, 375);
        field.label = field.column;
        if (field.column == QLatin1String("Tanggal")) field.dateStored = forms::DateStored::IsoDate;
        d.fields.push_back(field);
        top += 480;
    }
    return d;
}

QDate designDefault(2020, 7, 3);
bool designEmptyDates = false;
class DatesDialog : public forms::InputWindow<DatesDialog> {
public:
    DatesDialog() : InputWindow(datesDesign(designDefault, designEmptyDates)) {}
};

class InputFormDatesTest : public ::testing::Test {
protected:
    InputFormDatesTest() {
        core::DatabasePath =
            testing_support::MakeDatabase(process.file(QStringLiteral("tanggal.db")));
    }
    ~InputFormDatesTest() override {
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        designDefault = QDate(2020, 7, 3);
        designEmptyDates = false;
    }

    // A dialog of the design with a code and a name filled in.
    static DatesDialog* Open(const QString& code) {
        DatesDialog* d = DatesDialog::Instance();
        d->TextBox(QStringLiteral("Kode"))->setText(code);
        d->TextBox(QStringLiteral("Nama"))->setText(QStringLiteral("tanggal"));
        return d;
    }
    // The stored Tanggal and Keterangan of a record, "<null>" for no value; empty when no record.
    static QStringList Stored(const QString& code) {
        db::Query q = core::Conn.Prepare(
            QStringLiteral("SELECT Tanggal, Keterangan FROM TrsKas WHERE Kode = ?"), {code});
        if (!q.Next()) return {};
        QStringList values;
        for (int i : {0, 1}) values << (q.Value(i).isNull() ? QStringLiteral("<null>") : q.Text(i));
        return values;
    }
    static QString Refused(const char* box) {
        return QStringLiteral("    Isikan %1 dengan tanggal yang benar (bulan/tanggal/tahun, "
                              "misalnya 8/15/2026)   ")
            .arg(QLatin1String(box));
    }
    static void Close() {
        if (DatesDialog* d = DatesDialog::IfLoaded()) d->Keluar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    testing_support::CleanGlobals globals;
    testing_support::RecordedProcess process;
    testing_support::RecordedDialogs dialogs;
    testing_support::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(15, 30))};
};

TEST_F(InputFormDatesTest, ANewRecordShowsTheDesignsDateOrTodayAndWritesEachColumnInItsForm) {
    struct Case {
        QDate designed, shown;
        const char *storedDate, *storedText;
    } cases[] = {
        {QDate(2020, 7, 3), QDate(2020, 7, 3), "2020-07-03", "7/3/2020"},
        {QDate(), QDate(2026, 12, 12), "2026-12-12", "12/12/2026"},
    };
    int n = 0;
    for (const Case& c : cases) {
        designDefault = c.designed;
        const QString code = QStringLiteral("D%1").arg(++n);
        DatesDialog* d = Open(code);
        EXPECT_EQ(d->DatePicker(QStringLiteral("Tanggal"))->date(), c.shown);
        EXPECT_EQ(d->DatePicker(QStringLiteral("Keterangan"))->date(), c.shown);
        EXPECT_EQ(d->DatePicker(QStringLiteral("Tanggal"))->text(), core::UsShortDate(c.shown));
        d->CmdSimpan->Click();
        EXPECT_EQ(DatesDialog::IfLoaded(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Stored(code), (QStringList{QString::fromLatin1(c.storedDate),
                                             QString::fromLatin1(c.storedText)}));
    }
}

// Keys typed into an empty box, or over the whole date of a filled one (as tabbing into it
// selects it): a whole date of the boxes' range is written; anything else refuses the save with
// a message naming the box, writes nothing and leaves what was typed in the box.
TEST_F(InputFormDatesTest, ADateTypedByKeysIsSavedAndAPartialOrImpossibleOneIsRefused) {
    designEmptyDates = true;
    struct Case {
        const char* box;
        QDate before;      // null: the box is empty
        const char* keys;
        const char* shown;   // what the box shows after the keys
        const char* stored;  // Tanggal|Keterangan; null: the save is refused
    } cases[] = {
        {"Tanggal", {}, "8/15/2026", "8/15/2026", "2026-08-15|<null>"},
        {"Tanggal", {2020, 7, 3}, "5/14/2012", "5/14/2012", "2012-05-14|<null>"},
        {"Tanggal", {2020, 7, 3}, "12/25/2012", "12/25/2012", "2012-12-25|<null>"},
        {"Tanggal", {}, "08/05/2026", "08/05/2026", "2026-08-05|<null>"},
        {"Tanggal", {}, "2/29/2028", "2/29/2028", "2028-02-29|<null>"},
        {"Tanggal", {}, "12/31/9999", "12/31/9999", "9999-12-31|<null>"},
        {"Keterangan", {}, "8/15/2026", "8/15/2026", "<null>|8/15/2026"},
        {"Keterangan", {2020, 7, 3}, "1/2/2011", "1/2/2011", "<null>|1/2/2011"},
        {"Tanggal", {}, "", "", "<null>|<null>"},  // an empty box stays empty
        {"Tanggal", {}, "2/30/2026", "2/30/2026", nullptr},
        {"Tanggal", {}, "2/29/2027", "2/29/2027", nullptr},
        {"Tanggal", {}, "13/1/2026", "13/1/2026", nullptr},
        {"Tanggal", {}, "8/15", "8/15", nullptr},
        {"Tanggal", {2020, 7, 3}, "8/15/26", "8/15/26", nullptr},
        {"Keterangan", {2020, 7, 3}, "5/14/", "5/14/", nullptr},
        {"Tanggal", {}, "1/1/1600", "1/1/1600", nullptr},
        // Only digits and "/" are taken: the slashes left out, or a month name, make no date.
        {"Tanggal", {}, "8152026", "81", nullptr},
        {"Tanggal", {}, "8/Agu/2026", "8//2026", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString code = QStringLiteral("K%1").arg(++n);
        SCOPED_TRACE(c.keys);
        DatesDialog* d = Open(code);
        forms::DateBox* box = d->DatePicker(QString::fromLatin1(c.box));
        box->setDate(c.before);
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.keys));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
        const size_t messages = dialogs.messages().size();
        d->CmdSimpan->Click();
        if (c.stored) {
            EXPECT_EQ(dialogs.messages().size(), messages);
            EXPECT_EQ(DatesDialog::IfLoaded(), nullptr);
            EXPECT_EQ(Stored(code).join('|'), QString::fromLatin1(c.stored));
        } else {
            ASSERT_EQ(dialogs.messages().size(), messages + 1);
            EXPECT_EQ(dialogs.messages().back().text, Refused(c.box));
            EXPECT_EQ(dialogs.messages().back().title, QString());
            EXPECT_EQ(dialogs.messages().back().icon, platform::MessageIcon::None);
            EXPECT_EQ(DatesDialog::IfLoaded(), d);
            EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(box->selectedText(), box->text());  // ready to be typed over
            EXPECT_TRUE(Stored(code).isEmpty());
        }
        Close();
    }
}

// Delete empties a box whose date may be missing; a box that must hold a date keeps Delete as
// an ordinary key, and emptied it refuses the save like a partial date.
TEST_F(InputFormDatesTest, DeleteEmptiesABoxThatMayBeEmptyAndAnEmptiedDateIsRefusedElsewhere) {
    for (const bool emptyDates : {true, false}) {
        SCOPED_TRACE(emptyDates);
        designEmptyDates = emptyDates;
        const QString code = emptyDates ? QStringLiteral("E1") : QStringLiteral("E2");
        DatesDialog* d = Open(code);
        forms::DateBox* box = d->DatePicker(QStringLiteral("Tanggal"));
        box->setDate(QDate(2026, 8, 15));
        box->setCursorPosition(0);
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(box->text(), emptyDates ? QString() : QStringLiteral("/15/2026"));
        EXPECT_EQ(d->DateEmpty(QStringLiteral("Tanggal")), emptyDates);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_TRUE(box->text().isEmpty());
        d->DatePicker(QStringLiteral("Keterangan"))->setDate(QDate(2026, 8, 16));
        const size_t messages = dialogs.messages().size();
        d->CmdSimpan->Click();
        if (emptyDates) {
            EXPECT_EQ(dialogs.messages().size(), messages);
            EXPECT_EQ(Stored(code), (QStringList{"<null>", "8/16/2026"}));
        } else {
            ASSERT_EQ(dialogs.messages().size(), messages + 1);
            EXPECT_EQ(dialogs.messages().back().text, Refused("Tanggal"));
            EXPECT_TRUE(Stored(code).isEmpty());
        }
        Close();
    }
}

// The calendar drops down from the box (its arrow, F4 or Alt+Down) on the box's date, or on
// today's month while the box is empty; a day chosen in it is the box's date. Its weeks start
// on Sunday, as in the regional settings the program keeps, whatever the machine's language.
TEST_F(InputFormDatesTest, TheCalendarOpensOnTheBoxsDateOrTodayAndSetsTheDayChosen) {
    designEmptyDates = true;
    DatesDialog* d = Open(QStringLiteral("C1"));
    d->show();
    forms::DateBox* empty = d->DatePicker(QStringLiteral("Tanggal"));
    forms::DateBox* filled = d->DatePicker(QStringLiteral("Keterangan"));
    filled->setDate(QDate(2012, 5, 14));

    ASSERT_EQ(empty->actions().size(), 1);
    empty->actions().first()->trigger();  // the arrow at the box's right end
    ASSERT_NE(empty->calendar(), nullptr);
    EXPECT_TRUE(empty->calendar()->isVisible());
    EXPECT_EQ(empty->calendar()->yearShown(), 2026);
    EXPECT_EQ(empty->calendar()->monthShown(), 12);
    EXPECT_EQ(empty->calendar()->firstDayOfWeek(), Qt::Sunday);
    emit empty->calendar()->clicked(QDate(2026, 12, 24));
    EXPECT_FALSE(empty->calendar()->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("12/24/2026"));

    QTest::keyClick(filled, Qt::Key_F4);
    ASSERT_NE(filled->calendar(), nullptr);
    EXPECT_EQ(filled->calendar()->selectedDate(), QDate(2012, 5, 14));
    filled->calendar()->hide();
    QTest::keyClick(filled, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(filled->calendar()->isVisible());
    emit filled->calendar()->activated(QDate(2012, 5, 31));
    EXPECT_EQ(filled->text(), QStringLiteral("5/31/2012"));

    d->CmdSimpan->Click();
    EXPECT_EQ(Stored(QStringLiteral("C1")), (QStringList{"2026-12-24", "5/31/2012"}));
}

// Tabbing into a filled box selects its date, so the keys typed next replace it whole.
TEST_F(InputFormDatesTest, TabbingIntoAFilledBoxSelectsItsDateForTheKeysThatFollow) {
    DatesDialog* d = Open(QStringLiteral("T1"));
    d->show();
    QApplication::setActiveWindow(d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->TextBox(QStringLiteral("Nama"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forms::DateBox* box = d->DatePicker(QStringLiteral("Tanggal"));
    ASSERT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->selectedText(), QStringLiteral("7/3/2020"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5/14/2012"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8/15/2026"));
    d->CmdSimpan->Click();
    EXPECT_EQ(Stored(QStringLiteral("T1")), (QStringList{"2012-05-14", "8/15/2026"}));
}

}  // namespace
