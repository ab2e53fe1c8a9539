#pragma once
// Whether any label of the program would read its text as markup. Header only, for the window
// tests: a label shows stored texts and paths, which must show as typed.

#include <QApplication>
#include <QLabel>
#include <QStringList>

namespace testing_support {

// Every label, on screen or off, that does not show its text as plain text: its name, its
// window's class and its text.
inline QStringList LabelsReadingMarkup() {
    QStringList found;
    for (QWidget* widget : QApplication::allWidgets()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        if (!label || label->textFormat() == Qt::PlainText) continue;
        found << QStringLiteral("%1 in %2: \"%3\"")
                     .arg(label->objectName(),
                          QString::fromLatin1(label->window()->metaObject()->className()), label->text());
    }
    return found;
}

}  // namespace testing_support
