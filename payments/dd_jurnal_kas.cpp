/*
 * Builds the cash journal's list design over trsKas and the date filter that narrows it by
 * Tanggal. CashJournalDesign hands the list window two hooks: addControls makes a CashDateFilter
 * as a child of the list, and extraConditions finds that filter again by its object name on each
 * fill and asks it for its conditions. The filter keeps firstDay_ and lastDay_ in step with its
 * two pickers. Typed changes restart a settle timer, while calendar picks and clicks on the switch
 * refill the list at once through list_.IsiLV1.
 */
#include "payments/dd_jurnal_kas.h"

#include <QFrame>
#include <QLabel>

#include "forms/design.h"
#include "forms/ignore_failures.h"
#include "payments/dd_jurnal_kas_input.h"
#include "platform/clock/clock.h"

namespace payments {
namespace {

// One background colour, shared by the date frame and the switch's style sheet.
const QColor kBack = forms::WinColor(0xDAB08E);

// A caption as the filter boxes have theirs; sized to its text when no size is given.
QLabel* filterLabel(const QString& text, QWidget* parent, int left, int top, QSize size = {}) {
    auto* label = forms::PlainLabel(parent, text);
    label->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    forms::SetTextColor(label, forms::WinColor(0xFF0000));
    label->move(forms::Px(left), forms::Px(top));
    // A default QSize() is -1 by -1, which isEmpty counts as empty, so leaving out the size sizes
    // the label to its text.
    if (size.isEmpty())
        label->adjustSize();
    else
        label->resize(forms::Px(size.width()), forms::Px(size.height()));
    return label;
}

}  // namespace

forms::ListDesign CashJournalDesign() {
    using core::CellDisplay;
    forms::ListDesign d;
    d.titleWord = QStringLiteral("kas");
    d.rightsPrefix = QStringLiteral("kas");

    core::ListEntity& e = d.entity;
    e.table = QStringLiteral("trsKas");
    e.keyColumn = QStringLiteral("Kode");
    e.listedWhenFilled = QStringLiteral("Kode");
    e.orderBy = QStringLiteral("Kode");
    // Each column gives a caption, a width, the fields it shows (Akun and Pihak each show two),
    // and optionally how the cell is displayed.
    e.columns = {
        {QStringLiteral("Kode"), 1500, {QStringLiteral("Kode")}, CellDisplay::Trimmed},
        {QStringLiteral("Nama"), 2500, {QStringLiteral("Nama")}},
        {QStringLiteral("Tanggal"), 1500, {QStringLiteral("Tanggal")}, CellDisplay::UsDate},
        {QStringLiteral("KasMasuk"), 1500, {QStringLiteral("KasMasuk")}},
        {QStringLiteral("KasKeluar"), 1500, {QStringLiteral("KasKeluar")}},
        {QStringLiteral("Akun"), 1500, {QStringLiteral("AkunKode"), QStringLiteral("AkunNama")}},
        {QStringLiteral("Pihak"), 1500, {QStringLiteral("PihakKode"), QStringLiteral("PihakNama")}},
        {QStringLiteral("Kategori"), 1500, {QStringLiteral("Kategori")}},
    };
    // The three numbers rise in steps of 1680; the date switch at 8400 continues that step after
    // the last of them.
    e.filters = {
        {QStringLiteral("TxtAkunKode"), QStringLiteral("Akun"), 3360, QStringLiteral("AkunKode")},
        {QStringLiteral("TxtPihakKode"), QStringLiteral("Pihak"), 5040, QStringLiteral("PihakKode")},
        {QStringLiteral("TxtKategori"), QStringLiteral("Kategori"), 6720, QStringLiteral("Kategori")},
    };
    e.searchColumns = {QStringLiteral("Kode"), QStringLiteral("Nama"), QStringLiteral("Kategori")};

    d.deleteListing = {1, 2, 3, 4, 5};
    d.inputDialog = [] { return DdJurnalKasInput::Instance(); };
    // No export and no import: both buttons stay hidden.
    d.addControls = [](forms::ListForm& list) { new CashDateFilter(list); };
    // Of is null for a list window that has no date filter; the fill then gets no extra
    // conditions, and the list is not narrowed by date.
    d.extraConditions = [](const forms::ListForm& list) {
        const CashDateFilter* filter = CashDateFilter::Of(list);
        return filter ? filter->Conditions() : std::vector<core::Condition>{};
    };
    return d;
}

// Parenting to the list ties the filter's lifetime to the window, keeps list_ valid for as long as
// the filter lives, and makes the filter a direct child that Of can find.
CashDateFilter::CashDateFilter(forms::ListForm& list) : QObject(&list), list_(list) {
    // Of looks the filter up by this exact name; renaming either side breaks the lookup, and the
    // list then shows no date range.
    setObjectName(QStringLiteral("CashDateFilter"));
    const QFont font = forms::DesignFont(QStringLiteral("MS Sans Serif"), 9.75);

    Label5 = filterLabel(QStringLiteral("Tanggal"), &list, 8400, 120, QSize(1695, 255));
    TxtTanggal = new forms::ComboBox(&list);
    TxtTanggal->setObjectName(QStringLiteral("TxtTanggal"));
    TxtTanggal->setFont(font);
    TxtTanggal->setGeometry(forms::PxRect(8400, 360, 1575, 360));
    TxtTanggal->setStyleSheet(
        QStringLiteral("QComboBox { background-color: %1; }").arg(kBack.name()));
    TxtTanggal->AddItem(QStringLiteral("SEMUA"));
    TxtTanggal->AddItem(QStringLiteral("FILTER"));
    // Starting on SEMUA leaves the range off until the user switches it on.
    TxtTanggal->SetText(QStringLiteral("SEMUA"));

    FrameTanggal = new QFrame(&list);
    FrameTanggal->setObjectName(QStringLiteral("FrameTanggal"));
    FrameTanggal->setGeometry(forms::PxRect(10080, 120, 2895, 855));
    forms::SetBackground(FrameTanggal, kBack);
    // Hidden to match the switch's starting word SEMUA.
    FrameTanggal->hide();
    Label3 = filterLabel(QStringLiteral("Mulai"), FrameTanggal, 0, 0);
    // The pickers are parented to FrameTanggal, so they must be made after the frame; hiding the
    // frame then hides them too.
    TxtTanggal1 = picker(QStringLiteral("TxtTanggal1"), 0);
    Label2 = filterLabel(QStringLiteral("Sampai"), FrameTanggal, 0, 480);
    TxtTanggal2 = picker(QStringLiteral("TxtTanggal2"), 480);
    // The status line stands where the frame does; a message under the frame could not be read.
    list.TxtInformasi->raise();

    // The default range, set before the pickers report their changes.
    const QDate today = platform::Today();
    // The default range runs from thirty days back up to today: with today as day 40, it runs from
    // day 10 to day 40.
    firstDay_ = today.addDays(-30);
    lastDay_ = today;
    // These dates are set before follow connects the pickers and before TimerTanggal exists.
    // Setting them later would start a refill, and setting them earlier would reach a null timer.
    TxtTanggal1->setDate(firstDay_);
    TxtTanggal2->setDate(lastDay_);

    TimerTanggal = new forms::WindowTimer(this, kDateSettleMs, false);
    // The timer turns itself off before refilling, so one burst of typing gives one refill.
    connect(TimerTanggal, &forms::WindowTimer::Timer, this, [this] {
        TimerTanggal->SetEnabled(false);
        forms::IgnoringFailures([this] { list_.IsiLV1(); });
    });
    // Typing in the switch only shows or hides the frame; choosing an item also refills the list,
    // because that can turn the range on or off.
    connect(TxtTanggal, &forms::ComboBox::Change, this, [this] { switchChanged(); });
    connect(TxtTanggal, &forms::ComboBox::Click, this, [this] {
        switchChanged();
        forms::IgnoringFailures([this] { list_.IsiLV1(); });
    });
    // Each picker is bound to its own member day; the lambdas keep a reference to it, which stays
    // valid for as long as this object lives.
    follow(TxtTanggal1, firstDay_);
    follow(TxtTanggal2, lastDay_);

    // The date controls join the tab chain after the list's last filter box; with no filter boxes,
    // the chain starts at the switch.
    QWidget* previous = list.FilterCount() > 0 ? list.Filter(list.FilterCount() - 1) : nullptr;
    for (QWidget* next : {static_cast<QWidget*>(TxtTanggal), static_cast<QWidget*>(TxtTanggal1),
                          static_cast<QWidget*>(TxtTanggal2)}) {
        if (previous) QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

forms::DateBox* CashDateFilter::picker(const QString& name, int top) {
    auto* box = new forms::DateBox(FrameTanggal);
    box->setObjectName(name);
    box->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    box->setRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    box->setGeometry(forms::PxRect(840, top, 1815, 375));
    return box;
}

void CashDateFilter::follow(forms::DateBox* box, QDate& day) {
    connect(box, &forms::DateBox::dateChanged, this, [this, &day](const QDate& date) {
        // A half-typed date is not valid, so the day keeps its last whole value and no refill is
        // scheduled.
        if (!date.isValid()) return;
        day = date;
        TimerTanggal->SetEnabled(true);
    });
    // A day picked from the calendar is a finished choice: the list follows at once.
    connect(box, &forms::DateBox::datePicked, this, [this] {
        // Stops a pending settle refill, so the calendar pick does not cause a second fill.
        TimerTanggal->SetEnabled(false);
        forms::IgnoringFailures([this] { list_.IsiLV1(); });
    });
    connect(box, &QLineEdit::editingFinished, this, [box, &day] {
        // Leaving a box with an incomplete date puts the held day back, so the box and the range
        // agree again.
        if (!box->date().isValid()) box->setDate(day);
    });
}

CashDateFilter* CashDateFilter::Of(const forms::ListForm& list) {
    // Only direct children are searched, which is where the constructor puts the filter.
    return list.findChild<CashDateFilter*>(QStringLiteral("CashDateFilter"),
                                           Qt::FindDirectChildrenOnly);
}

void CashDateFilter::switchChanged() {
    // Only the word itself hides the frame; the fill trims it (" semua" shows the frame but
    // applies no range).
    FrameTanggal->setVisible(TxtTanggal->Text().toLower() != QLatin1String("semua"));
}

std::vector<core::Condition> CashDateFilter::Conditions() const {
    // With the switch on SEMUA the result is empty, so the fill is not limited by date; otherwise
    // Tanggal must lie from firstDay_ through lastDay_, for example from day 10 through day 40.
    if (!core::FilterApplies(TxtTanggal->Text())) return {};
    const QString column = QStringLiteral("Tanggal");
    return {{column, core::Comparison::AtLeast, firstDay_, true},
            {column, core::Comparison::AtMost, lastDay_, true}};
}

}  // namespace payments
