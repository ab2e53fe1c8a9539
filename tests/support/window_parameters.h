#pragma once
// An instance window's parameters checked against a table of what they must be: the list window
// (title, rights, table, columns with widths, filters, statements, delete listing, export, import)
// and the add-and-edit dialog (caption, table, messages, size, fields with their places, pick
// lists and lookup buttons). Each expectation names its window, so a failure says whose it is.

#include <gtest/gtest.h>

#include <QRect>
#include <QSize>
#include <QStringList>
#include <vector>

#include "core/list_query.h"
#include "core/text_functions.h"
#include "forms/input_form.h"
#include "forms/list_form.h"
#include "tests/support/qstring_print.h"

namespace testing_support {

struct ExpectedColumn {
    QString title;
    int width;
    core::CellDisplay display;  // every column is filled from the field of its title
};

struct ExpectedFilter {
    QString control, label;
    int left;
    QString column;
};

struct ExpectedList {
    QString window;
    QString titleShown;     // what TxtJudul shows
    QString rightsPrefix;
    std::vector<ExpectedColumn> columns;
    std::vector<ExpectedFilter> filters;
    // The statements with every filter at "SEMUA": fill, search, export; and the key statement.
    QString fillSql, searchSql, exportSql, keySql;
    std::vector<int> deleteListing;
    int breaksAfterListing;  // line breaks between the last listed value and the question
    QStringList exportTitles;  // each from the field of its title
    bool importShown;
};

inline void ExpectListParameters(const forms::ListDesign& d, const ExpectedList& e) {
    SCOPED_TRACE(e.window.toStdString());
    EXPECT_EQ(d.titleWord.toUpper(), e.titleShown);
    EXPECT_EQ(d.rightsPrefix, e.rightsPrefix);
    ASSERT_EQ(d.entity.columns.size(), e.columns.size());
    for (size_t i = 0; i < e.columns.size(); ++i) {
        const core::ListColumn& c = d.entity.columns[i];
        SCOPED_TRACE(e.columns[i].title.toStdString());
        EXPECT_EQ(c.title, e.columns[i].title);
        EXPECT_EQ(c.fields, QStringList{e.columns[i].title});
        EXPECT_EQ(c.widthTwips, e.columns[i].width);
        EXPECT_EQ(c.display, e.columns[i].display);
    }
    ASSERT_EQ(d.entity.filters.size(), e.filters.size());
    QStringList semua;
    for (size_t i = 0; i < e.filters.size(); ++i) {
        const core::ListFilter& f = d.entity.filters[i];
        EXPECT_EQ(f.control, e.filters[i].control);
        EXPECT_EQ(f.label, e.filters[i].label);
        EXPECT_EQ(f.leftTwips, e.filters[i].left);
        EXPECT_EQ(f.column, e.filters[i].column);
        semua << QStringLiteral("SEMUA");
    }
    const core::Statement fill = core::FillStatement(d.entity, semua);
    EXPECT_EQ(fill.sql, e.fillSql);
    EXPECT_TRUE(fill.params.isEmpty());
    EXPECT_EQ(core::SearchStatement(d.entity, QStringLiteral("x")).sql, e.searchSql);
    EXPECT_EQ(core::ExportStatement(d.entity, semua).sql, e.exportSql);
    EXPECT_EQ(core::KeyStatement(d.entity, QStringLiteral("x")).sql, e.keySql);
    EXPECT_EQ(d.deleteListing, e.deleteListing);
    EXPECT_EQ(d.deleteListingBreaks + 1, e.breaksAfterListing);
    QStringList titles;
    for (const forms::ExportColumn& c : d.exportColumns) {
        titles << c.title;
        EXPECT_EQ(c.field.toLower(), c.title.toLower());
    }
    EXPECT_EQ(titles, e.exportTitles);
    EXPECT_EQ(d.importShown, e.importShown);
    EXPECT_TRUE(d.inputDialog != nullptr);
}

struct ExpectedField {
    QString column;
    forms::FieldKind kind;
    QRect place;
    QString label;
    QString pickTable;
    QRect lookup;  // null for none; the button's word is the column
};

struct ExpectedInput {
    QString window;
    QString caption;  // as shown
    QString table;
    QString codeMissingOnNew, codeMissingOnEdit, nameMissing;
    QSize clientSize;
    int buttonsTop;
    std::vector<ExpectedField> fields;  // in the order they are filled and written
};

inline void ExpectInputParameters(const forms::InputDesign& d, const ExpectedInput& e) {
    SCOPED_TRACE(e.window.toStdString());
    EXPECT_EQ(core::ProperCase(d.captionWord), e.caption);
    EXPECT_EQ(d.table, e.table);
    EXPECT_EQ(d.codeMissingOnNew, e.codeMissingOnNew);
    EXPECT_EQ(d.codeMissingOnEdit, e.codeMissingOnEdit);
    EXPECT_EQ(d.nameMissing, e.nameMissing);
    EXPECT_EQ(d.clientSize, e.clientSize);
    EXPECT_EQ(d.saveLeft, 1800);
    EXPECT_EQ(d.keluarLeft, 6480);
    EXPECT_EQ(d.buttonsTop, e.buttonsTop);
    ASSERT_EQ(d.fields.size(), e.fields.size());
    for (size_t i = 0; i < e.fields.size(); ++i) {
        const forms::InputField& f = d.fields[i];
        const ExpectedField& x = e.fields[i];
        SCOPED_TRACE(x.column.toStdString());
        EXPECT_EQ(f.column, x.column);
        EXPECT_EQ(f.kind, x.kind);
        EXPECT_EQ(f.geometry, x.place);
        EXPECT_EQ(f.label, x.label);
        EXPECT_EQ(f.pickTable, x.pickTable);
        EXPECT_EQ(f.lookupWord, x.lookup.isNull() ? QString() : x.column);
        EXPECT_EQ(f.lookupGeometry, x.lookup);
    }
}

}  // namespace testing_support
