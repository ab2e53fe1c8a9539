#include "forms/lookup_editor_form.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include "controls/gloss_button.h"
#include "core/code_rule.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/list_query.h"
#include "forms/busy.h"
#include "core/records.h"
#include "core/text_functions.h"
#include "core/text_rule.h"
#include "forms/design.h"
#include "forms/design_buttons.h"
#include "forms/ignore_failures.h"
#include "forms/line_box.h"
#include "forms/list_row_action.h"
#include "platform/dialogs/dialogs.h"

namespace forms {
namespace {

const QString kCode = QStringLiteral("Kode");

std::vector<core::ListColumn> lookupColumns() {
    return {{QStringLiteral("Kategori"), 4000, {kCode}, core::CellDisplay::AsStored}};
}

}  // namespace

LookupEditorForm::LookupEditorForm()
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setFixedSize(Px(4530), Px(8190));
    const QFont font = DesignFont(QStringLiteral("MS Sans Serif"), 9.75);

    TxtKode = new LineBox(this);
    TxtKode->setObjectName(QStringLiteral("TxtKode"));
    TxtKode->setFont(font);
    TxtKode->setGeometry(PxRect(120, 7680, 3255, 360));
    TxtKode->installEventFilter(this);

    const ButtonDesign look{DesignFont(QStringLiteral("Verdana"), 8.25), 0, 0};
    CmdTambah = MakeDesignButton(this, QStringLiteral("+"), PxRect(3480, 7680, 375, 375), look);
    CmdHapus = MakeDesignButton(this, QStringLiteral("-"), PxRect(3960, 7680, 375, 375), look);

    model_ = new ListModel(lookupColumns(), kCode, this);
    LV1 = new ReportView(this);
    LV1->setModel(model_);
    LV1->setFont(font);
    LV1->setStyleSheet(QStringLiteral("QTableView { background-color: white; }"));
    LV1->setGeometry(PxRect(120, 120, 4215, 7455));
    LV1->setColumnHidden(0, true);  // the running number, width 0 at design
    LV1->header()->resizeSection(1, Px(4000));
    connect(model_, &ListModel::ReadingChanged, this,
            [this] { ShowReading(*LV1, *model_, core::TrimBlanks(windowTitle())); });

    setTabOrder(TxtKode, CmdTambah);
    setTabOrder(CmdTambah, CmdHapus);
    setTabOrder(CmdHapus, LV1);

    connect(CmdTambah, &controls::GlossButton::Click, this,
            [this] { IgnoringFailures([this] { Tambah(); }); });
    connect(CmdHapus, &controls::GlossButton::Click, this,
            [this] { IgnoringFailures([this] { Hapus(); }); });
}

LookupEditorForm::~LookupEditorForm() = default;

void LookupEditorForm::ShowFor(QWidget& owner, const QString& word) {
    setWindowTitle(word);
    if (owner_ != &owner) {
        owner_ = &owner;
        setParent(&owner, windowFlags());  // owned by the dialog: goes when it goes
        CentreOnScreen(this);
    }
    show();
    raise();
    activateWindow();
    TxtKode->setFocus();
    // The dialog opened Conn; a file put in its place since (a backup copied back by hand) is
    // the database now, as for every window that opens. Opened on the program's own, it waits a
    // moment for a file another program holds; the list reads again by itself.
    IgnoringFailures([] { core::OpenConnectionUnlessOpen(core::OpeningWait::Moment); });
    IgnoringFailures([this] { IsiLV1(); });  // being shown makes it active: the list follows
}

QString LookupEditorForm::Table() const {
    return QStringLiteral("Master") + core::TrimBlanks(windowTitle());
}

void LookupEditorForm::IsiLV1() {
    core::ListEntity entity;
    entity.table = Table();
    entity.orderBy.clear();  // the codes in the order the table gives them
    model_->Load(core::Conn, {entity.table, core::FillStatement(entity, {}, {}, core::Selecting::RowIds),
                              core::FillCondition(entity, {})});
    ShowReading(*LV1, *model_, core::TrimBlanks(windowTitle()));
}

void LookupEditorForm::Tambah() {
    const QString code = core::TrimBlanks(TxtKode->text());
    if (code.isEmpty()) {
        // An empty code would be stored as a pick-list entry no one can see.
        platform::ShowMessage(QStringLiteral("    Isikan kode ") + core::TrimBlanks(windowTitle()) +
                                  QStringLiteral("   "),
                              QString());
        TxtKode->setFocus();
        return;
    }
    // A tab, a line break, a character that shows as nothing or one no list shows would make an
    // entry that looks like another yet is not found as it; a code longer than the column holds
    // is not stored as typed.
    const QString box = QStringLiteral("Kode ") + core::TrimBlanks(windowTitle());
    QString refusal;
    if (core::CodeHoldsBreak(code))
        refusal = core::CodeBreakRefusedMessage(box);
    else if (core::HoldsHiddenCharacter(code))
        refusal = core::HiddenCharacterRefusedMessage(box);
    else if (core::CodeHoldsInvisibleCharacter(code))
        refusal = core::CodeInvisibleRefusedMessage(box);
    else if (core::CharacterCount(code) > core::kMaxTextLength)
        refusal = core::TooLongRefusedMessage(box);
    if (!refusal.isEmpty()) {
        platform::ShowMessage(refusal, QString());
        TxtKode->setFocus();
        return;
    }
    OpenForUsersPress();
    core::WriteFailure failure;
    if (!core::InsertRecord(core::Conn, Table(), {{kCode, code}}, &failure)) {
        // The typed text stays, so the user can correct it.
        platform::ShowMessage(core::SaveFailedMessage(failure), QString());
        TxtKode->setFocus();
        return;
    }
    IsiLV1();
    TxtKode->clear();
}

void LookupEditorForm::Hapus() {
    const QModelIndexList selected = LV1->selectionModel()->selectedRows();
    if (selected.isEmpty() || model_->rowCount() == 0) return;
    // A copy: the editor refills its list whenever it becomes active again, as it does when
    // the question closes, and the code deleted is the one asked about.
    const ListRow row = model_->Row(selected.first().row());
    if (!IsRecordToActOn(row, QStringLiteral("Data tidak bisa dihapus"))) return;
    if (platform::ShowMessage(QStringLiteral("Hapus ") + row.cells.value(0) + QStringLiteral("  ?"),
                              QString(), platform::MessageIcon::Question,
                              platform::MessageButtons::YesNo,
                              platform::MessageAnswer::Yes) != platform::MessageAnswer::Yes)
        return;
    OpenForUsersPress();
    core::WriteFailure failure;
    if (!core::DeleteRecord(core::Conn, Table(), kCode, row.storedKey, &failure))
        platform::ShowMessage(core::DeleteFailedMessage(failure), QString());  // as the lists say it
    IsiLV1();
}

bool LookupEditorForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) IgnoringFailures([this] { Form_Activate(); });
    return QWidget::event(event);
}

bool LookupEditorForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TxtKode && IsEnterPress(event)) {
        IgnoringFailures([this] { Tambah(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LookupEditorForm::closeEvent(QCloseEvent* event) {
    event->accept();
    UnloadWindow();
}

void LookupEditorForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (owner_) {
        owner_->setEnabled(true);
        if (owner_->isVisible()) owner_->activateWindow();
    }
}

void LookupEditorForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), WinColor(0xFFE2C8));
}

}  // namespace forms
