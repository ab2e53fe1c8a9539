#include "core/title_rule.h"

#include "core/globals.h"
#include "core/records.h"
#include "core/text_functions.h"
#include "core/text_items.h"
#include "platform/process/process.h"

namespace core {

QString FirstFieldOfFirstLine(const QString& content) {
    // Only the first line counts: a quote left open there does not reach into the next.
    qsizetype lineEnd = 0;
    while (lineEnd < content.size() && content[lineEnd] != QLatin1Char('\r') &&
           content[lineEnd] != QLatin1Char('\n'))
        ++lineEnd;
    return ReadTextItems(content.left(lineEnd)).value(0);
}

QString TitleFromTitleFile() {
    const std::optional<QByteArray> content = platform::ReadSmallFile(
        platform::ProgramFile(QString::fromLatin1(kTitleFileName)), kMaxSettingsFileBytes);
    if (!content) return AppTitle;
    const QString field = FirstFieldOfFirstLine(QString::fromUtf8(*content));
    return field.isEmpty() ? AppTitle : field;
}

QString ApplyTitleRule(const QString& current) {
    QString title = current.size() < 2 ? AppTitle : current;
    const ReadOutcome<Record> row = ReadSettingsRow(QStringLiteral("TitleBar"));
    if (row.Failed()) return current;  // TODO(reads): a read that failed keeps the title shown
    if (!row.Found() || !row->Has(QStringLiteral("Nilai01"))) return title;
    const QString stored = row->Text(QStringLiteral("Nilai01"));
    if (TrimBlanks(stored).size() >= 5) return stored;
    return TitleFromTitleFile();
}

}  // namespace core
