/*
 * Provides the payment desk's two pickers, one for students and one for bills, both built on
 * PickerForm. A pick goes back to the desk by writing the code into the desk's matching code
 * field, and only while the desk is loaded and not locked. The desk then reacts to that change
 * itself. The student picker fills from the full student list or from a search. The bill picker
 * lists the unpaid bills of the student code in its own TxtSiswaKode box, reads again by itself
 * while another program holds the file, and refills when another database file is opened.
 */
#include "payments/pickers.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "controls/gloss_button.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/payment.h"
#include "core/read_outcome.h"
#include "forms/design.h"
#include "forms/design_buttons.h"
#include "forms/ignore_failures.h"
#include "forms/line_box.h"
#include "payments/cc_pembayaran.h"
#include "resources/pictures.h"

namespace payments {
namespace {

constexpr quint32 kDarkBlue = 0x00C00000;  // red 0, green 0, blue 192

// A caption at the given spot, sized to its text.
QLabel* fieldLabel(QWidget* parent, const QString& text, int left, int top) {
    auto* label = forms::PlainLabel(parent, text);
    label->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    label->move(forms::Px(left), forms::Px(top));
    label->adjustSize();
    return label;
}

// A read-only white box that shows the student; IsiLV1 takes the student's code from TxtSiswaKode.
QLineEdit* displayBox(QWidget* parent, const QRect& geometry) {
    auto* box = new forms::LineBox(parent);
    box->setGeometry(geometry);
    box->setFont(forms::DesignFont(QStringLiteral("Arial"), 12));
    box->setReadOnly(true);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
    return box;
}

// The student picker's columns after "NO", as the list reads them.
std::vector<core::ListColumn> studentColumns() {
    // Each column reads the one field named like it; the widths come from the picker's header.
    auto column = [](const char* field, core::CellDisplay display = core::CellDisplay::AsStored) {
        return core::ListColumn{QString::fromLatin1(field), 0, {QString::fromLatin1(field)}, display};
    };
    // The order must match the header's columns after NO.
    return {column("Kode", core::CellDisplay::Trimmed), column("Nama"), column("Kelas"),
            column("Alamat"), column("TA")};
}

// The due date in the program's date form (M/d/yyyy); empty when there is none.
QString dueDate(const QString& stored) {
    const QDateTime moment = db::ParseMoment(stored);
    // A moment that does not parse comes back as stored, so empty stays empty. A parsed moment
    // loses its time: month 3, day 5 shows as "3/5/" followed by the four-digit year.
    return moment.isValid() ? moment.date().toString(QStringLiteral("M/d/yyyy")) : stored;
}

// A pick reaches the desk only while it takes input.
CcPembayaran* openDesk() {
    // IfLoaded is null when the desk is not open; Locked holds from a save until BARU, so a pick
    // in between is dropped.
    CcPembayaran* desk = CcPembayaran::IfLoaded();
    return desk && !desk->Locked() ? desk : nullptr;
}

}  // namespace

CcPembayaranSiswa::CcPembayaranSiswa()
    : PickerForm(QStringLiteral("SISWA"),
                 {{"NO", 0},
                  {"Kode", 1800},
                  {"Nama", 3400},
                  {"Kelas", 1900},
                  {"Alamat", 1000},
                  {"TA", 1000}},
                 QRect(120, 960, 12855, 4695)) {
    setWindowIcon(QIcon(resources::MenuPicture(35)));
    Label2 = forms::PlainLabel(this, QStringLiteral("PENCARIAN"));
    Label2->setFont(forms::DesignFont(QStringLiteral("Arial"), 12));
    forms::SetTextColor(Label2, forms::WinColor(kDarkBlue));
    Label2->setGeometry(forms::PxRect(120, 360, 1380, 270));
    TxtCari = new forms::LineBox(this);
    TxtCari->setGeometry(forms::PxRect(1680, 360, 4815, 420));
    TxtCari->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 12));
    const forms::ButtonDesign look{forms::DesignFont(QStringLiteral("Arial"), 8.25), kDarkBlue, 7};
    CmdTagihanCari = forms::MakeDesignButton(this, QStringLiteral("Cari"),
                                             forms::PxRect(6600, 360, 1215, 375), look);
    GlossButton1 = forms::MakeDesignButton(this, QStringLiteral("Tampilkan Semua"),
                                           forms::PxRect(7920, 360, 1695, 375), look);
    // CmdPilih, CmdKeluar and LV1 come from PickerForm; the chain runs from the search box through
    // them to the two buttons.
    setTabOrder(TxtCari, CmdPilih);
    setTabOrder(CmdPilih, CmdKeluar);
    setTabOrder(CmdKeluar, LV1);
    setTabOrder(LV1, CmdTagihanCari);
    setTabOrder(CmdTagihanCari, GlossButton1);
    // "Cari" searches like Enter in the search box.
    connect(CmdTagihanCari, &controls::GlossButton::Click, this,
            &CcPembayaranSiswa::LakukanPencarian);
    // "Tampilkan Semua" drops the search and fills from the full student list.
    connect(GlossButton1, &controls::GlossButton::Click, this, &CcPembayaranSiswa::IsiLV1);
    PreviewKeys();
    ReadWith(studentColumns(), QStringLiteral("Kode"));
}

