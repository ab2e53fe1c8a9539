#include "forms/list_form.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "controls/gloss_button.h"
#include "core/connection.h"
#include "core/filter_entries.h"
#include "core/globals.h"
#include "core/user_rights.h"
#include "forms/busy.h"
#include "forms/child_window.h"
#include "forms/design.h"
#include "forms/design_buttons.h"
#include "forms/ignore_failures.h"
#include "forms/line_box.h"
#include "forms/list_row_action.h"
#include "forms/main_window.h"
#include "platform/dialogs/dialogs.h"

namespace forms {
namespace {

// What the status line and a filter box's tip say of entries that are not all there.
QString filterWaitingText(const QString& label, const QString& reason) {
    return QStringLiteral("Pilihan ") + label +
           QStringLiteral(" belum bisa dibaca, dibaca lagi otomatis sebentar lagi. Sebab: ") + reason +
           QStringLiteral("   ");
}
QString filterUnreadableText(const QString& label, const QString& reason) {
    return QStringLiteral("Pilihan ") + label + QStringLiteral(" tidak bisa dibaca. Sebab: ") + reason +
           QStringLiteral("   ");
}
QString filterPartlyReadText(const QString& label, const QString& reason) {
    return QStringLiteral("Sebagian pilihan ") + label + QStringLiteral(" tidak bisa dibaca. Sebab: ") +
           reason + QStringLiteral("   ");
}

constexpr auto kCrLf = "\r\n";
const QString kSearchPrompt = QStringLiteral("Cari...");

// Design geometry in twips.
constexpr int kFilterTop = 360, kFilterLabelTop = 120;
constexpr int kFilterWidth = 1575, kFilterHeight = 360, kFilterLabelWidth = 1695,
              kFilterLabelHeight = 255;
constexpr int kListLeft = 120, kListTop = 840;

QWidget* redLine(QWidget* parent, int left, int top, int right) {
    auto* line = new QWidget(parent);
    line->setGeometry(Px(left), Px(top), Px(right - left), 1);
    SetBackground(line, WinColor(0x0000FF));
    return line;
}

controls::GlossButton* mainButton(QWidget* parent, const QString& caption, QRect geometry) {
    return MakeMainButton(parent, caption, geometry, 0x800000, 0xFFFFFF);
}

controls::GlossButton* linkButton(QWidget* parent, const QString& caption, QRect geometry) {
    return MakeDesignButton(parent, caption, geometry,
                            {DesignFont(QStringLiteral("Arial"), 8.25), 0xFF0000, 1});
}

// Sets one coordinate in twips; a negative size is skipped, as the design's resize rule has it.
void setTop(QWidget* w, double twips) { w->move(w->x(), Px(twips)); }
void setLeft(QWidget* w, double twips) { w->move(Px(twips), w->y()); }
void setWidth(QWidget* w, double twips) {
    if (twips >= 0) w->resize(Px(twips), w->height());
}
void setHeight(QWidget* w, double twips) {
    if (twips >= 0) w->resize(w->width(), Px(twips));
}

}  // namespace

ListForm::ListForm(ListDesign design, QWidget* parent)
    : QWidget(parent), design_(std::move(design)) {
    backColor_ = WinColor(0xDAB08E);
    resize(Px(17580), Px(2895));

    // The list first: it is the first in the focus chain, so it has the focus when the window
    // opens and no filter is entered (and refilled) on the way.
    model_ = new ListModel(design_.entity.columns, design_.entity.keyColumn, this);
    // A list that finds rows it cannot read, or reads rows that waited, says so below them.
    connect(model_, &ListModel::ReadingChanged, this, [this] { showReading(); });
    // A fill that waited for a file another program held comes by itself, as a fill does.
    connect(model_, &ListModel::FilledByItself, this, [this] {
        showReading();
        selectArrived();
    });
    LV1 = new ReportView(this);
    LV1->setModel(model_);
    LV1->setFont(DesignFont(QStringLiteral("Arial"), 9.75));
    LV1->setStyleSheet(QStringLiteral("QTableView { background-color: white; }"));
    LV1->setGeometry(Px(kListLeft), Px(kListTop), Px(17580 - 500), Px(2895 - 2000));

    TxtJudul = PlainLabel(this);
    QFont title = DesignFont(QStringLiteral("Arial Black"), 14.25, true);
    title.setWeight(QFont::Black);
    TxtJudul->setFont(title);
    SetTextColor(TxtJudul, WinColor(0x0000C0));
    TxtJudul->move(Px(120), Px(240));
    Line1 = redLine(this, 120, 240, 3000);
    Line2 = redLine(this, 120, 600, 3000);

    const QFont filterFont = DesignFont(QStringLiteral("MS Sans Serif"), 9.75);
    for (const core::ListFilter& filter : design_.entity.filters) {
        auto* label = PlainLabel(this, filter.label);
        label->setFont(filterFont);
        SetTextColor(label, WinColor(0xFF0000));
        label->setGeometry(PxRect(filter.leftTwips, kFilterLabelTop, kFilterLabelWidth,
                                  kFilterLabelHeight));
        filterLabels_.push_back(label);

        auto* combo = new ComboBox(this);
        combo->setObjectName(filter.control);
        combo->setFont(filterFont);
        combo->setGeometry(PxRect(filter.leftTwips, kFilterTop, kFilterWidth, kFilterHeight));
        combo->setStyleSheet(QStringLiteral("QComboBox { background-color: %1; }")
                                 .arg(WinColor(0xDAB08E).name()));
        combo->AddItem(QStringLiteral("SEMUA"));
        combo->SetText(QStringLiteral("SEMUA"));
        const int index = int(filters_.size());
        connect(combo, &ComboBox::GotFocus, this, [this, index] {
            // Closing the window moves the focus on from the button that closed it, and may
            // pass it through a filter box: the box is not being used, and nothing is read.
            if (outOfSight_) return;
            IgnoringFailures([&] { Tampilkan(index); });
        });
        entriesRetry_.push_back(std::make_unique<core::ReadRetry>([this, index] {
            // A window out of sight reads nothing: its entries are read once it is shown again.
            if (outOfSight_)
                entriesRetry_[size_t(index)]->Start();
            else
                IgnoringFailures([&] { readEntries(index, false); });
        }));
        entriesTrouble_.emplace_back();
        connect(combo, &ComboBox::Click, this, [this] { IgnoringFailures([&] { IsiLV1(); }); });
        filters_.push_back(combo);
    }

    TxtInformasi = PlainLabel(this, QStringLiteral("   "));
    TxtInformasi->setFont(DesignFont(QStringLiteral("Arial"), 12));
    TxtInformasi->setAutoFillBackground(true);
    QPalette palette = TxtInformasi->palette();
    palette.setColor(QPalette::WindowText, WinColor(0x0080FF));
    palette.setColor(QPalette::Window, WinColor(0xC0FFFF));
    TxtInformasi->setPalette(palette);
    TxtInformasi->move(Px(12120), Px(360));
    TxtInformasi->adjustSize();
    TxtInformasi->hide();

    TimerInformasi = new WindowTimer(this, 2000, false);
    TimerIsiLV1Load = new WindowTimer(this, 200, true);
    connect(TimerInformasi, &WindowTimer::Timer, this, [this] {
        TimerInformasi->SetEnabled(false);
        TxtInformasi->hide();
    });
    connect(TimerIsiLV1Load, &WindowTimer::Timer, this, [this] {
        TimerIsiLV1Load->SetEnabled(false);
        IgnoringFailures([&] { IsiLV1(); });
    });

    CmdEksport = linkButton(this, QStringLiteral("Eksport ke Excel"), PxRect(15240, 120, 1335, 255));
    CmdImport = linkButton(this, QStringLiteral("Import dari Excel"), PxRect(15240, 480, 1335, 255));
    CmdEksport->setVisible(!design_.exportColumns.empty());
    CmdImport->setVisible(design_.importShown);

    CmdTambah = mainButton(this, QStringLiteral("Tambah"), PxRect(240, 2000, 735, 375));
    CmdRubah = mainButton(this, QStringLiteral("Ubah"), PxRect(1080, 2000, 735, 375));
    CmdHapus = mainButton(this, QStringLiteral("Hapus"), PxRect(1920, 2000, 735, 375));
    CmdKeluar = mainButton(this, QStringLiteral("Tutup"), PxRect(3480, 2040, 1095, 375));

    TxtCari = new LineBox(kSearchPrompt, this);
    TxtCari->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    TxtCari->setGeometry(PxRect(5880, 2000, 2415, 360));
    TxtCari->setToolTip(
        QStringLiteral("Pencarian, ketikkan kata yang dicari lalu ENTER di kotak ini"));
    TxtCari->installEventFilter(this);

    setTabOrder(LV1, TxtCari);
    setTabOrder(TxtCari, CmdTambah);
    setTabOrder(CmdTambah, CmdRubah);
    setTabOrder(CmdRubah, CmdHapus);
    setTabOrder(CmdHapus, CmdKeluar);
    QWidget* previous = CmdKeluar;
    for (ComboBox* combo : filters_) {
        setTabOrder(previous, combo);
        previous = combo;
    }

    auto clicked = [this](controls::GlossButton* button, void (ListForm::*action)()) {
        connect(button, &controls::GlossButton::Click, this,
                [this, action] { IgnoringFailures([&] { (this->*action)(); }); });
    };
    clicked(CmdTambah, &ListForm::Tambah);
    clicked(CmdRubah, &ListForm::Rubah);
    clicked(CmdHapus, &ListForm::Hapus);
    clicked(CmdKeluar, &ListForm::Keluar);
    clicked(CmdEksport, &ListForm::Eksport);
    clicked(CmdImport, &ListForm::Import);
    connect(LV1, &QAbstractItemView::doubleClicked, this, [this] {
        if (!CmdRubah->isHidden()) IgnoringFailures([&] { Rubah(); });
    });
}

ListForm::~ListForm() {
    if (statusLasting_) qApp->removeEventFilter(this);
}

void ListForm::Load() {
    TxtJudul->setText(design_.titleWord.toUpper());
    TxtJudul->adjustSize();
    // An opening the program makes on its own: a file another program holds (a backup just put
    // back and held) is waited for a moment only; the reads that follow open it again and read
    // again by themselves once it is free.
    IgnoringFailures([] { core::OpenConnectionUnlessOpen(core::OpeningWait::Moment); });
    IgnoringFailures([this] { AturKetersediaanTombol(); });
    IgnoringFailures([this] { Header(); });
    IgnoringFailures([this] { picture_ = Main().RibbonBackground(); });
    IgnoringFailures([this] { backColor_ = Main().RibbonBackColor(); });
    if (design_.addControls) design_.addControls(*this);

    OpenAsChild(this);
    if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        connect(child, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    if (!(before & Qt::WindowActive) && (now & Qt::WindowActive)) Form_Activate();
                });
    }
    LV1->setFocus();
    // The window became the active child while it was being placed, before the signal above was
    // connected, and the focus passed through the search box on its way to the list.
    Form_Activate();
    Form_Resize();
}

