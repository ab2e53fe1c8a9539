#include "payments/cc_pembayaran.h"

#include <QComboBox>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTreeWidget>

#include "controls/frames.h"
#include "controls/gloss_button.h"
#include "core/code_rule.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/money.h"
#include "core/payment.h"
#include "core/read_outcome.h"
#include "core/receipt.h"
#include "core/text_functions.h"
#include "forms/busy.h"
#include "forms/design.h"
#include "forms/design_buttons.h"
#include "forms/ignore_failures.h"
#include "forms/line_box.h"
#include "forms/main_window.h"
#include "forms/report_list.h"
#include "forms/window_timer.h"
#include "payments/pickers.h"
#include "payments/receipt_printing.h"
#include "platform/clock/clock.h"
#include "platform/desktop/desktop.h"
#include "platform/dialogs/dialogs.h"

namespace payments {
namespace {

constexpr quint32 kDarkBlue = 0x00C00000;   // red 0, green 0, blue 192
constexpr quint32 kDarkRed = 0x000000C0;    // red 192
constexpr quint32 kLightBlue = 0x00FFE2C8;  // red 200, green 226, blue 255
constexpr quint32 kLightYellow = 0x00C0FFFF;

// The columns of both lists; the grid's are read back by position.
enum GridColumn { kNo, kKode, kNama, kJumlah, kAkunKode, kAkunNama, kKategori, kStatus };
const std::vector<forms::ReportColumn> kColumns = {
    {"NO", 400},        {"Kode", 1500},     {"Nama", 2500},     {"Jumlah", 1200},
    {"AkunKode", 1200}, {"AkunNama", 1200}, {"Kategori", 1200}, {"Status", 900}};

class RedLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

QLineEdit* textField(QWidget* panel, const QString& label, const QRect& twips, bool entry) {
    if (!label.isEmpty()) {
        auto* caption = forms::PlainLabel(panel, label);
        caption->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
        caption->move(forms::Px(120), forms::Px(twips.y() + 60));
        caption->adjustSize();
    }
    auto* field = new forms::LineBox(panel);
    field->setGeometry(forms::PxRect(twips.x(), twips.y(), twips.width(), twips.height()));
    field->setFont(forms::DesignFont(QStringLiteral("Arial"), 12));
    field->setReadOnly(!entry);
    if (!entry) field->setFocusPolicy(Qt::ClickFocus);
    // An entry box the desk has locked looks like the boxes the user does not type into.
    const QString readOnly = forms::WinColor(kLightBlue).name();
    field->setStyleSheet(entry ? QStringLiteral("QLineEdit { background: white; } "
                                                "QLineEdit:disabled { background: %1; }")
                                     .arg(readOnly)
                               : QStringLiteral("QLineEdit { background: %1; }").arg(readOnly));
    return field;
}

QComboBox* comboBox(QWidget* panel, const QRect& twips, const QStringList& items,
                    const QString& text) {
    auto* box = new QComboBox(panel);
    box->setLineEdit(new forms::LineBox(box));
    box->addItems(items);
    box->setEditText(text);
    box->setGeometry(forms::PxRect(twips.x(), twips.y(), twips.width(), twips.height()));
    box->setFont(forms::DesignFont(QStringLiteral("Arial"), 8.25));
    return box;
}

// The status line's words for a look-up the database could not answer; empty when it answered.
// A file another program holds has words of its own: the look-up is read again by itself.
QString unreadableText(const char* text, const char* heldText, bool failed, bool held,
                       const QString& failure) {
    if (!failed) return QString();
    return QString::fromLatin1(held ? heldText : text).arg(failure);
}

void unloadPickers() {
    CcPembayaranSiswa::Unload();
    CcPembayaranTagihan::Unload();
}

}  // namespace

void CcPembayaran::SetFocus() {
    const bool fresh = !IfLoaded();
    CcPembayaran* desk = Instance();
    if (fresh) {
        forms::Main().OpenChild(desk);
        if (!desk->parentWidget()) desk->show();  // no main window: a window of its own
    }
    if (auto* child = qobject_cast<QMdiSubWindow*>(desk->parentWidget()))
        if (QMdiArea* area = child->mdiArea()) area->setActiveSubWindow(child);
    desk->raise();
    desk->activateWindow();
}

CcPembayaran::CcPembayaran() {
    setWindowTitle(QString());
    receiptPrint_ = new QFutureWatcher<platform::PrintOutcome>(this);
    connect(receiptPrint_, &QFutureWatcherBase::finished, this, &CcPembayaran::ReceiptDone);
    resize(forms::Px(17670), forms::Px(9795));

    vdFrames1 = new controls::vdFrames(this);
    vdFrames1->setObjectName(QStringLiteral("vdFrames1"));
    vdFrames1->InitProperties();
    vdFrames1->SetCaption(QStringLiteral("PEMBAYARAN"));
    vdFrames1->setGeometry(forms::PxRect(120, 120, 16695, 7095));
    QWidget* panel = vdFrames1;

    // The title below the panel, between two red lines (the panel fills the top of the window).
    TxtJudul = forms::PlainLabel(this);
    TxtJudul->setFont(forms::DesignFont(QStringLiteral("Arial Black"), 14.25, true));
    forms::SetTextColor(TxtJudul, forms::WinColor(kDarkRed));
    TxtJudul->setGeometry(forms::PxRect(120, 7440, 6000, 480));
    for (int top : {7320, 7980})
        (new RedLine(this))->setGeometry(forms::Px(120), forms::Px(top), forms::Px(16695), 2);

    TxtSiswaKode = textField(panel, QStringLiteral("Kode Siswa"), {1680, 600, 1935, 360}, true);
    TxtSiswaNama = textField(panel, QStringLiteral("Nama Siswa"), {1680, 1080, 4095, 360}, false);
    TxtSiswaKelasKode =
        textField(panel, QStringLiteral("Kelas Siswa"), {1680, 1560, 2535, 360}, false);
    TxtTA = textField(panel, QString(), {4320, 1560, 1455, 360}, false);
    TxtSiswaKategori = textField(panel, QStringLiteral("Kategori"), {1680, 2040, 4095, 360}, false);
    TxtSiswaAlamat = textField(panel, QStringLiteral("Alamat"), {1680, 2520, 4095, 360}, false);
    TxtTagihanKode =
        textField(panel, QStringLiteral("Kode Tagihan"), {1680, 3120, 1935, 360}, true);
    TxtTagihanNama =
        textField(panel, QStringLiteral("Nama Tagihan"), {1680, 3600, 4095, 360}, false);
    TxtAkunKode = textField(panel, QStringLiteral("Kode Akun"), {1680, 4080, 4095, 360}, false);
    TxtAkunNama = textField(panel, QStringLiteral("Nama Akun"), {1680, 4560, 4095, 360}, false);
    TxtJumlah = textField(panel, QStringLiteral("Jumlah"), {1680, 5040, 1935, 360}, false);
    TxtTagihanKategori =
        textField(panel, QStringLiteral("Kategori"), {1680, 5520, 1935, 360}, false);
    TxtTagihanStatus = textField(panel, QStringLiteral("Status"), {1680, 6000, 1935, 360}, false);

    const forms::ButtonDesign look{forms::DesignFont(QStringLiteral("Arial"), 8.25), kDarkBlue, 7};
    auto button = [&](const char* caption, QRect twips) {
        return forms::MakeDesignButton(
            panel, QString::fromLatin1(caption),
            forms::PxRect(twips.x(), twips.y(), twips.width(), twips.height()), look);
    };
    CmdSiswaCari = button("Cari Siswa", {3720, 600, 1215, 375});
    CmdTagihanCari = button("Cari Tagihan", {3720, 3120, 1215, 375});
    CmdTagihanInsert = button("MASUKKAN", {5040, 3120, 1575, 375});

    LblInfo = forms::PlainLabel(panel);
    LblInfo->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 12));
    LblInfo->setStyleSheet(QStringLiteral("QLabel { color: red; background: %1; }")
                               .arg(forms::WinColor(kLightYellow).name()));
    LblInfo->move(forms::Px(6000), forms::Px(600));
    LblInfo->hide();

    const QFont listFont = forms::DesignFont(QStringLiteral("Arial Narrow"), 8.25);
    LV0 = forms::MakeReportList(panel, forms::PxRect(6000, 1080, 10455, 1815), listFont);
    LV0->setStyleSheet(
        QStringLiteral("QTreeWidget { background: %1; }").arg(forms::WinColor(kLightBlue).name()));
    LV1 = forms::MakeReportList(panel, forms::PxRect(6000, 3600, 10455, 1815), listFont);

    auto wideField = [&](const char* label, QRect twips, bool entry) {
        QLineEdit* field = textField(panel, QString(), twips, entry);
        auto* caption = forms::PlainLabel(panel, QString::fromLatin1(label));
        caption->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
        caption->move(forms::Px(6000), forms::Px(twips.y() + 60));
        caption->adjustSize();
        return field;
    };
    TxtTagihanTotal = wideField("Total Tagihan", {7440, 5520, 2415, 360}, false);
    LblTagihanTotal = forms::PlainLabel(panel);
    LblTagihanTotal->setGeometry(forms::PxRect(10080, 5520, 6375, 495));
    LblTagihanTotal->setFont(listFont);
    LblTagihanTotal->setWordWrap(true);
    LblTagihanTotal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblTagihanTotal->setStyleSheet(
        QStringLiteral("QLabel { background: %1; }").arg(forms::WinColor(kLightBlue).name()));
    TxtTagihanBayar = wideField("Bayar", {7440, 6000, 2415, 360}, true);
    TxtTagihanKembali = wideField("Kembali", {7440, 6480, 2415, 360}, false);

    CmdSimpan = button("SIMPAN", {10080, 6360, 1695, 495});
    CmdCetak = button("CETAK", {11880, 6360, 855, 495});
    CmdCetak->SetEnabled(false);
    TxtCetak = comboBox(panel, {12960, 6480, 975, 315}, {QStringLiteral("KECIL")},
                        QStringLiteral("KECIL"));
    QStringList sizes;
    for (int size = 5; size <= 14; ++size) sizes << QString::number(size);
    TxtFontSize = comboBox(panel, {14040, 6480, 615, 315}, sizes, QStringLiteral("8"));
    CmdBaru = button("BARU", {15480, 6360, 855, 495});

    TimerInfo = new forms::WindowTimer(this, 2000, true);

    // A message meant to stay until the next action goes when any button of the desk is pressed
    // (connected first, so the button's own message replaces it).
    for (controls::GlossButton* b :
         {CmdSiswaCari, CmdTagihanCari, CmdTagihanInsert, CmdSimpan, CmdCetak, CmdBaru})
        connect(b, &controls::GlossButton::Click, this, [this] {
            if (!infoUntilNextAction_) return;
            infoUntilNextAction_ = false;
            HideInfo();
        });
    connect(TxtSiswaKode, &QLineEdit::textChanged, this, [this] {
        TampilkanSiswa();
        HitungLV1();
    });
    connect(TxtSiswaNama, &QLineEdit::textChanged, this, [this] {
        // The student's bills follow every look-up (TampilkanSiswa), not the name: two students
        // of one name would otherwise keep the first one's bills.
        if (core::TrimBlanks(TxtSiswaNama->text()).isEmpty()) TxtTagihanKode->setText(QString());
    });
    connect(TxtTagihanKode, &QLineEdit::textChanged, this, [this] { TampilkanTagihan(); });
    connect(TxtTagihanNama, &QLineEdit::textChanged, this, [this] { HitungLV1(); });
    connect(TxtTagihanBayar, &QLineEdit::textChanged, this, [this] { HitungLV1(); });
    connect(CmdBaru, &controls::GlossButton::Click, this, &CcPembayaran::CmdBaru_Click);
    connect(CmdSiswaCari, &controls::GlossButton::Click, this, &CcPembayaran::CmdSiswaCari_Click);
    connect(CmdTagihanCari, &controls::GlossButton::Click, this,
            &CcPembayaran::CmdTagihanCari_Click);
    connect(CmdTagihanInsert, &controls::GlossButton::Click, this,
            &CcPembayaran::CmdTagihanInsert_Click);
    connect(CmdSimpan, &controls::GlossButton::Click, this, &CcPembayaran::CmdSimpan_Click);
    connect(CmdCetak, &controls::GlossButton::Click, this, &CcPembayaran::CmdCetak_Click);
    connect(TimerInfo, &forms::WindowTimer::Timer, this, [this] {
        TimerInfo->SetEnabled(false);
        if (!infoUntilNextAction_) HideInfo();
    });
    // The desk stands open all day: another file opened meanwhile (a backup put back by hand) is
    // the database now, and what the desk shows of the student and the bill is read from it.
    connect(&core::DatabaseFile(), &core::DatabaseFileNews::FileChanged, this,
            &CcPembayaran::ReadShownAgain);
}

