#pragma once
// A statement ready to run: its SQL text, made only of table and column names from the program's
// own tables of entities, and the values it compares with, bound in order. What a user typed is
// always among the values, never in the text.

#include <QString>
#include <QVariantList>

namespace core {

struct Statement {
    QString sql;
    QVariantList params;
};

}  // namespace core
