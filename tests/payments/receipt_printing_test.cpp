// The receipt on paper: drawn into a PDF (no printer, or a printer that is a file) and its text
// read back with pdftotext.

#include <QDir>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>
#include <QFileInfo>
#include <QProcess>
#include <QSizeF>
#include <QMarginsF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "payments/receipt_printing.h"
#include "platform/printing/printing.h"
#include "tests/support/qstring_print.h"
#include "tests/support/printers.h"
#include "tests/support/sample_receipt.h"

using namespace testing_support;
using platform::PrintOutcome;

namespace {

// The sample receipt with a second bill, paid with change to give.
core::ReceiptData receipt() {
    // The bills of 150000 and 1250000 make the total of 1400000, and paying 1500000 leaves the
    // change of 100000. These are the figures the expected texts below spell out.
    core::ReceiptData data = SampleReceipt();
    data.bills.push_back({QStringLiteral("TG-0801"), QStringLiteral("Uang Gedung"),
                          QStringLiteral("1250000"), QStringLiteral("Pembangunan")});
    data.total = QStringLiteral("1400000");
    data.paid = QStringLiteral("1500000");
    data.change = QStringLiteral("100000");
    return data;
}

// The receipt printed, waited for.
PrintOutcome printReceipt(const core::ReceiptData& data, double pointSize) {
    // Blocks on the future's result, so each test sees the finished outcome and the written file.
    return payments::PrintReceipt(data, pointSize).result();
}

// Lines that hold text, blanks collapsed.
QStringList wordsOf(const QString& text) {
    // Collapses each line's runs of blanks to one space and drops lines left empty, so layout
    // spacing does not affect comparisons.
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.simplified().isEmpty()) lines << line.simplified();
    return lines;
}

// The temporary folder of the prints while it lives.
class TemporaryFolder {
public:
    // before_ is declared before dir_, so it reads TMPDIR before the folder is made and before
    // TMPDIR is pointed at it.
    TemporaryFolder() { qputenv("TMPDIR", dir_.path().toUtf8()); }
    ~TemporaryFolder() {
        // A null before_ means TMPDIR was unset, so it is unset again rather than set to an empty
        // value.
        if (before_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", before_);
    }
    QString path() const { return dir_.path(); }
    QString file(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

private:
    QByteArray before_ = qgetenv("TMPDIR");
    QTemporaryDir dir_;
};

}  // namespace

TEST(ReceiptPrinting, WithoutAPrinterTheReceiptIsAPdfInTheDocumentsFolder) {
    TestPrinters printers(TestPrinters::Kind::None);
    const PrintOutcome outcome = printReceipt(receipt(), 8);
    ASSERT_EQ(outcome.kind, PrintOutcome::Kind::SavedAsPdf);
    // Without a printer the file lands directly in the documents folder. Its name joins the
    // student code with the receipt's date and a time written without separators.
    EXPECT_EQ(QFileInfo(outcome.target).absolutePath(), printers.documentsFolder());
    EXPECT_EQ(printers.savedFiles(),
              QStringList{QStringLiteral("Struk Pembayaran 2024017 2026-08-03 091542.pdf")});

    const QString text = PdfText(outcome.target);
    EXPECT_EQ(wordsOf(text), (QStringList{
                                 "----PEMBAYARAN SISWA----",
                                 "No Induk : 2024017",
                                 "Nama : Ani Lestari",
                                 "Kelas : X-A",
                                 "Tanggal : Senin 03-08-2026 09:15",
                                 "--------------------",
                                 "TG-0701 SPP Juli",
                                 "Rp. 150.000,- SPP",
                                 "TG-0801 Uang Gedung",
                                 "Rp. 1.250.000,- Pembangunan",
                                 "--------------------",
                                 "Total : Rp. 1.400.000,-",
                                 "Terbilang : Satu Juta Empat Ratus Ribu",
                                 "Bayar : 1500000",
                                 "Kembali : 100000",
                             }));
    // The colons stand in one column in each block (the bold header's columns are those of the
    // bold font, a little wider), and the amounts are indented under their bills.
    const QStringList labels = {"No Induk", "Nama",      "Kelas", "Tanggal",
                                "Total",    "Terbilang", "Bayar", "Kembali"};
    QList<qsizetype> colons;
    qsizetype billIndent = -1, amountIndent = -1;
    // Character offsets within lines stand for horizontal positions. The labels meet the colon
    // loop in line order, so entries 0 to 3 come from the header and 4 to 7 from the footer.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        for (const QString& label : labels)
            if (line.trimmed().startsWith(label + QLatin1Char(' ')))
                colons << line.indexOf(QLatin1Char(':'));
        if (line.contains(QLatin1String("TG-0701"))) billIndent = line.indexOf(QLatin1Char('T'));
        if (line.contains(QLatin1String("Rp. 150.000,-")))
            amountIndent = line.indexOf(QLatin1Char('R'));
    }
    ASSERT_EQ(colons.size(), labels.size());
    // Each block's colons must share the offset of its first label.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(colons[i], colons[0]) << labels[i].toStdString();
        EXPECT_EQ(colons[4 + i], colons[4]) << labels[4 + i].toStdString();
    }
    // The header's colons are at or right of the footer's, because the bold header is wider.
    EXPECT_GE(colons[0], colons[4]);
    EXPECT_GT(amountIndent, billIndent);
}