void ListForm::BringToFront() {
    BringChildToFront(this);
    LV1->setFocus();
}

void ListForm::Header() {
    // The model gives the titles; the widths are the design's, "NO" first.
    LV1->header()->resizeSection(0, Px(800));
    for (size_t i = 0; i < design_.entity.columns.size(); ++i) {
        const int width = design_.entity.columns[i].widthTwips;
        LV1->header()->resizeSection(int(i) + 1, Px(width));
        LV1->setColumnHidden(int(i) + 1, width == 0);
    }
}

QStringList ListForm::FilterTexts() const {
    QStringList texts;
    for (ComboBox* combo : filters_) texts << combo->Text();
    return texts;
}

void ListForm::IsiLV1() {
    const std::vector<core::Condition> extra =
        design_.extraConditions ? design_.extraConditions(*this) : std::vector<core::Condition>{};
    fillApart({core::FillStatement(design_.entity, FilterTexts(), extra, core::Selecting::RowIds),
               core::FillCondition(design_.entity, FilterTexts(), extra), false});
}

void ListForm::LakukanPencarian() {
    fillApart({core::SearchStatement(design_.entity, TxtCari->text(), core::Selecting::RowIds),
               core::SearchCondition(design_.entity, TxtCari->text()), true});
}

void ListForm::fillApart(AskedFill asked) {
    asked_ = std::move(asked);
    selectOnArrival_.clear();
    model_->LoadApart(core::Conn, {design_.entity.table, asked_.rowIds, asked_.condition});
    showReading();
    // A connection on no file second to open is read at once, here.
    if (!model_->ReadingApart()) selectArrived();
}

