#pragma once
// CcPembayaran: the payment desk. The cashier looks a student up (typed, or written by the student
// picker), collects bills in the payment grid (typed, or written by the bill picker), types the
// amount paid, saves, and prints the receipt. The desk reacts to every change of its code fields
// and of the amount paid, whoever makes it.

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <optional>

#include "core/payment.h"
#include "core/read_outcome.h"
#include "core/read_retry.h"
#include "forms/report_list.h"
#include "forms/single_window.h"
#include "platform/printing/printing.h"

template <typename T>
class QFutureWatcher;
class QComboBox;
class QLabel;
class QLineEdit;
namespace controls {
class GlossButton;
class vdFrames;
}  // namespace controls
namespace forms {
class WindowTimer;
}

namespace payments {

// Status-line texts of "MASUKKAN" and of the receipt.
inline constexpr auto kBillInGridAlready = "Tagihan ini sudah ada di daftar pembayaran";
inline constexpr auto kBillPaidAlready = "Tagihan ini sudah lunas";
// Without a printer the receipt becomes a PDF, and the status line first says why there was no
// printer: none installed, none chosen as the default, or no print service answering.
inline constexpr auto kNoPrinterInstalled = "Tidak ada printer terpasang";
inline constexpr auto kNoDefaultPrinter = "Belum ada printer yang dipilih sebagai printer utama";
inline constexpr auto kNoPrintService = "Layanan cetak (CUPS) tidak berjalan";
inline constexpr auto kReceiptSavedAt = ", struk disimpan di ";
inline constexpr auto kReceiptNoFolder =
    ", struk tidak bisa disimpan: folder dokumen pengguna tidak ditemukan";
// The file that could not be saved whole (nothing is kept), then what failed after ": ".
inline constexpr auto kReceiptNotSaved = "Struk tidak bisa disimpan di ";
// A printer that refused the receipt, and one that holds it in its queue (the printer's name,
// then the printer's own words after ": "); a printer still printing it when the watch ended (the
// printer's name alone: there is nothing to do but wait for it).
inline constexpr auto kReceiptNotPrinted = "Struk gagal dicetak, periksa printer ";
inline constexpr auto kReceiptWaiting = "Struk menunggu di antrean printer ";
inline constexpr auto kReceiptPrinting = "Struk sedang dicetak di printer ";
// The receipt could not be made on this machine, so nothing reached the printer (the printer's
// name, then what failed after ": ").
inline constexpr auto kReceiptNotMade =
    "Struk gagal dibuat di komputer ini, tidak ada yang dikirim ke printer ";

// The status line's text for what became of a receipt (empty when it was printed).
QString ReceiptOutcomeText(const platform::PrintOutcome& outcome);

// Message boxes of "MASUKKAN": a bill whose stored amount is no amount by the money rule (the
// bill's code, its stored text, the most digits), and a bill of a student other than the one
// looked up (the bill's code, the student's code and name).
inline constexpr auto kBillAmountRefused =
    "    Tagihan %1 tidak bisa dimasukkan, jumlahnya tertulis \"%2\".   \r\n"
    "    Jumlah tagihan harus angka saja, tanpa titik, koma atau Rp, paling banyak %3 angka.   \r\n"
    "    Perbaiki jumlahnya di DAFTAR TAGIHAN, lalu masukkan lagi.   ";
// Status-line texts of a look-up the database could not answer (the cause follows "Sebab:"): it
// is no "not found", and an unread list is never shown as an empty one. The text stays on the
// status line, under the messages that come and go, until a look-up reads again.
inline constexpr auto kStudentUnreadable = "Data siswa tidak bisa dibaca. Sebab: %1";
inline constexpr auto kStudentBillsUnreadable =
    "Daftar tagihan siswa tidak bisa dibaca, belum ada tagihan yang bisa dimasukkan. Sebab: %1";
inline constexpr auto kBillUnreadable = "Data tagihan tidak bisa dibaca. Sebab: %1";
// The same while another program holds the file: each such look-up waits only a moment for it,
// and reads again by itself (core::ReadRetry) until it can.
inline constexpr auto kStudentWaiting =
    "Data siswa belum bisa dibaca, dibaca lagi otomatis sebentar lagi. Sebab: %1";
inline constexpr auto kStudentBillsWaiting =
    "Daftar tagihan siswa belum bisa dibaca, dibaca lagi otomatis sebentar lagi; belum ada "
    "tagihan yang bisa dimasukkan. Sebab: %1";
inline constexpr auto kBillWaiting =
    "Data tagihan belum bisa dibaca, dibaca lagi otomatis sebentar lagi. Sebab: %1";
// "MASUKKAN" pressed while the bill's look-up waits for the file: the bill shows by itself once
// read, and goes into the grid only when MASUKKAN is pressed again.
inline constexpr auto kBillNotReadYet =
    "Tagihan ini belum bisa dibaca, tampil sendiri sebentar lagi; tekan MASUKKAN lagi setelah "
    "tagihan tampil";

inline constexpr auto kBillOfAnotherStudent =
    "    Tagihan %1 bukan tagihan siswa %2 (%3).   \r\n"
    "    Yang bisa dimasukkan hanya tagihan siswa yang sedang dibayar.   ";

class CcPembayaran : public QWidget, public forms::SingleWindow<CcPembayaran> {
    Q_OBJECT

public:
    // Brings the desk up: loaded into the main window's document area on first use, else brought
    // to the front.
    static void SetFocus();