CcPembayaran::~CcPembayaran() {
    unloadPickers();
}

void CcPembayaran::Load() {
    Header();
    TxtJudul->setText(QStringLiteral("PEMBAYARAN"));
    // A moment for a file another program holds: the look-ups open it again and read again by
    // themselves once it is free; SIMPAN opens it with the whole wait.
    forms::IgnoringFailures([] { core::OpenConnectionUnlessOpen(core::OpeningWait::Moment); });
    picture_ = forms::Main().RibbonBackground();
    backColor_ = forms::Main().RibbonBackColor();
    update();
}

void CcPembayaran::Header() {
    forms::AddReportColumns(LV0, kColumns);
    forms::AddReportColumns(LV1, kColumns);
}

void CcPembayaran::TampilkanSiswa() {
    const auto found = [&] {
        const core::OwnReadWait moment(core::Conn);
        return core::FindStudent(core::Conn, TxtSiswaKode->text());
    }();
    // Unread is not "not found": the fields are emptied as for no student, so that no other
    // student's name stands beside this code, and the status line says why.
    studentHeld_ = found.failed && found.busy;
    SetUnreadable(studentUnreadable_, unreadableText(kStudentUnreadable, kStudentWaiting,
                                                     found.failed, found.busy, found.failure));
    RetryHeldLookups(studentHeld_);
    shownStudent_ = found.record;
    if (const auto& student = found.record) {
        // The grid holds one student's bills: another student starts it afresh.
        if (LV1->topLevelItemCount() > 0 && !core::SameStudent(student->kode, gridStudent_))
            EmptyGrid();
        TxtSiswaNama->setText(student->nama);
        TxtSiswaKelasKode->setText(student->kelas);
        TxtSiswaAlamat->setText(student->alamat);
        TxtSiswaKategori->setText(student->kategori);
        TxtTA->setText(student->ta);
        if (!retrying_) TxtTagihanKode->setFocus();
    } else {
        for (QLineEdit* field :
             {TxtSiswaNama, TxtSiswaKelasKode, TxtSiswaAlamat, TxtSiswaKategori, TxtTA})
            field->clear();
    }
    IsiLV0();
}