TEST(ReceiptPrinting, ASecondReceiptOfTheSameMomentGetsItsOwnFile) {
    TestPrinters printers(TestPrinters::Kind::None);
    // Both prints carry the same moment, so the file names must still differ, and each file keeps
    // its own student's text.
    const PrintOutcome first = printReceipt(receipt(), 8);
    core::ReceiptData other = receipt();
    other.studentName = QStringLiteral("Budi");
    const PrintOutcome second = printReceipt(other, 8);
    ASSERT_EQ(second.kind, PrintOutcome::Kind::SavedAsPdf);
    EXPECT_NE(first.target, second.target);
    EXPECT_TRUE(PdfText(first.target).contains(QLatin1String("Ani Lestari")));
    EXPECT_TRUE(PdfText(second.target).contains(QLatin1String("Budi")));
}

TEST(ReceiptPrinting, AStudentCodeThatNoFileNameHoldsIsReplacedInTheName) {
    TestPrinters printers(TestPrinters::Kind::None);
    core::ReceiptData data = receipt();
    // Slashes, dot-dot and blanks may not steer the file elsewhere. It must still land straight in
    // the documents folder, while the printed text keeps the code.
    data.studentCode = QStringLiteral(" ../12/3 ");
    const PrintOutcome outcome = printReceipt(data, 8);
    ASSERT_EQ(outcome.kind, PrintOutcome::Kind::SavedAsPdf);
    EXPECT_EQ(QFileInfo(outcome.target).absolutePath(), printers.documentsFolder());
    EXPECT_TRUE(PdfText(outcome.target).contains(QLatin1String("../12/3")));
}

TEST(ReceiptPrinting, OnAPrinterNothingGoesToTheDocumentsFolder) {
    // A printer that writes to a PDF file stands in for paper, and printedFile is what it
    // received.
    TestPrinters printers(TestPrinters::Kind::PdfFile);
    const PrintOutcome outcome = printReceipt(receipt(), 8);
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::Printed);
    EXPECT_TRUE(printers.savedFiles().isEmpty());
    EXPECT_TRUE(
        PdfText(printers.printedFile()).contains(QLatin1String("----PEMBAYARAN SISWA----")));
}

TEST(ReceiptPrinting, APrinterOrFileThatCannotBeWrittenIsAFailure) {
    {
        TestPrinters printers(TestPrinters::Kind::Broken);
        // A broken printer yields PrinterFailed rather than a fallback to a PDF.
        EXPECT_EQ(printReceipt(receipt(), 8).kind, PrintOutcome::Kind::PrinterFailed);
    }
    {
        TestPrinters printers(TestPrinters::Kind::None);
        // A folder that does not exist makes the save fail, yet the outcome still names the path
        // it tried.
        printers.setDocumentsFolder(QStringLiteral("/nonexistent-folder"));
        const PrintOutcome outcome = printReceipt(receipt(), 8);
        EXPECT_EQ(outcome.kind, PrintOutcome::Kind::PdfFailed);
        EXPECT_TRUE(outcome.target.startsWith(QLatin1String("/nonexistent-folder/")));
    }
    {
        // No documents folder at all: nothing lands wherever the program was started.
        TestPrinters printers(TestPrinters::Kind::None);
        printers.setDocumentsFolder(QString());
        QTemporaryDir startedIn;
        const QString before = QDir::currentPath();
        // The current directory is moved to an empty folder, so any file written by a relative
        // path would show up there. It is restored before the checks.
        ASSERT_TRUE(QDir::setCurrent(startedIn.path()));
        const PrintOutcome outcome = printReceipt(receipt(), 8);
        QDir::setCurrent(before);
        EXPECT_EQ(outcome.kind, PrintOutcome::Kind::PdfFailed);
        EXPECT_TRUE(QDir(startedIn.path()).entryList(QDir::Files).isEmpty());
    }
}