void ListForm::AfterSave(const QString& storedKey, bool newRecord) {
    if (newRecord)
        IsiLV1();
    else if (model_->ReadingApart())
        fillApart(asked_);
    else
        return;  // the edited row, rewritten in place, stays selected
    selectOnArrival_ = storedKey;
    if (!model_->ReadingApart()) selectArrived();
}

void ListForm::selectArrived() {
    if (model_->rowCount() == 0) return;
    const int keyed = selectOnArrival_.isEmpty() ? -1 : model_->Reading().RowOfKey(selectOnArrival_);
    const QModelIndex row = model_->index(std::max(keyed, 0), 0);
    LV1->setCurrentIndex(row);
    if (keyed >= 0) LV1->scrollTo(row);
    selectOnArrival_.clear();
}

void ListForm::showReading() {
    ShowReading(*LV1, *model_, design_.titleWord.toUpper());
    // The filter boxes whose entries are not all there say why on the same line, below the rows:
    // a line that covers no control and stands as long as the trouble does; and so does a fill
    // being read apart, above them.
    QStringList lines;
    if (model_->ReadingApart()) {
        // A list that shows no rows meanwhile (its first fill) says only that it reads.
        const QString name = design_.titleWord.toUpper();
        const bool rowsShown = model_->rowCount() > 0;
        lines << (asked_.search ? SearchingText(name, rowsShown) : ReadingApartText(name, rowsShown));
    }
    for (const QString& trouble : entriesTrouble_)
        if (!trouble.isEmpty()) lines << trouble;
    if (lines.isEmpty()) return;
    if (!LV1->Warning().isEmpty()) lines.prepend(LV1->Warning());
    LV1->SetWarning(lines.join(QLatin1Char('\n')));
}