// Unlike the bill picker, loading does not fill the list here.
void CcPembayaranSiswa::Load() {
    Header();
    // A moment for a file another program holds: the picker's read opens it again and reads
    // again by itself once it is free.
    forms::IgnoringFailures([] { core::OpenConnectionUnlessOpen(core::OpeningWait::Moment); });
}

void CcPembayaranSiswa::IsiLV1() {
    FillFrom(core::StudentPickerFill());
}

void CcPembayaranSiswa::LakukanPencarian() {
    FillFrom(core::StudentPickerSearch(TxtCari->text()));
    // Focus goes to the rows when the search found any, and otherwise back to the search box so
    // the text can be changed.
    if (LV1->topLevelItemCount() > 0)
        LV1->setFocus();
    else
        TxtCari->setFocus();
}

void CcPembayaranSiswa::WriteCode(const QString& code) {
    // The desk reacts to this change of its code field and looks the student up; nothing happens
    // when the desk is closed or locked.
    if (CcPembayaran* desk = openDesk()) desk->TxtSiswaKode->setText(code);
}

bool CcPembayaranSiswa::EnterIn(QWidget* control) {
    // Enter is taken only in the search box, where it searches; for any other control this returns
    // false and leaves Enter to PickerForm.
    if (control != TxtCari) return false;
    LakukanPencarian();
    return true;
}

void CcPembayaranSiswa::changeEvent(QEvent* event) {
    PickerForm::changeEvent(event);
    // Each time the window becomes active, the cursor is put back in the search box.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) TxtCari->setFocus();
}

CcPembayaranTagihan::CcPembayaranTagihan()
    : PickerForm(QStringLiteral("TAGIHAN"),
                 {{"NO", 0},
                  {"Kode", 2000},
                  {"Nama", 5000},
                  {"Jumlah", 1200},
                  {"Status", 1200},
                  {"JT", 1200}},
                 QRect(120, 1800, 12855, 3855)) {
    setWindowIcon(QIcon(resources::MenuPicture(35)));
    fieldLabel(this, QStringLiteral("Kode Siswa"), 120, 240);
    TxtSiswaKode = displayBox(this, forms::PxRect(1560, 240, 1935, 360));
    fieldLabel(this, QStringLiteral("Nama Siswa"), 120, 720);
    TxtSiswaNama = displayBox(this, forms::PxRect(1560, 720, 4095, 360));
    fieldLabel(this, QStringLiteral("Kelas Siswa"), 120, 1200);
    TxtSiswaKelas = displayBox(this, forms::PxRect(1560, 1200, 4095, 360));
    setTabOrder(CmdPilih, CmdKeluar);
    setTabOrder(CmdKeluar, LV1);
    setTabOrder(LV1, TxtSiswaKelas);
    setTabOrder(TxtSiswaKelas, TxtSiswaKode);
    setTabOrder(TxtSiswaKode, TxtSiswaNama);
    PreviewKeys();
    // Another file opened meanwhile (a backup put back): the bills listed are read from it.
    connect(&core::DatabaseFile(), &core::DatabaseFileNews::FileChanged, this,
            [this] { forms::IgnoringFailures([this] { IsiLV1(); }); });
}

// The bill picker fills as soon as it loads, from the student code its box holds.
void CcPembayaranTagihan::Load() {
    Header();
    // A moment for a file another program holds: the picker's read opens it again and reads
    // again by itself once it is free.
    forms::IgnoringFailures([] { core::OpenConnectionUnlessOpen(core::OpeningWait::Moment); });
    IsiLV1();
}

void CcPembayaranTagihan::IsiLV1() {
    QString failure;
    bool busy = false;
    // The lambda, called at once, limits the moment's wait to this one read; the OwnReadWait ends
    // when the lambda returns.
    const auto bills = [&] {
        // The picker reads on its own: a file another program holds is waited for a moment.
        const core::OwnReadWait moment(core::Conn);
        return core::ListStudentBills(core::Conn, TxtSiswaKode->text(), &failure, &busy);
    }();
    // A held file: the retry is scheduled and the function returns before FillRows, so the waiting
    // text is shown instead of an empty list.
    if (!bills && busy) {
        core::OwnReads().FoundHeld();
        ShowFillWaiting(failure);
        retry_.Start();
        return;
    }
    // The read has answered, with rows or with a failure, so no retry is left pending.
    retry_.Stop();
    // nullopt, not an empty list, goes with the failure, so an unreadable list is kept apart from
    // a student who has no unpaid bills.
    if (!bills) return FillRows(std::nullopt, failure);
    std::vector<QStringList> rows;
    // Only unpaid bills are listed, in the header's order after NO; Jumlah is shown as its stored
    // text.
    for (const auto& b : bills->unpaid)
        rows.push_back({b.kode, b.nama, b.jumlah, b.status, dueDate(b.tanggalJT)});
    FillRows(rows);
}

void CcPembayaranTagihan::WriteCode(const QString& code) {
    // Writes the bill's code into the desk's bill field, which the desk looks up; nothing happens
    // when the desk is closed or locked.
    if (CcPembayaran* desk = openDesk()) desk->TxtTagihanKode->setText(code);
}

}  // namespace payments