void CcPembayaran::IsiLV0() {
    QString failure;
    bool held = false;
    const auto bills = [&] {
        const core::OwnReadWait moment(core::Conn);
        return core::ListStudentBills(core::Conn, TxtSiswaKode->text(), &failure, &held);
    }();
    LV0->clear();
    studentBillsHeld_ = !bills && held;
    SetUnreadable(studentBillsUnreadable_, unreadableText(kStudentBillsUnreadable,
                                                          kStudentBillsWaiting, !bills, held,
                                                          failure));
    RetryHeldLookups(studentBillsHeld_);
    // The grid itself says it is unread, so that it never reads as a student who owes nothing.
    LV0->SetNotice(studentBillsUnreadable_);
    if (!bills) return;
    for (const auto* block : {&bills->unpaid, &bills->paid}) {
        int number = 0;
        for (const core::BillRecord& b : *block)
            forms::AddReportRow(LV0, {QString::number(++number), b.kode, b.nama, b.jumlah,
                                      b.akunKode, b.akunNama, b.kategori, b.status});
    }
}

void CcPembayaran::TampilkanTagihan() {
    const auto found = [&] {
        const core::OwnReadWait moment(core::Conn);
        return core::FindBill(core::Conn, TxtTagihanKode->text());
    }();
    // As for the student: the fields of another bill never stand beside this code.
    billHeld_ = found.failed && found.busy;
    SetUnreadable(billUnreadable_, unreadableText(kBillUnreadable, kBillWaiting, found.failed,
                                                  found.busy, found.failure));
    RetryHeldLookups(billHeld_);
    shownBill_ = found.record;
    if (const auto& bill = found.record) {
        TxtTagihanNama->setText(bill->nama);
        TxtAkunKode->setText(bill->akunKode);
        TxtAkunNama->setText(bill->akunNama);
        TxtJumlah->setText(bill->jumlah);
        TxtTagihanKategori->setText(bill->kategori);
        TxtTagihanStatus->setText(bill->status);
        if (!retrying_) CmdTagihanInsert->setFocus();
    } else {
        for (QLineEdit* field : {TxtTagihanNama, TxtAkunKode, TxtAkunNama, TxtJumlah,
                                 TxtTagihanKategori, TxtTagihanStatus})
            field->clear();
    }
}