TEST(ReceiptPrinting, TheFontSizeScalesTheWholeReceipt) {
    TestPrinters printers(TestPrinters::Kind::None);
    // A word's height is yMax minus yMin from pdftotext's -bbox output, or 0 when the word is not
    // found.
    auto wordHeight = [](const QString& path, const QString& word) {
        const QString boxes = PdfText(path, {QStringLiteral("-bbox")});
        QRegularExpression box(
            QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">") +
            QRegularExpression::escape(word) + QStringLiteral("<"));
        const auto match = box.match(boxes);
        return match.hasMatch() ? match.captured(2).toDouble() - match.captured(1).toDouble() : 0.0;
    };
    const QString small = printReceipt(receipt(), 8).target;
    core::ReceiptData later = receipt();
    // One second later, so the two prints do not share a moment.
    later.moment = later.moment.addSecs(1);
    const QString large = printReceipt(later, 12).target;
    for (const QString& word : {QStringLiteral("Induk"), QStringLiteral("Terbilang")}) {
        // Going from 8 to 12 points should scale the boxes by 12/8 = 1.5, in the header and in the
        // footer alike.
        const double ratio = wordHeight(large, word) / wordHeight(small, word);
        EXPECT_NEAR(ratio, 1.5, 0.05) << word.toStdString();
    }
}

TEST(ReceiptPrinting, AReceiptLongerThanAPageGoesOnToTheNext) {
    TestPrinters printers(TestPrinters::Kind::None);
    core::ReceiptData data = receipt();
    data.bills.clear();
    // Sixty bills at size 10 cannot fit on one A4 page.
    for (int i = 1; i <= 60; ++i)
        data.bills.push_back({QStringLiteral("TG-%1").arg(i), QStringLiteral("Tagihan %1").arg(i),
                              QStringLiteral("1000"), QStringLiteral("SPP")});
    const QString text = PdfText(printReceipt(data, 10).target);
    // pdftotext ends each page with a form feed, so two or more mean at least a second page.
    EXPECT_GE(text.count(QLatin1Char('\f')), 2) << "two pages at least";
    const QStringList words = wordsOf(text);
    EXPECT_TRUE(words.contains(QStringLiteral("TG-60 Tagihan 60")));
    // The last line, with any form feed removed, must be the footer's last line, so the receipt
    // ran on to its end.
    EXPECT_EQ(QString(words.last()).remove(QLatin1Char(0x0c)), QStringLiteral("Kembali : 100000"));
}

