#include "core/text_items.h"

#include "core/text_functions.h"

namespace core {
namespace {
bool endsItem(QChar c) {
    return c == QLatin1Char(',') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}
}  // namespace

QStringList ReadTextItems(const QString& content) {
    QStringList items;
    int i = 0;
    const int n = int(content.size());
    while (i < n) {
        while (i < n && content[i] == QLatin1Char(' ')) ++i;
        if (i >= n) break;
        QString item;
        if (content[i] == QLatin1Char('"')) {
            // Up to the closing quote; two quotes in a row are one quote of the item.
            for (++i; i < n; ++i) {
                if (content[i] != QLatin1Char('"')) {
                    item += content[i];
                } else if (i + 1 < n && content[i + 1] == QLatin1Char('"')) {
                    item += content[i++];
                } else {
                    break;
                }
            }
            // Whatever follows the closing quote up to the separator belongs to nothing.
            for (++i; i < n && !endsItem(content[i]); ++i) {
            }
        } else {
            const int start = i;
            while (i < n && !endsItem(content[i])) ++i;
            item = content.mid(start, i - start);
        }
        // One separator ends the item; CR LF counts as one line end.
        if (i + 1 < n && content[i] == QLatin1Char('\r') && content[i + 1] == QLatin1Char('\n')) ++i;
        if (i < n) ++i;
        items << TrimBlanks(item);
    }
    return items;
}

}  // namespace core