void CcPembayaran::CmdTagihanInsert_Click() {
    // A bill typed but not read is no bill typed: the cashier is told it is not there yet, and
    // the grid takes it only at the next press once it shows (a read by itself adds nothing).
    if (!billUnreadable_.isEmpty()) {
        Info(billHeld_ ? QString::fromLatin1(kBillNotReadYet) : billUnreadable_);
        return;
    }
    if (core::TrimBlanks(TxtTagihanNama->text()).isEmpty() || !shownBill_) return;
    // The grid takes only the looked-up student's bills, so without one it takes none.
    if (!shownStudent_) {
        Info(QString::fromLatin1(core::kNeedStudent));
        return;
    }
    // Which of the student's bills are owed is not known until they can be read.
    if (!studentBillsUnreadable_.isEmpty()) {
        Info(studentBillsUnreadable_);
        return;
    }
    const core::BillRecord& bill = *shownBill_;
    if (!core::SameStudent(bill.siswaKode, shownStudent_->kode)) {
        platform::ShowMessage(QString::fromLatin1(kBillOfAnotherStudent)
                                  .arg(bill.kode, shownStudent_->kode, shownStudent_->nama),
                              QString());
        return;
    }
    const QString code = core::TrimBlanks(TxtTagihanKode->text());
    for (int row = 0; row < LV1->topLevelItemCount(); ++row) {
        if (core::SameCode(LV1->topLevelItem(row)->text(kKode), code)) {
            Info(QString::fromLatin1(kBillInGridAlready));
            return;
        }
    }
    if (core::IsPaidStatus(TxtTagihanStatus->text())) {
        Info(QString::fromLatin1(kBillPaidAlready));
        return;
    }
    // Taken as stored: an amount the money rule cannot read is corrected in the bill list, never
    // read as a part of itself ("150.000" as 150).
    if (!core::ReadMoney(bill.jumlah).Ok()) {
        const QString most = QString::number(core::kMoneyMaxDigits);
        platform::ShowMessage(
            QString::fromLatin1(kBillAmountRefused).arg(bill.kode, bill.jumlah, most), QString());
        return;
    }
    MasukkanKeLV1();
    HitungLV1();
}