namespace {

struct Word {
    QString text;
    double left, right, top, bottom;  // points from the page's top left
    // Pages are counted from 1, in the order they appear in the -bbox output.
    int page;
};

// Every word pdftotext finds, with its box.
std::vector<Word> wordsWithBoxes(const QString& path) {
    const QString boxes = PdfText(path, {QStringLiteral("-bbox")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>"));
    std::vector<Word> words;
    // Splitting on the page tag leaves the text before the first page at index 0, which the loop
    // skips.
    const QStringList pages = boxes.split(QStringLiteral("<page "));
    for (int page = 1; page < pages.size(); ++page)
        for (auto it = word.globalMatch(pages[page]); it.hasNext();) {
            const auto m = it.next();
            // The captures are xMin, yMin, xMax and yMax, stored as left, top, right and bottom.
            words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(3).toDouble(),
                             m.captured(2).toDouble(), m.captured(4).toDouble(), page});
        }
    return words;
}

// The first page's size in points, as pdfinfo tells it.
QSizeF pageSize(const QString& path) {
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {path});
    // Waits up to 30 seconds. If pdfinfo fails or reports no page size, an empty QSizeF comes
    // back, and the size checks then fail.
    tool.waitForFinished(30000);
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const auto m = size.match(QString::fromUtf8(tool.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// 72 points per inch over 25.4 mm per inch is about 2.835, so A4's 210 by 297 mm is about 595.3 by
// 841.9 points.
constexpr double kPointsPerMillimetre = 72 / 25.4;

}  // namespace

TEST(ReceiptPrinting, WithoutAPrinterThePdfIsA4) {
    TestPrinters printers(TestPrinters::Kind::None);
    const QSizeF size = pageSize(printReceipt(receipt(), 8).target);
    EXPECT_NEAR(size.width(), 210 * kPointsPerMillimetre, 1);
    EXPECT_NEAR(size.height(), 297 * kPointsPerMillimetre, 1);
}

TEST(ReceiptPrinting, OnThePrintersOwnPaperEveryLineLiesWithinItsPrintableArea) {
    struct Case {
        const char* paper;
        QSizeF millimetres;
        QMarginsF margins;  // millimetres
        double pointSize;
    } cases[] = {
        {"roll 58 mm", {58, 210}, {3, 2, 3, 2}, 8},
        {"roll 58 mm, large font", {58, 297}, {3, 2, 3, 2}, 14},
        {"DL", {110, 220}, {5, 5, 5, 5}, 12},
        {"roll 80 mm, no margins", {80, 150}, {0, 0, 0, 0}, 10},
    };
    core::ReceiptData data = receipt();
    // A long name, a long bill name and change without blanks force wrapping, even inside a word.
    data.studentName = QStringLiteral("Raden Ajeng Kartika Dewi Sekarningrum Wulandari Putri");
    data.bills.push_back({QStringLiteral("TG-0901"),
                          QStringLiteral("Iuran Kegiatan Ekstrakurikuler Pramuka Semester Ganjil"),
                          QStringLiteral("75000"), QStringLiteral("Kegiatan Siswa")});
    data.change = QStringLiteral("1234567890123456789012345678901234567890");  // no blank at all
    // The text printed without a printer is the reference that each wrapped print must reproduce.
    const QString expected =
        wordsOf(PdfText(printReceipt(data, 8).target)).join(QLatin1Char(' '));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        TestPrinters printers(TestPrinters::Kind::PdfFile);
        platform::DefaultPrinter printer = TestPrinters::ReadyPrinter();
        // The paper and margins in millimetres go to the default printer, so the receipt is laid
        // out on that page.
        printer.page = QPageLayout(QPageSize(c.millimetres, QPageSize::Millimeter),
                                   QPageLayout::Portrait, c.margins, QPageLayout::Millimeter);
        printers.setDefault(printer);
        ASSERT_EQ(printReceipt(data, c.pointSize).kind, PrintOutcome::Kind::Printed);
        EXPECT_TRUE(printers.savedFiles().isEmpty());

        const QString printed = printers.printedFile();
        const QSizeF size = pageSize(printed);
        EXPECT_NEAR(size.width(), c.millimetres.width() * kPointsPerMillimetre, 1);
        EXPECT_NEAR(size.height(), c.millimetres.height() * kPointsPerMillimetre, 1);
        // The printable area in points. For the 58 mm roll with 3 mm margins, left is about 8.5
        // and right about 164.4 - 8.5 = 155.9.
        const double left = c.margins.left() * kPointsPerMillimetre;
        const double right = size.width() - c.margins.right() * kPointsPerMillimetre;
        const std::vector<Word> words = wordsWithBoxes(printed);
        ASSERT_FALSE(words.empty());
        double leftmost = size.width();
        for (const Word& w : words) {
            // Half a point of slack allows for rounding in the boxes pdftotext reports.
            EXPECT_GE(w.left, left - 0.5) << w.text.toStdString();
            EXPECT_LE(w.right, right + 0.5) << w.text.toStdString();
            leftmost = std::min(leftmost, w.left);
        }
        // Column 1 is the printable area's left edge.
        EXPECT_NEAR(leftmost, left, 2);
        // Nothing is lost: the text that went on on further lines joins up again.
        std::vector<Word> read = words;  // in reading order: line by line, left to right
        // Lines are grouped by the vertical centre (top+bottom)/2 rounded in 2-point steps, which
        // is why the sum is divided by 4. Words are then ordered by page, line and left edge.
        std::sort(read.begin(), read.end(), [](const Word& a, const Word& b) {
            const long lineA = std::lround((a.top + a.bottom) / 4),
                       lineB = std::lround((b.top + b.bottom) / 4);
            if (a.page != b.page) return a.page < b.page;
            return lineA != lineB ? lineA < lineB : a.left < b.left;
        });
        QString all;
        for (const Word& w : read) all += w.text;
        QString flat = expected;
        // Blanks are dropped from both sides, so a word broken across two lines still matches once
        // its pieces join.
        EXPECT_EQ(all, flat.remove(QLatin1Char(' ')));
    }
}

TEST(ReceiptPrinting, ThePdfKeepsItsNumbersWithAPointUnderADecimalCommaLocale) {
    // Saves the C locale so it can be put back. The print then runs under a locale that writes a
    // decimal comma.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "id_ID.UTF-8"))
        GTEST_SKIP() << "the locale id_ID.UTF-8 is not installed here (scripts/install-deps.sh "
                        "makes it)";
    TestPrinters printers(TestPrinters::Kind::None);
    // 8.5 puts a fraction into the font size as well as into the A4 page's points.
    const QString path = printReceipt(receipt(), 8.5).target;
    // Restored before the assertions, so a failing check does not leave the locale changed for
    // later tests.
    std::setlocale(LC_ALL, previous.c_str());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    static const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[([^\\]]*)\\]"));
    const auto box = mediaBox.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(box.hasMatch());
    // A4's MediaBox holds fractional points, so it must show a decimal point and no comma.
    EXPECT_FALSE(box.captured(1).contains(QLatin1Char(','))) << box.captured(1).toStdString();
    EXPECT_TRUE(box.captured(1).contains(QLatin1Char('.'))) << box.captured(1).toStdString();
    EXPECT_TRUE(PdfText(path).contains(QLatin1String("Satu Juta Empat Ratus Ribu")));
}

