#include "platform/printing/queue_paper.h"

#include <cups/cups.h>

#include <QPageSize>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace platform {
namespace {

// Sizes within a millimetre are one size: a driver's roll of 80.08 mm is the 80 mm roll.
constexpr int kSameSize = 100;
// What CUPS and Qt take for the margins of a printer that tells none: a quarter inch.
constexpr int kUnknownMargin = 635;

bool sameSize(QSize a, int width, int length) {
    return std::abs(a.width() - width) <= kSameSize && std::abs(a.height() - length) <= kSameSize;
}

int marginSum(const OfferedPaper& paper) {
    return paper.left + paper.top + paper.right + paper.bottom;
}

// Of the offered sizes that fit, the one with the widest margins: the same paper is often listed
// borderless too, and a receipt's text belongs within the margins the driver keeps.
template <typename Fits>
const OfferedPaper* bestOffered(const std::vector<OfferedPaper>& offered, Fits fits) {
    const OfferedPaper* best = nullptr;
    for (const OfferedPaper& paper : offered)
        if (fits(paper) && (!best || marginSum(paper) > marginSum(*best))) best = &paper;
    return best;
}

QPageLayout layoutOf(int width, int length, QMarginsF margins) {
    if (width > length) {
        // Turned upright; its margins turn with it.
        std::swap(width, length);
        margins = QMarginsF(margins.bottom(), margins.left(), margins.top(), margins.right());
    }
    return QPageLayout(QPageSize(QSizeF(width / 100.0, length / 100.0), QPageSize::Millimeter,
                                 QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, margins, QPageLayout::Millimeter);
}

QueuePaper paperOf(const OfferedPaper& paper, const QString& name) {
    return {layoutOf(paper.width, paper.length,
                     QMarginsF(paper.left / 100.0, paper.top / 100.0, paper.right / 100.0,
                               paper.bottom / 100.0)),
            name};
}

// The queue's keyword for an offered size: the first of its names that is a size keyword.
QString keywordOf(const OfferedPaper& paper) {
    for (const QString& name : paper.names)
        if (pwgMediaForPWG(name.toUtf8().constData())) return name;
    return paper.names.value(0);
}

// The size a name stands for on this queue, if it names one.
std::optional<QueuePaper> lookUp(const QueuePaperFacts& facts, const QString& wanted) {
    const QString name = wanted.trimmed();
    if (name.isEmpty()) return std::nullopt;
    // The queue's own name for one of its sizes.
    if (const OfferedPaper* paper = bestOffered(facts.offered, [&](const OfferedPaper& p) {
            return std::any_of(p.names.begin(), p.names.end(), [&](const QString& n) {
                return n.compare(name, Qt::CaseInsensitive) == 0;
            });
        }))
        return paperOf(*paper, name);
    // The driver's name of one of them, or of a size of its own.
    if (const OfferedPaper* driverSize = bestOffered(facts.driverSizes, [&](const OfferedPaper& p) {
            return p.names.contains(name, Qt::CaseInsensitive);
        })) {
        if (const OfferedPaper* paper = bestOffered(facts.offered, [&](const OfferedPaper& p) {
                return sameSize(QSize(driverSize->width, driverSize->length), p.width, p.length);
            }))
            return paperOf(*paper, keywordOf(*paper));
        return paperOf(*driverSize, QString());
    }
    // A name that tells its size: the queue's size of that width and length, else that size with
    // the margins the queue gives a paper of its width, else any of its papers.
    const QSize size = SizeOfPaperName(name);
    if (size.isEmpty()) return std::nullopt;
    if (const OfferedPaper* paper = bestOffered(facts.offered, [&](const OfferedPaper& p) {
            return sameSize(size, p.width, p.length) || sameSize(size, p.length, p.width);
        }))
        return paperOf(*paper, keywordOf(*paper));
    const OfferedPaper* margins = bestOffered(facts.offered, [&](const OfferedPaper& p) {
        return std::abs(p.width - size.width()) <= kSameSize;
    });
    if (!margins) margins = bestOffered(facts.offered, [](const OfferedPaper&) { return true; });
    OfferedPaper own;
    own.width = size.width();
    own.length = size.height();
    if (margins) {
        own.left = margins->left, own.top = margins->top;
        own.right = margins->right, own.bottom = margins->bottom;
    } else {
        own.left = own.top = own.right = own.bottom = kUnknownMargin;
    }
    const pwg_media_t* keyword = pwgMediaForPWG(name.toUtf8().constData());
    return paperOf(own, keyword ? name : QString());
}

}  // namespace

QSize SizeOfPaperName(const QString& name) {
    const QByteArray utf8 = name.trimmed().toUtf8();
    const pwg_media_t* media = pwgMediaForPWG(utf8.constData());
    if (!media) media = pwgMediaForPPD(utf8.constData());
    if (!media) media = pwgMediaForLegacy(utf8.constData());
    if (!media || media->width <= 0 || media->length <= 0) return QSize(0, 0);
    return {media->width, media->length};
}

QueuePaper ChooseQueuePaper(const QueuePaperFacts& given) {
    QueuePaperFacts facts = given;
    for (const QString& name : given.listed) {
        const QSize size = SizeOfPaperName(name);
        for (OfferedPaper& paper : facts.offered)
            if (!size.isEmpty() && sameSize(size, paper.width, paper.length) &&
                !paper.names.contains(name))
                paper.names << name;
    }
    for (const QString& wanted : {facts.userMedia, facts.userPageSize, facts.queueMedia})
        if (std::optional<QueuePaper> paper = lookUp(facts, wanted)) return *paper;
    const QString a4 = QStringLiteral("iso_a4_210x297mm");
    if (facts.offered.empty()) return *lookUp(facts, a4);
    const QSize a4Size = SizeOfPaperName(a4);
    if (const OfferedPaper* paper = bestOffered(facts.offered, [&](const OfferedPaper& p) {
            return sameSize(a4Size, p.width, p.length);
        }))
        return paperOf(*paper, keywordOf(*paper).isEmpty() ? a4 : keywordOf(*paper));
    return paperOf(facts.offered.front(), keywordOf(facts.offered.front()));
}

}  // namespace platform