void CcPembayaran::MasukkanKeLV1() {
    if (LV1->topLevelItemCount() == 0 && shownStudent_) gridStudent_ = shownStudent_->kode;
    forms::AddReportRow(
        LV1,
        {QString::number(LV1->topLevelItemCount() + 1), core::TrimBlanks(TxtTagihanKode->text()),
         TxtTagihanNama->text(), core::ReadMoney(TxtJumlah->text()).digits, TxtAkunKode->text(),
         TxtAkunNama->text(), TxtTagihanKategori->text(), TxtTagihanStatus->text()});
    for (QLineEdit* field : {TxtTagihanKode, TxtTagihanNama, TxtJumlah, TxtAkunKode, TxtAkunNama,
                             TxtTagihanKategori, TxtTagihanStatus})
        field->clear();
}

void CcPembayaran::EmptyGrid() {
    LV1->clear();
    gridStudent_.clear();
    HitungLV1();
}

void CcPembayaran::HitungLV1() {
    QStringList amounts;
    for (int row = 0; row < LV1->topLevelItemCount(); ++row)
        amounts << LV1->topLevelItem(row)->text(kJumlah);
    const core::PaymentTotals totals = core::ComputePaymentTotals(amounts, TxtTagihanBayar->text());
    TxtTagihanTotal->setText(totals.totalText);
    TxtTagihanKembali->setText(totals.changeText);
    LblTagihanTotal->setText(totals.words);
}