// The receipt, with the student's name and the amounts, stays in the temporary folder no longer
// than the print service needs it: while the job is still watched, a program ended at once
// (as a logout ends it) leaves nothing there.
TEST(ReceiptPrinting, NothingOfAJobIsLeftOnceThePrintServiceHasIt) {
    TestPrinters printers(TestPrinters::Kind::None);
    // TMPDIR now points at a fresh folder, so any job file written there can be listed by the
    // test.
    const TemporaryFolder temporary;
    printers.setDefault(TestPrinters::ReadyPrinter());
    // Jobs are held until letGo, which leaves time to look at the folder while the job is still
    // watched.
    printers.holdJobs();
    QFuture<PrintOutcome> print = payments::PrintReceipt(receipt(), 8);
    // Polls every 5 ms, for at most about 10 seconds, until the job is held.
    for (int i = 0; i < 2000 && !printers.jobHeld(); ++i) QThread::msleep(5);
    ASSERT_TRUE(printers.jobHeld());
    EXPECT_EQ(FolderEntries(temporary.path()), QStringList()) << "while the job is watched";
    // Only after release does the future finish, so result() below would block forever without it.
    printers.letGo();
    EXPECT_EQ(print.result().kind, PrintOutcome::Kind::Printed);
    EXPECT_TRUE(PdfText(printers.printedFile()).contains(QLatin1String("----PEMBAYARAN SISWA----")));
    EXPECT_EQ(FolderEntries(temporary.path()), QStringList());
}