const ListRow* ListForm::rowToActOn(const QString& refused) const {
    const std::optional<int> selected = SelectedRow();
    if (!selected) return nullptr;
    const ListRow& row = model_->Row(*selected);
    return IsRecordToActOn(row, refused) ? &row : nullptr;
}

void ListForm::Tampilkan(int filterIndex) { readEntries(filterIndex, true); }

void ListForm::readEntries(int filterIndex, bool entered) {
    ComboBox* combo = filters_.at(size_t(filterIndex));
    core::ReadRetry& retry = *entriesRetry_.at(size_t(filterIndex));
    const QString& label = design_.entity.filters.at(size_t(filterIndex)).label;
    const core::ReadOutcome<core::FilterEntries> entries = core::ReadOwn(
        core::Conn, [&] { return core::ReadFilterEntries(core::Conn, design_.entity, filterIndex); });
    if (entries.Failed()) {
        const core::ReadFailure& failure = entries.Failure();
        if (failure.Busy()) {
            sayEntriesTrouble(filterIndex, filterWaitingText(label, failure.Reason()));
            retry.Start();
        } else {
            sayEntriesTrouble(filterIndex, filterUnreadableText(label, failure.Reason()));
        }
        return;
    }
    retry.Stop();
    // Read by itself, the box keeps what it shows: the user may have typed or picked meanwhile.
    const QString shown = entered ? QStringLiteral("SEMUA") : combo->Text();
    combo->Clear();
    combo->AddItem(QStringLiteral("SEMUA"));
    for (const QString& value : entries->values) combo->AddItem(value);
    combo->SetText(shown);
    sayEntriesTrouble(filterIndex, entries->unreadReason.isEmpty()
                                       ? QString()
                                       : filterPartlyReadText(label, entries->unreadReason));
}

void ListForm::sayEntriesTrouble(int filterIndex, const QString& text) {
    QString& trouble = entriesTrouble_.at(size_t(filterIndex));
    if (trouble == text) return;
    trouble = text;
    filters_.at(size_t(filterIndex))->setToolTip(text);
    showReading();
}

void ListForm::AturKetersediaanTombol() {
    const QString& p = design_.rightsPrefix;
    // The window reads the rights on its own: a file another program holds is waited for only a
    // moment, the first time too.
    core::ReadOutcome<std::vector<bool>> rights = core::ReadOwn(core::Conn, [&] {
        return core::ReadUserRights(Main().UserName(),
                                    {p + QLatin1Char('A'), p + QLatin1Char('B'), p + QLatin1Char('C')});
    });
    if (rights.Failed()) {
        // Rights that could not be read are not granted: no button until they are, and they
        // are read again by the window itself, each time waiting only a moment for the file.
        // A list opening on a held file waits one moment in all: its fill, soon after, finds the
        // file known held (core::OwnReads) and does not wait again.
        for (controls::GlossButton* button : {CmdTambah, CmdRubah, CmdHapus}) button->setVisible(false);
        rightsRetry_.Start();
        return;
    }
    rightsRetry_.Stop();
    CmdTambah->setVisible(rights->at(0));
    CmdRubah->setVisible(rights->at(1));
    CmdHapus->setVisible(rights->at(2));
}