void CcPembayaran::Info(const QString& text) {
    ShowInfo(text);
    infoUntilNextAction_ = false;
    TimerInfo->SetEnabled(true);
}

void CcPembayaran::InfoUntilNextAction(const QString& text) {
    ShowInfo(text);
    infoUntilNextAction_ = true;
    TimerInfo->SetEnabled(false);
}

void CcPembayaran::ShowInfo(const QString& text) {
    LblInfo->setText(text);
    // Sized to its text, a long one (the path of a saved receipt) wrapped within the panel.
    const int room = vdFrames1->width() - LblInfo->x() - forms::Px(120);
    LblInfo->setWordWrap(false);
    LblInfo->adjustSize();
    if (LblInfo->width() > room) {
        LblInfo->setWordWrap(true);
        LblInfo->resize(room, LblInfo->heightForWidth(room));
    }
    LblInfo->show();
    LblInfo->raise();
}

void CcPembayaran::HideInfo() {
    const QString unreadable = Unreadable();
    if (unreadable.isEmpty())
        LblInfo->hide();
    else
        ShowInfo(unreadable);
}

void CcPembayaran::RetryHeldLookups(bool foundHeld) {
    if (foundHeld) core::OwnReads().FoundHeld();
    if (studentHeld_ || studentBillsHeld_ || billHeld_) lookupRetry_.Start();
}

void CcPembayaran::ReadHeldLookupsAgain() {
    retrying_ = true;
    forms::IgnoringFailures([this] {
        if (studentHeld_) {
            TampilkanSiswa();  // the student's bills with it
            HitungLV1();
        } else if (studentBillsHeld_) {
            IsiLV0();
        }
        if (billHeld_) TampilkanTagihan();
    });
    retrying_ = false;
}

void CcPembayaran::ReadShownAgain() {
    // After a save the desk shows the transaction saved, for its receipt, until BARU.
    if (locked_) return;
    retrying_ = true;
    forms::IgnoringFailures([this] {
        if (!core::TrimBlanks(TxtSiswaKode->text()).isEmpty()) {
            TampilkanSiswa();  // the student's bills with it
            HitungLV1();
        }
        if (!core::TrimBlanks(TxtTagihanKode->text()).isEmpty()) TampilkanTagihan();
    });
    retrying_ = false;
}