    QLabel* TxtJudul = nullptr;
    controls::vdFrames* vdFrames1 = nullptr;
    QLineEdit* TxtSiswaKode = nullptr;
    controls::GlossButton* CmdSiswaCari = nullptr;
    QLineEdit* TxtSiswaNama = nullptr;
    QLineEdit* TxtSiswaKelasKode = nullptr;
    QLineEdit* TxtTA = nullptr;
    QLineEdit* TxtSiswaKategori = nullptr;
    QLineEdit* TxtSiswaAlamat = nullptr;
    QLineEdit* TxtTagihanKode = nullptr;
    controls::GlossButton* CmdTagihanCari = nullptr;
    controls::GlossButton* CmdTagihanInsert = nullptr;
    QLineEdit* TxtTagihanNama = nullptr;
    QLineEdit* TxtAkunKode = nullptr;
    QLineEdit* TxtAkunNama = nullptr;
    QLineEdit* TxtJumlah = nullptr;
    QLineEdit* TxtTagihanKategori = nullptr;
    QLineEdit* TxtTagihanStatus = nullptr;
    QLabel* LblInfo = nullptr;
    forms::ReportTree* LV0 = nullptr;
    forms::ReportTree* LV1 = nullptr;
    QLineEdit* TxtTagihanTotal = nullptr;
    QLabel* LblTagihanTotal = nullptr;
    QLineEdit* TxtTagihanBayar = nullptr;
    QLineEdit* TxtTagihanKembali = nullptr;
    controls::GlossButton* CmdSimpan = nullptr;
    controls::GlossButton* CmdCetak = nullptr;
    QComboBox* TxtCetak = nullptr;
    QComboBox* TxtFontSize = nullptr;
    controls::GlossButton* CmdBaru = nullptr;
    forms::WindowTimer* TimerInfo = nullptr;

    void Header();
    void TampilkanSiswa();
    void IsiLV0();
    void TampilkanTagihan();
    void MasukkanKeLV1();
    void HitungLV1();
    void Info(const QString& text);
    // The status line without its 2000 ms: it stays until the next button pressed on the desk.
    void InfoUntilNextAction(const QString& text);
    void Aktif();
    void NonAktif();
    // Prints the receipt of the saved transaction; without a printer it becomes a PDF, opened
    // with the desktop's program. The print goes out apart from the desk, which goes on answering:
    // CETAK waits until the print system has said what became of it, so that one press sends one
    // receipt.
    void CetakKECIL();
    // A receipt is being sent or watched.
    bool Printing() const;

    // After a save, until "BARU": the entry is locked and a pick changes nothing.
    bool Locked() const { return locked_; }

    void CmdBaru_Click();
    void CmdSiswaCari_Click();
    void CmdTagihanCari_Click();
    void CmdTagihanInsert_Click();
    void CmdSimpan_Click();
    void CmdCetak_Click();

    ~CcPembayaran() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class forms::SingleWindow<CcPembayaran>;
    CcPembayaran();
    void Load();
    void SetEntryLocked(bool locked);
    // What became of the receipt: said on the status line, a PDF opened, CETAK offered again.
    void ReceiptDone();
    void ShowInfo(const QString& text);
    // Hides the status line, or shows what could not be read while that stands.
    void HideInfo();
    // Sets what one look-up could not read (empty: it read), and shows every such text on the
    // status line, or hides the line once none is left.
    void SetUnreadable(QString& what, const QString& text);
    QString Unreadable() const;
    void EmptyGrid();

    QColor backColor_;
    QPixmap picture_;
    bool locked_ = false;
    QFutureWatcher<platform::PrintOutcome>* receiptPrint_ = nullptr;
    bool printing_ = false;  // from CETAK until the receipt's outcome is told
    bool infoUntilNextAction_ = false;
    // What the look-ups found: the student whose fields are shown and the bill whose fields are
    // shown (none when the code matches nothing).
    std::optional<core::StudentRecord> shownStudent_;
    std::optional<core::BillRecord> shownBill_;
    // The code of the student whose bills the grid holds; empty with the grid.
    QString gridStudent_;
    // What the last look-up of each kind could not read, as the status line tells it; empty when
    // it read. While the student's bills cannot be read, MASUKKAN takes no bill.
    QString studentUnreadable_;
    QString studentBillsUnreadable_;
    QString billUnreadable_;
    // Which look-ups found the file held by another program, to be read again by themselves.
    bool studentHeld_ = false;
    bool studentBillsHeld_ = false;
    bool billHeld_ = false;
    // The look-ups of one keystroke or retry wait one moment in all (core::OwnReads).
    core::ReadRetry lookupRetry_{[this] { ReadHeldLookupsAgain(); }};
    bool retrying_ = false;  // a look-up read again by itself moves no focus
    // Reads again each look-up that found the file held, as its code field stands now.
    void ReadHeldLookupsAgain();
    // Reads again every look-up whose code field names something, from the file now open.
    void ReadShownAgain();
    // After a look-up (`foundHeld`: it found the file held): the retry is due while any is.
    void RetryHeldLookups(bool foundHeld);
};

}  // namespace payments