void ListForm::Form_Activate() { TxtCari->setText(kSearchPrompt); }

void ListForm::Form_Resize() {
    const double h = Twips(height()), w = Twips(width());
    for (QWidget* button : {static_cast<QWidget*>(CmdTambah), static_cast<QWidget*>(CmdRubah),
                            static_cast<QWidget*>(CmdHapus)})
        setTop(button, h - 1000);
    setTop(CmdKeluar, h - 1000);
    setLeft(CmdKeluar, w - 1600);
    setHeight(LV1, h - 2000);
    setWidth(LV1, w - 500);
    setTop(TxtCari, h - 1000);
    setWidth(TxtCari, float(w / 3 - 1000));
    setLeft(TxtCari, (w - Twips(TxtCari->width())) / 2);
    setLeft(CmdEksport, Twips(LV1->x()) + Twips(LV1->width()) - Twips(CmdEksport->width()));
    setLeft(CmdImport, Twips(CmdEksport->x()));
    // A status line standing while the window changes size stays whole inside it.
    if (TxtInformasi->isVisibleTo(this)) placeStatus(TxtInformasi->text());
}

void ListForm::ShowStatus(const QString& text) {
    stopLasting();
    TimerInformasi->SetEnabled(true);
    placeStatus(text);
}

void ListForm::stopLasting() {
    if (!statusLasting_) return;
    statusLasting_ = false;
    qApp->removeEventFilter(this);
}

void ListForm::ShowLastingStatus(const QString& text) {
    TimerInformasi->SetEnabled(false);
    placeStatus(text);
    if (!statusLasting_) {
        statusLasting_ = true;
        qApp->installEventFilter(this);
    }
}

void ListForm::placeStatus(const QString& text) {
    if (statusHomeX_ < 0) statusHomeX_ = TxtInformasi->x();
    TxtInformasi->show();
    TxtInformasi->setText(text);
    TxtInformasi->adjustSize();
    // Where the instance placed it, unless the text would run past the window's right edge: then
    // as far left as it must stand to be read whole, over whatever stands there.
    const int room = width() - TxtInformasi->width() - Px(120);
    TxtInformasi->move(std::max(0, std::min(statusHomeX_, room)), TxtInformasi->y());
    TxtInformasi->raise();
}

void ListForm::HideStatus() {
    TxtInformasi->hide();
    TimerInformasi->SetEnabled(false);
    stopLasting();
}

bool ListForm::isActionHere(QObject* watched, QEvent* event) const {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            break;
        default:
            return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && (widget == this || isAncestorOf(widget));
}

std::optional<int> ListForm::SelectedRow() const {
    if (model_->rowCount() == 0) return std::nullopt;
    const QModelIndexList selected = LV1->selectionModel()->selectedRows();
    if (selected.isEmpty()) return std::nullopt;
    return selected.first().row();
}

const ListRow* ListForm::SelectedListRow() const {
    const std::optional<int> row = SelectedRow();
    if (!row) return nullptr;
    const ListRow& read = model_->Row(*row);
    return read.present ? &read : nullptr;  // a record gone meanwhile is not there to act on
}

void ListForm::RewriteSelectedRow(const QStringList& cells, const QString& storedKey) {
    if (const std::optional<int> row = SelectedRow()) model_->RewriteRow(*row, cells, storedKey);
}

void ListForm::Tambah() {
    if (ListDialog* dialog = design_.inputDialog ? design_.inputDialog() : nullptr)
        dialog->OpenForAdd(*this);
}

void ListForm::Rubah() {
    const QString refused = QStringLiteral("Data tidak bisa diubah");
    const ListRow* row = rowToActOn(refused);
    if (!row) return;
    // The record is read before the dialog loads, by the key as stored. The user pressed Ubah:
    // the read may wait the connection's whole busy timeout, under the wait cursor.
    const core::ReadOutcome<core::Record> read = [&] {
        OpenForUsersPress();
        const WaitCursor wait;
        return core::ReadRecord(core::Conn, core::KeyStatement(design_.entity, row->storedKey));
    }();
    // A record that could not be read is no record gone: no dialog opens on nothing, to be
    // saved over the record, and the user is told why.
    if (read.Failed()) {
        SayRecordUnread(refused, read.Failure());
        return;
    }
    // A record deleted meanwhile opens the dialog as loaded, as the design has it.
    const std::optional<core::Record> record =
        read.Found() ? std::optional<core::Record>(*read) : std::nullopt;
    if (ListDialog* dialog = design_.inputDialog ? design_.inputDialog() : nullptr)
        dialog->OpenForEdit(*this, record);
}