QString CcPembayaran::Unreadable() const {
    QStringList texts;
    for (const QString* text : {&studentUnreadable_, &studentBillsUnreadable_, &billUnreadable_})
        if (!text->isEmpty()) texts << *text;
    return texts.join(QLatin1Char('\n'));
}

void CcPembayaran::SetUnreadable(QString& what, const QString& text) {
    if (what == text) return;
    const QString shownBefore = Unreadable();
    what = text;
    const QString unreadable = Unreadable();
    if (!unreadable.isEmpty()) {
        // Stays until a look-up reads again; a message that comes and goes returns to it.
        ShowInfo(unreadable);
        infoUntilNextAction_ = false;
        TimerInfo->SetEnabled(false);
    } else if (!LblInfo->isHidden() && LblInfo->text() == shownBefore) {
        LblInfo->hide();
    }
}

void CcPembayaran::SetEntryLocked(bool locked) {
    locked_ = locked;
    TxtSiswaKode->setEnabled(!locked);
    CmdSiswaCari->SetEnabled(!locked);
    TxtTagihanKode->setEnabled(!locked);
    CmdTagihanCari->SetEnabled(!locked);
    CmdTagihanInsert->SetEnabled(!locked);
    TxtTagihanBayar->setEnabled(!locked);
    CmdSimpan->SetEnabled(!locked);
    CmdCetak->SetEnabled(locked && !Printing());
}

void CcPembayaran::Aktif() {
    SetEntryLocked(false);
}

void CcPembayaran::NonAktif() {
    SetEntryLocked(true);
    // A picker left open would otherwise write another student into the saved transaction.
    unloadPickers();
}

void CcPembayaran::CmdBaru_Click() {
    TxtSiswaKode->setEnabled(true);
    TxtSiswaKode->clear();
    TxtTagihanKode->setEnabled(true);
    TxtTagihanKode->clear();
    TxtTagihanBayar->clear();
    LV0->clear();
    EmptyGrid();
    Aktif();
    TxtSiswaKode->setFocus();
    HitungLV1();
}

void CcPembayaran::CmdSiswaCari_Click() {
    CcPembayaranSiswa::Instance()->ShowOwned();
}

void CcPembayaran::CmdTagihanCari_Click() {
    CcPembayaranTagihan* picker = CcPembayaranTagihan::Instance();
    picker->TxtSiswaKode->setText(TxtSiswaKode->text());
    picker->TxtSiswaNama->setText(TxtSiswaNama->text());
    picker->TxtSiswaKelas->setText(TxtSiswaKelasKode->text());
    picker->ShowOwned();
    picker->IsiLV1();
}

void CcPembayaran::CmdSimpan_Click() {
    core::PaymentRequest request{TxtSiswaKode->text(), TxtSiswaNama->text(), TxtTA->text(), {},
                                 TxtTagihanBayar->text()};
    for (int row = 0; row < LV1->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = LV1->topLevelItem(row);
        request.lines.push_back({item->text(kKode), item->text(kNama), item->text(kJumlah),
                                 item->text(kAkunKode), item->text(kAkunNama)});
    }
    core::PaymentResult result;
    {
        // The save may wait for another desk holding the file.
        forms::WaitCursor wait;
        // The desk stays open all day: a file put in place of the open one since (a backup put
        // back by hand) is the database now, and the payment goes into it, bills read anew.
        forms::IgnoringFailures([] { core::OpenConnectionUnlessOpen(); });
        result = core::SavePayment(core::Conn, request);
    }
    if (result.saved) {
        NonAktif();
        Info(result.message);
    } else if (result.inputIncomplete) {
        Info(result.message);
    } else {
        // Nothing was saved: told in a box the cashier must close, so that no one takes the
        // money as recorded. The transaction stays on the desk, and SIMPAN tries it again.
        platform::ShowMessage(result.message, QString(), platform::MessageIcon::Exclamation);
        if (core::ReadMoney(request.paidText).Ok()) {
            CmdSimpan->setFocus();
        } else {
            // The refused amount is selected, so that the amount typed next replaces it instead
            // of being added to it ("150.000175000").
            TxtTagihanBayar->setFocus();
            TxtTagihanBayar->selectAll();
        }
    }
}

