#pragma once
// What the tests of the master-data windows (classes, cash accounts, fee accounts) share: a new
// database, a recorded main window, message boxes and desktop, and small helpers to read a list
// window's cells, enter a control, search, select a row and read an export back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTest>
#include <vector>

#include "core/connection.h"
#include "core/globals.h"
#include "core/workbook_connection.h"
#include "forms/list_form.h"
#include "forms/single_window.h"
#include "tests/support/damaged_file.h"
#include "tests/support/fixtures.h"
#include "tests/support/window_fixtures.h"
#include "tests/support/qstring_print.h"
#include "tests/support/recorded_main_window.h"

namespace testing_support {

// The cause the program gives for a file another program holds (kDamagedFileCause, for a
// damaged page, stands beside the damage it names).
inline const QString kHeldFileCause = QStringLiteral(
    "database sedang dipakai komputer atau program lain, ulangi sebentar lagi (database is locked)");

// A list window opened as from the menu, its fill made.
template <class Window>
forms::ListForm* OpenFilledList() {
    Window::SetFocus();
    Window* list = Window::Instance();
    list->TimerIsiLV1Load->Fire();
    testing_support::WaitForReadApart(*list);
    return list;
}

class MasterDataWindowTest : public ::testing::Test {
protected:
    MasterDataWindowTest() {
        forms::SetMainWindow(&main);
        core::DatabasePath = MakeDatabase(process.file(QStringLiteral("sekolah.db")));
        EXPECT_TRUE(core::OpenConnection());
    }
    ~MasterDataWindowTest() override {
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::SetMainWindow(nullptr);
    }

    static void Run(const QString& sql, const QVariantList& values = {}) {
        EXPECT_TRUE(core::Conn.Execute(sql, values)) << core::Conn.LastError().toStdString();
    }
    // The first column of a query's rows, as text; Null as "<null>".
    static QStringList Values(const QString& sql, const QVariantList& values = {}) {
        QStringList result;
        db::Query query = core::Conn.Prepare(sql, values);
        while (query.Next())
            result << (query.Value(0).isNull() ? QStringLiteral("<null>") : query.Text(0));
        return result;
    }

    static QStringList Column(const forms::ListForm& list, int column) {
        return testing_support::AllColumnTexts(list, column);
    }
    // The keys (column 1) the list shows, in any order.
    static QStringList SortedKeys(const forms::ListForm& list) {
        QStringList keys = Column(list, 1);
        keys.sort();
        return keys;
    }
    // The widget receives the focus as when the user tabs into it.
    static void Enter(QWidget* widget) { testing_support::Enter(widget); }
    static void Search(forms::ListForm& list, const QString& text) {
        list.TxtCari->setText(text);
        QTest::keyClick(list.TxtCari, Qt::Key_Return);
        testing_support::WaitForReadApart(list);
    }
    // Each text searched in turn, and the keys the list then shows, in any order.
    struct SearchCase {
        QString typed;
        QStringList keys;
    };
    static void ExpectSearches(forms::ListForm& list, std::initializer_list<SearchCase> cases) {
        for (const SearchCase& c : cases) {
            Search(list, c.typed);
            EXPECT_EQ(SortedKeys(list), c.keys) << c.typed.toStdString();
        }
    }
    // Selects the row whose key cell shows `code`.
    static void Select(forms::ListForm& list, const QString& code) {
        list.Model()->FetchAll();
        for (int r = 0; r < list.Model()->rowCount(); ++r)
            if (list.Model()->Row(r).cells.value(0) == code)
                list.LV1->setCurrentIndex(list.Model()->index(r, 0));
    }

    // Exports the list and reads the workbook back: the titles of row 1, then one text per cell.
    std::vector<QStringList> Export(forms::ListForm& list, QStringList* titles) {
        const qsizetype before = desktop.opened().size();
        list.Eksport();
        std::vector<QStringList> rows;
        if (desktop.opened().size() != before + 1) {
            ADD_FAILURE() << "no workbook was opened";
            return rows;
        }
        EXPECT_EQ(core::OpenExcelConnection(desktop.opened().back()), 0);
        platform::workbook::Recordset sheet =
            core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Sheet1$]"));
        titles->clear();
        for (int f = 0; f < sheet.FieldCount(); ++f) *titles << sheet.FieldName(f);
        while (sheet.Next()) {
            QStringList cells;
            for (int f = 0; f < sheet.FieldCount(); ++f) cells << sheet.Value(f).toString();
            rows.push_back(cells);
        }
        return rows;
    }

    CleanGlobals globals;
    RecordedProcess process;
    RecordedDialogs dialogs;
    RecordedDesktop desktop;
    RecordedMainWindow main;
};

}  // namespace testing_support