void ListForm::Hapus() {
    const ListRow* selectedRow = rowToActOn(QStringLiteral("Data tidak bisa dihapus"));
    if (!selectedRow) return;
    const std::optional<int> selected = SelectedRow();
    // A copy: the list may read further rows while the questions are open, and the row it
    // holds must not change under what was asked about.
    const ListRow row = *selectedRow;
    // The rows before it may leave the list while the questions are open: the row is followed.
    const QPersistentModelIndex place = model_->index(*selected, 0);
    const QString crlf = QString::fromLatin1(kCrLf);
    QString text = QStringLiteral("Apakah anda yakin akan menghapus data berikut:") + crlf + crlf;
    for (int subItem : design_.deleteListing) text += row.cells.value(subItem - 1) + crlf;
    text += crlf.repeated(design_.deleteListingBreaks) +
            QStringLiteral("Jika yakin HAPUS silakan klik YES") + crlf + crlf;
    const QString title = QStringLiteral("Hapus");
    if (platform::ShowMessage(text, title, platform::MessageIcon::Question,
                              platform::MessageButtons::YesNo, platform::MessageAnswer::No) !=
        platform::MessageAnswer::Yes)
        return;
    if (platform::ShowMessage(QStringLiteral("Jika anda betul-betul yakin hapus, silakan klik Yes"),
                              title, platform::MessageIcon::Question,
                              platform::MessageButtons::YesNo, platform::MessageAnswer::No) !=
        platform::MessageAnswer::Yes)
        return;
    const QString key = row.storedKey;
    OpenForUsersPress();
    core::WriteFailure failure;
    if (!core::DeleteRecord(core::Conn, design_.entity.table, design_.entity.keyColumn, key,
                            &failure)) {
        // Nothing was deleted: the row stays, and the user is told why.
        platform::ShowMessage(core::DeleteFailedMessage(failure), QString());
        return;
    }
    ShowStatus(QStringLiteral("Data telah dihapus"));
    if (place.isValid()) model_->RemoveRow(place.row());
}

void ListForm::Keluar() {
    Main().ShowHome();
    UnloadWindow();
}

void ListForm::Eksport() {
    if (design_.exportColumns.empty()) return;
    ExportRequest request;
    request.listName = design_.titleWord;
    const std::vector<core::Condition> extra =
        design_.extraConditions ? design_.extraConditions(*this) : std::vector<core::Condition>{};
    request.rows = core::ExportStatement(design_.entity, FilterTexts(), extra);
    request.columns = design_.exportColumns;
    // The rows are read from the file at the database's path, apart from the window: a backup
    // put back by hand since the window opened is the database now, and its rows are the ones to
    // export. Where the file is, at once; that no program opened it, when the desktop answers so.
    const QString where = ExportList(request, core::DatabasePath, this,
                                     [this](const QString& said) { ShowLastingStatus(said); });
    if (!where.isEmpty()) ShowLastingStatus(where);
}

void ListForm::Import() {
    if (design_.openImport) design_.openImport();
}

void ListForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    outOfSight_ = false;
}

void ListForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    outOfSight_ = true;
}

void ListForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void ListForm::paintEvent(QPaintEvent*) { PaintBackground(this, backColor_, picture_); }

bool ListForm::eventFilter(QObject* watched, QEvent* event) {
    if (statusLasting_ && isActionHere(watched, event)) HideStatus();
    if (watched == TxtCari) {
        if (event->type() == QEvent::FocusIn && TxtCari->text() == kSearchPrompt)
            TxtCari->clear();
        if (IsEnterPress(event)) {
            IgnoringFailures([this] { LakukanPencarian(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ListForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // The main window coming back (after a dialog) makes its active child window active.
        auto* child = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (!child || (child->mdiArea() && child->mdiArea()->activeSubWindow() == child))
            Form_Activate();
    }
    return QWidget::event(event);
}

}  // namespace forms
