#pragma once
// Which paper a document goes out on, chosen from what the print system tells of a queue the way
// CUPS itself chooses it for a job sent with `lp`: the user's own choice for the queue first (their
// lpoptions, as `media=` or as the driver's `PageSize=`), else the queue's default set on the
// server (`media-default`, which is also where a driver's `PageSize` default shows). The name is
// looked up among the sizes the queue offers, so that the paper comes with the queue's own
// margins. Nothing here asks the print system: the facts are given, so the tests need none.

#include <QPageLayout>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// A size the queue offers (one entry of its `media-col-database`), in hundredths of a millimetre
// as IPP gives them.
struct OfferedPaper {
    QStringList names;  // the queue's names for it (`media-supported`, `media-key`)
    int width = 0;
    int length = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // margins
};

struct QueuePaperFacts {
    QString userMedia;     // the user's own `media` for the queue (lpoptions), or empty
    QString userPageSize;  // the user's own `PageSize` for the queue (the driver's name), or empty
    QString queueMedia;    // the queue's default on the server (`media-default`), or empty
    std::vector<OfferedPaper> offered;
    // The queue's list of size names (`media-supported`): each goes with the offered sizes of its
    // width and length.
    QStringList listed;
    // The driver's own sizes (its PPD's PageSize choices, such as "X80MMY297MM", with their
    // printable areas as margins), which the print service lists only under names of its own;
    // asked only for a user's PageSize.
    std::vector<OfferedPaper> driverSizes;
};

struct QueuePaper {
    QPageLayout page;  // always portrait; margins in millimetres
    QString name;      // the queue's keyword for the size (empty: none known)
};

// The user's choice, else the queue's default, each the first that names a size; a size the queue
// does not list keeps the margins the queue gives its other sizes. With no choice that names a
// size: A4 where the queue offers it (or offers nothing it tells of), else the queue's first size.
// US Letter only when the queue names it.
QueuePaper ChooseQueuePaper(const QueuePaperFacts& facts);

// The width and length of a size name in hundredths of a millimetre, from the name alone: an IPP
// (PWG) name, a driver's (PPD) name such as "A5" or "Custom.80x200mm", or a legacy one; {0, 0} when
// the name tells no size.
QSize SizeOfPaperName(const QString& name);

}  // namespace platform
