/*
 * Derives the window title from the Pengaturan row of kind TitleBar, then from the first field of
 * the program's title file, then AppTitle.
 */
#include "shell/title_rule.h"

#include <QFile>

#include "core/globals.h"
#include "platform/process/process.h"

namespace shell {

// For example, a first line of `  "Sekolah, Abc", x` gives `Sekolah, Abc`, and `Sekolah Abc, x`
// gives `Sekolah Abc`; a quote left open runs to the line's end.
QString FirstFieldOfFirstLine(const QString& content) {
    qsizetype lineEnd = content.size();
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] == QLatin1Char('\r') || content[i] == QLatin1Char('\n')) {
            lineEnd = i;
            break;
        }
    }
    const QString line = content.left(lineEnd);
    qsizetype start = 0;
    while (start < line.size() && (line[start] == QLatin1Char(' ') || line[start] == QLatin1Char('\t')))
        ++start;
    if (start < line.size() && line[start] == QLatin1Char('"')) {
        qsizetype close = line.indexOf(QLatin1Char('"'), start + 1);
        if (close < 0) close = line.size();
        return line.mid(start + 1, close - start - 1).trimmed();
    }
    qsizetype comma = line.indexOf(QLatin1Char(','), start);
    if (comma < 0) comma = line.size();
    return line.mid(start, comma - start).trimmed();
}

QString TitleFromTitleFile() {
    QFile file(platform::ProgramFile(QString::fromLatin1(kTitleFileName)));
    // A file that cannot be opened, or whose field is empty, gives AppTitle.
    if (!file.open(QIODevice::ReadOnly)) return core::AppTitle;
    const QString field = FirstFieldOfFirstLine(QString::fromUtf8(file.readAll()));
    return field.isEmpty() ? core::AppTitle : field;
}

QString ApplyTitleRule(const QString& current) {
    // A current title shorter than two characters counts as none.
    QString title = current.size() < 2 ? core::AppTitle : current;
    db::Query row = core::Conn.Prepare(QStringLiteral("SELECT * FROM Pengaturan WHERE Jenis = ?"),
                                       {QStringLiteral("TitleBar")});
    // No row, or a row without Nilai01, keeps the current title.
    if (!row.Next() || !row.HasColumn(QStringLiteral("Nilai01"))) return title;
    const QString stored = row.Text(QStringLiteral("Nilai01"));
    // A stored value of five or more characters once trimmed is returned untrimmed; a shorter one
    // gives the title file's title.
    if (stored.trimmed().size() >= 5) return stored;
    return TitleFromTitleFile();
}

}  // namespace shell