// What a program ended while it printed left behind (a job's folder in the temporary folder, a
// receipt cut short in the documents folder, under this version's name or an earlier one's) is
// removed at the next start, and a receipt cut short also by the next receipt saved there. Only that: a job's folder still in use, one that
// holds something else, one reached through a link or made for someone else's mode, and files of
// other names stay as they are.
TEST(ReceiptPrinting, WhatAnEndedPrintLeftIsRemovedAtTheStartAndNothingElse) {
    TestPrinters printers(TestPrinters::Kind::None);
    const TemporaryFolder temporary;
    const QString documents = printers.documentsFolder();
    // Makes a folder with the given mode and, when a file name is given, a small PDF-like file in
    // it. It yields false if any step fails.
    const auto jobFolder = [&](const char* name, QFile::Permissions mode, const char* file) {
        const QString folder = temporary.file(name);
        return QDir().mkdir(folder) && QFile::setPermissions(folder, mode) &&
               (!file || MakeFile(QDir(folder).filePath(QString::fromUtf8(file)), "%PDF-1.4 Ani Lestari\n"));
    };
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Left01, Empty1 and Cut001 are the folders expected to go: one holding a finished job file,
    // one empty, one holding an unfinished file.
    ASSERT_TRUE(jobFolder("tarvelo-print-Left01", own, "job.pdf"));
    ASSERT_TRUE(jobFolder("tarvelo-print-Empty1", own, nullptr));
    ASSERT_TRUE(jobFolder("tarvelo-print-Cut001", own, ".file-unfinished-AAAAAAAAAAAA"));
    ASSERT_TRUE(jobFolder("tarvelo-print-InUse1", own, "job.pdf"));
    // It holds a file of another kind, so it must stay.
    ASSERT_TRUE(jobFolder("tarvelo-print-Other1", own, "catatan.txt"));
    // Group read and execute bits give it a mode other than owner-only, so it must stay.
    ASSERT_TRUE(jobFolder("tarvelo-print-Shared", own | QFile::ReadGroup | QFile::ExeGroup, "job.pdf"));
    ASSERT_TRUE(jobFolder("elsewhere", own, "job.pdf"));
    // A link bearing a job folder's name. Both the link and its target must survive.
    ASSERT_TRUE(QFile::link(temporary.file("elsewhere"), temporary.file("tarvelo-print-Linked")));
    // Its suffix has seven characters rather than six, and the expected listing keeps it.
    ASSERT_TRUE(jobFolder("tarvelo-print-Longer1", own, "job.pdf"));
    // A partial file in the documents folder that must go, beside a whole receipt that must stay.
    ASSERT_TRUE(MakeFile(QDir(documents).filePath(QStringLiteral(".file-unfinished-BBBBBBBBBBBB")), "%PDF-1.4 cut"));
    ASSERT_TRUE(MakeFile(QDir(documents).filePath(QStringLiteral("Struk Pembayaran 1.pdf")), "%PDF-1.4 whole"));
    // As an earlier version named its partial receipts; and names that only look alike.
    ASSERT_TRUE(MakeFile(QDir(documents).filePath(QStringLiteral(".Struk Pembayaran 2024017 2026-08-03 091542.pdf.1z9kq0.part")),
                         "%PDF-1.4 cut"));
    // These two share the earlier form of the name but are not receipts, and they stay.
    ASSERT_TRUE(MakeFile(QDir(documents).filePath(QStringLiteral(".catatan.txt.1z9kq0.part")), "bukan struk"));
    ASSERT_TRUE(MakeFile(QDir(documents).filePath(QStringLiteral(".laporan.pdf.UNDUHAN.part")), "bukan struk"));
    // A link that follows the partial naming but points at a whole receipt. It must not be
    // removed.
    ASSERT_TRUE(QFile::link(QDir(documents).filePath(QStringLiteral("Struk Pembayaran 1.pdf")),
                            QDir(documents).filePath(QStringLiteral(".Struk 1.pdf.abc.part"))));
    // An exclusive flock on the folder marks it as in use. It survives the first cleanup and goes
    // once the descriptor is closed.
    const int inUse = ::open(QFile::encodeName(temporary.file("tarvelo-print-InUse1")).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(inUse, 0);
    ASSERT_EQ(::flock(inUse, LOCK_EX), 0);

    platform::RemoveUnfinishedDocuments(documents);
    EXPECT_EQ(FolderEntries(temporary.path()),
              (QStringList{QStringLiteral("elsewhere"), QStringLiteral("tarvelo-print-InUse1"),
                           QStringLiteral("tarvelo-print-Linked"), QStringLiteral("tarvelo-print-Longer1"),
                           QStringLiteral("tarvelo-print-Other1"), QStringLiteral("tarvelo-print-Shared")}));
    EXPECT_EQ(FolderEntries(temporary.file("elsewhere")), QStringList{QStringLiteral("job.pdf")});
    EXPECT_EQ(FolderEntries(documents),
              (QStringList{QStringLiteral(".Struk 1.pdf.abc.part"), QStringLiteral(".catatan.txt.1z9kq0.part"),
                           QStringLiteral(".laporan.pdf.UNDUHAN.part"), QStringLiteral("Struk Pembayaran 1.pdf")}));
    ::close(inUse);
    platform::RemoveUnfinishedDocuments(documents);
    EXPECT_FALSE(QFileInfo::exists(temporary.file("tarvelo-print-InUse1"))) << "once its print has ended";

    // The next receipt saved removes what one cut short left, too.
    ASSERT_TRUE(MakeFile(QDir(documents).filePath(QStringLiteral(".file-unfinished-CCCCCCCCCCCC")), "%PDF-1.4 cut"));
    ASSERT_EQ(printReceipt(receipt(), 8).kind, PrintOutcome::Kind::SavedAsPdf);
    EXPECT_EQ(FolderEntries(documents).filter(QStringLiteral(".file-unfinished-")), QStringList());
}