void CcPembayaran::CmdCetak_Click() {
    CetakKECIL();
}

void CcPembayaran::CetakKECIL() {
    if (printing_) return;  // one receipt at a time
    core::ReceiptData data;
    data.studentCode = TxtSiswaKode->text();
    data.studentName = TxtSiswaNama->text();
    data.studentClass = TxtSiswaKelasKode->text();
    data.moment = platform::Now();
    for (int row = 0; row < LV1->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = LV1->topLevelItem(row);
        data.bills.push_back(
            {item->text(kKode), item->text(kNama), item->text(kJumlah), item->text(kAkunNama)});
    }
    data.total = TxtTagihanTotal->text();
    data.paid = TxtTagihanBayar->text();
    data.change = TxtTagihanKembali->text();

    // Whatever the print system says, the payment stays saved and CETAK is offered again once it
    // has said it, so the receipt can be printed again.
    receiptPrint_->setFuture(
        PrintReceipt(data, core::ReceiptFontSize(TxtFontSize->currentText())));
    printing_ = true;
    CmdCetak->SetEnabled(false);
}

bool CcPembayaran::Printing() const {
    return printing_;
}

void CcPembayaran::ReceiptDone() {
    printing_ = false;
    CmdCetak->SetEnabled(locked_);
    const platform::PrintOutcome outcome = receiptPrint_->result();
    if (outcome.kind == platform::PrintOutcome::Kind::Printed) return;
    InfoUntilNextAction(ReceiptOutcomeText(outcome));
    if (outcome.kind == platform::PrintOutcome::Kind::SavedAsPdf)
        // The status line already says where the receipt is, whether or not a program opens it;
        // the desktop is asked apart, and the desk never waits for its answer.
        platform::OpenFileApart(outcome.target);
}

QString ReceiptOutcomeText(const platform::PrintOutcome& outcome) {
    using Kind = platform::PrintOutcome::Kind;
    const QString reason =
        outcome.reason.isEmpty() ? QString() : QStringLiteral(": ") + outcome.reason;
    const char* noPrinter = kNoPrinterInstalled;
    if (outcome.noPrinter == platform::DefaultPrinter::Kind::NoDefault)
        noPrinter = kNoDefaultPrinter;
    else if (outcome.noPrinter == platform::DefaultPrinter::Kind::NoService)
        noPrinter = kNoPrintService;
    switch (outcome.kind) {
        case Kind::Printed:
            return QString();
        case Kind::Printing:
            return QString::fromLatin1(kReceiptPrinting) + outcome.target;
        case Kind::Waiting:
            return QString::fromLatin1(kReceiptWaiting) + outcome.target + reason;
        case Kind::NotMade:
            return QString::fromLatin1(kReceiptNotMade) + outcome.target + reason;
        case Kind::PrinterFailed:
            return QString::fromLatin1(kReceiptNotPrinted) + outcome.target + reason;
        case Kind::SavedAsPdf:
            return QString::fromLatin1(noPrinter) + QString::fromLatin1(kReceiptSavedAt) +
                   outcome.target;
        case Kind::PdfFailed:
            // No target: the user has no documents folder to save it in. A full folder is named
            // after the file, as the temporary folder of a job is.
            return outcome.target.isEmpty()
                       ? QString::fromLatin1(noPrinter) + QString::fromLatin1(kReceiptNoFolder)
                       : QString::fromLatin1(kReceiptNotSaved) + outcome.target + reason;
    }
    return QString();
}

void CcPembayaran::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backColor_.isValid() ? backColor_ : palette().window().color());
    if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
}

}  // namespace payments
