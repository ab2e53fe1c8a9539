// The input design's date pickers: what a new record's picker shows (a design's own date, or
// today when the design gives none) and how the picked date is written (the regional text into a
// text column, a date value into a date column).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateEdit>

#include "controls/gloss_button.h"
#include "core/connection.h"
#include "core/globals.h"
#include "forms/input_form.h"
#include "tests/support/fixtures.h"

namespace {

// Two pickers over TrsKas: Tanggal is a date column, Keterangan a text one.
forms::InputDesign datesDesign(const QDate& dateDefault) {
    forms::InputDesign d;
    d.captionWord = QStringLiteral("tanggal");
    d.table = QStringLiteral("TrsKas");
    d.clientSize = QSize(6000, 3000);
    d.buttonsTop = 2400;
    d.keluarLeft = 4000;
    d.dateDefault = dateDefault;
    int top = 360;
    for (const char* column : {"Kode", "Nama", "Tanggal", "Keterangan"}) {
        forms::InputField field;
        field.column = QString::fromLatin1(column);
        const bool date = top > 840;
        field.kind = date ? forms::FieldKind::Date : forms::FieldKind::Text;
        field.geometry = QRect(1800, top, 3135, 375);
        if (field.column == QLatin1String("Tanggal")) field.dateStored = forms::DateStored::IsoDate;
        d.fields.push_back(field);
        top += 480;
    }
    return d;
}

QDate designDefault;
class DatesDialog : public forms::InputWindow<DatesDialog> {
public:
    DatesDialog() : InputWindow(datesDesign(designDefault)) {}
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
        DatesDialog* d = DatesDialog::Instance();
        EXPECT_EQ(d->DatePicker(QStringLiteral("Tanggal"))->Date(), c.shown);
        EXPECT_EQ(d->DatePicker(QStringLiteral("Keterangan"))->Date(), c.shown);
        const QString code = QStringLiteral("D%1").arg(++n);
        d->TextBox(QStringLiteral("Kode"))->setText(code);
        d->TextBox(QStringLiteral("Nama"))->setText(QStringLiteral("tanggal"));
        d->CmdSimpan->Click();
        EXPECT_EQ(DatesDialog::IfLoaded(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db::Query q = core::Conn.Prepare(
            QStringLiteral("SELECT Tanggal, Keterangan FROM TrsKas WHERE Kode = ?"), {code});
        ASSERT_TRUE(q.Next());
        EXPECT_EQ(q.Text(0), QString::fromLatin1(c.storedDate));
        EXPECT_EQ(q.Text(1), QString::fromLatin1(c.storedText));
    }
}

}  // namespace
