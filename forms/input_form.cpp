#include "forms/input_form.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include "controls/gloss_button.h"
#include "core/code_rule.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/list_query.h"
#include "core/regional_settings.h"
#include "core/text_functions.h"
#include "core/text_rule.h"
#include "forms/design.h"
#include "forms/busy.h"
#include "forms/design_buttons.h"
#include "forms/ignore_failures.h"
#include "forms/line_box.h"
#include "platform/clock/clock.h"
#include "platform/dialogs/dialogs.h"

namespace forms {
namespace {

controls::GlossButton* saveButton(QWidget* parent, const QString& caption, QRect geometry) {
    return MakeMainButton(parent, caption, geometry, 0xC00000, 0xC00000);
}

// A stored date as the picker takes it: the regional short form, or the form dates are kept in.
std::optional<QDate> storedDate(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    if (std::optional<QDate> date = core::ParseUsDate(value.toString())) return date;
    const QDateTime moment = db::ParseMoment(value);
    if (moment.isValid()) return moment.date();
    return std::nullopt;
}

// Refuses a date box that holds no whole date, naming the box.
QString dateRefusedMessage(const QString& box) {
    return QStringLiteral("    Isikan %1 dengan tanggal yang benar (bulan/tanggal/tahun, misalnya "
                          "8/15/2026)   ")
        .arg(box);
}

// What the notice line says of a read that failed: while another program holds the file the
// dialog reads again by itself; a damaged file is only said.
QString unreadNotice(const QString& what, const core::ReadFailure& failure) {
    return (failure.Busy() ? QStringLiteral("%1 belum bisa dibaca, dibaca lagi otomatis sebentar "
                                            "lagi. Sebab: %2")
                           : QStringLiteral("%1 tidak bisa dibaca. Sebab: %2"))
        .arg(what, failure.Reason());
}

QString pickListWords(const QString& box) { return QStringLiteral("Daftar %1").arg(box); }

// A pick list read only in part (damaged pages): the codes read are offered.
QString pickListPartlyReadNotice(const QString& box, const QString& reason) {
    return QStringLiteral("Sebagian daftar %1 tidak bisa dibaca. Sebab: %2").arg(box, reason);
}

QString namesWords(const QString& names, const QString& code) {
    return QStringLiteral("%1 untuk kode %2").arg(names, code);
}

// A save refused because the names of the code in its box are not read yet.
QString namesUnreadRefusedMessage(const QString& namesOfCode, const QString& reason) {
    return QStringLiteral("    %1 belum bisa dibaca, data belum disimpan   \r\n    Sebab: %2   ")
        .arg(namesOfCode, reason);
}

}  // namespace

InputForm::InputForm(InputDesign design)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      design_(std::move(design)) {
    setFixedSize(Px(design_.clientSize.width()), Px(design_.clientSize.height()));

    const QFont textFont = DesignFont(QStringLiteral("Arial"), 12);
    const QFont comboFont = DesignFont(QStringLiteral("Arial"), 9.75);
    const QFont labelFont = DesignFont(QStringLiteral("MS Sans Serif"), 9.75);
    QWidget* previous = nullptr;
    for (const InputField& field : design_.fields) {
        const QRect r = field.geometry;
        QWidget* control = nullptr;
        switch (field.kind) {
            case FieldKind::Text: {
                auto* box = new LineBox(this);
                box->setFont(textFont);
                const QString column = field.column;
                connect(box, &QLineEdit::textEdited, this, [this, column] { changedByUser_.insert(column); });
                control = box;
                break;
            }
            case FieldKind::Combo: {
                auto* box = new ComboBox(this);
                box->setFont(comboFont);
                // Typing edits the text before the box reports the change, and these are
                // connected before any a dialog adds: its handlers see the change noted.
                const QString column = field.column;
                connect(box->lineEdit(), &QLineEdit::textEdited, this,
                        [this, column] { changedByUser_.insert(column); });
                connect(box, &ComboBox::Click, this, [this, column] { changedByUser_.insert(column); });
                if (!field.pickTable.isEmpty()) {
                    connect(box, &ComboBox::GotFocus, this,
                            [this, column] { IgnoringFailures([&] { Tampilkan(column); }); });
                }
                control = box;
                break;
            }
            case FieldKind::Date: {
                auto* box = new DateBox(this);
                box->setFont(textFont);
                box->setRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
                box->setMayBeEmpty(design_.emptyDates);
                if (!design_.emptyDates)
                    box->setDate(design_.dateDefault.isValid() ? design_.dateDefault
                                                               : platform::Today());
                const QString column = field.column;
                connect(box, &QLineEdit::textChanged, this,
                        [this, column] { dateTouched_[column] = true; });
                control = box;
                break;
            }
        }
        control->setObjectName(QStringLiteral("Txt") + field.column);
        control->setGeometry(PxRect(r.x(), r.y(), r.width(), r.height()));
        SetBackground(control, Qt::white);
        controls_[field.column] = control;
        if (previous) setTabOrder(previous, control);
        previous = control;

        if (!field.label.isEmpty()) {
            auto* label = PlainLabel(this, field.label);
            label->setFont(labelFont);
            label->move(Px(field.labelLeft), Px(r.y()));
            label->adjustSize();
        }
    }

    const int top = design_.buttonsTop;
    CmdSimpan = saveButton(this, QStringLiteral("Simpan"), PxRect(design_.saveLeft, top, 1215, 375));
    CmdSimpanEdit =
        saveButton(this, QStringLiteral("Simpan"), PxRect(design_.saveLeft, top, 1215, 375));
    CmdKeluar = saveButton(this, QStringLiteral("Keluar"), PxRect(design_.keluarLeft, top, 1215, 375));
    for (controls::GlossButton* button : {CmdSimpan, CmdSimpanEdit, CmdKeluar}) {
        if (previous) setTabOrder(previous, button);
        previous = button;
    }
    connect(CmdSimpan, &controls::GlossButton::Click, this, [this] { CmdSimpan_Click(); });
    connect(CmdSimpanEdit, &controls::GlossButton::Click, this, [this] { CmdSimpanEdit_Click(); });
    connect(CmdKeluar, &controls::GlossButton::Click, this, [this] { Keluar(); });

    baseHeight_ = height();
    infoBase_ = PxRect(240, top - 465, design_.clientSize.width() - 480, 450);
    infoArea_ = new QScrollArea(this);
    infoArea_->setObjectName(QStringLiteral("InfoArea"));
    infoArea_->setFrameShape(QFrame::NoFrame);
    infoArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    infoArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    infoArea_->setFocusPolicy(Qt::NoFocus);
    infoArea_->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget { background: transparent; }"));
    infoArea_->viewport()->setAutoFillBackground(false);
    infoArea_->setGeometry(infoBase_);
    LblInfo = PlainLabel(nullptr);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblInfo->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 8));
    LblInfo->setStyleSheet(QStringLiteral("QLabel { color: red; background: transparent; }"));
    LblInfo->setWordWrap(true);
    LblInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    infoArea_->setWidget(LblInfo);
    LblInfo->setAutoFillBackground(false);  // the dialog's colour shows through, as around it
    LblInfo->resize(infoBase_.size());
    LblInfo->hide();
    infoArea_->hide();

    for (const CodeLookup& lookup : design_.lookups) {
        ComboBox* box = Combo(lookup.codeColumn);
        const QString column = lookup.codeColumn;
        const auto lookUpCode = [this, column] {
            if (!filling_) IgnoringFailures([&] { LookUp(column); });
        };
        connect(box, &ComboBox::Change, this, lookUpCode);
        connect(box, &ComboBox::Click, this, lookUpCode);
    }

    for (const InputField& field : design_.fields) {
        if (field.lookupWord.isEmpty()) continue;
        const QRect r = field.lookupGeometry;
        auto* button = MakeDesignButton(this, QString(), PxRect(r.x(), r.y(), r.width(), r.height()),
                                        {DesignFont(QStringLiteral("Tahoma"), 9), 0, 0});
        button->setObjectName(QStringLiteral("Cmd") + field.column);
        const QString word = field.lookupWord;
        connect(button, &controls::GlossButton::Click, this, [this, word] {
            if (design_.openLookup) IgnoringFailures([&] { design_.openLookup(*this, word); });
        });
        lookupButtons_[field.column] = button;
    }
}

InputForm::~InputForm() = default;

void InputForm::Load() {
    setWindowTitle(core::ProperCase(design_.captionWord));
    // An opening the program makes on its own: a moment for a file another program holds. The
    // pick lists and look-ups read again by themselves, and a save opens the file again itself.
    IgnoringFailures([] { core::OpenConnectionUnlessOpen(core::OpeningWait::Moment); });
    if (design_.addBehaviour) design_.addBehaviour(*this);
}

QLineEdit* InputForm::TextBox(const QString& column) const {
    auto it = controls_.find(column);
    return it == controls_.end() ? nullptr : qobject_cast<QLineEdit*>(it->second);
}

ComboBox* InputForm::Combo(const QString& column) const {
    auto it = controls_.find(column);
    return it == controls_.end() ? nullptr : qobject_cast<ComboBox*>(it->second);
}

DateBox* InputForm::DatePicker(const QString& column) const {
    auto it = controls_.find(column);
    return it == controls_.end() ? nullptr : qobject_cast<DateBox*>(it->second);
}

controls::GlossButton* InputForm::LookupButton(const QString& column) const {
    auto it = lookupButtons_.find(column);
    return it == lookupButtons_.end() ? nullptr : it->second;
}

bool InputForm::DateEmpty(const QString& column) const {
    const DateBox* box = DatePicker(column);
    return design_.emptyDates && box && box->isEmpty();
}

QString InputForm::FieldText(const InputField& field) const {
    switch (field.kind) {
        case FieldKind::Text: return TextBox(field.column)->text();
        case FieldKind::Combo: return Combo(field.column)->Text();
        case FieldKind::Date:
            if (DateEmpty(field.column)) return {};
            return core::UsShortDate(DatePicker(field.column)->date());
    }
    return {};
}

QVariant InputForm::FieldValue(const InputField& field) const {
    if (field.kind == FieldKind::Date && field.dateStored == DateStored::IsoDate)
        return db::DateText(DatePicker(field.column)->date());
    const QString text = FieldText(field);
    if (field.money) return core::ReadMoney(text, field.money->empty).digits;  // checked by the save
    return field.written ? field.written(text) : QVariant(text);
}

void InputForm::OpenForAdd(ListForm& list) {
    filledLengths_.clear();
    readNull_.clear();
    startLookUps();
    CmdSimpan->setVisible(true);
    CmdSimpanEdit->setVisible(false);
    showOwned(list);
}

void InputForm::OpenForEdit(ListForm& list, const std::optional<core::Record>& record) {
    readColumns_.clear();
    filledLengths_.clear();
    readNull_.clear();
    if (record) {
        for (const InputField& field : design_.fields) {
            if (!record->Has(field.column)) continue;
            readColumns_.insert(field.column);
            if (record->Value(field.column).isNull()) readNull_.insert(field.column);
        }
        // The names stored with a code are that code's: the boxes are filled without looking
        // anything up.
        filling_ = true;
        IgnoringFailures([&] { fill(*record); });
        filling_ = false;
    }
    startLookUps();
    dateTouched_.clear();  // what the record put in the pickers is no change by the user
    changedByUser_.clear();
    CmdSimpan->setVisible(false);
    CmdSimpanEdit->setVisible(true);
    showOwned(list);
}

void InputForm::showOwned(ListForm& list) {
    list_ = &list;
    if (QWidget* owner = Main().Owner()) {
        setParent(owner, windowFlags());  // owned: stays above the main window, no task bar entry
    }
    CentreOnScreen(this);
    show();
    raise();
    activateWindow();
    if (!lock_) lock_ = std::make_unique<MainWindowLock>();
    const QString first = design_.firstFocus.isEmpty() ? design_.keyColumn : design_.firstFocus;
    if (ComboBox* box = Combo(first))
        box->Enter();
    else if (auto control = controls_.find(first); control != controls_.end())
        control->second->setFocus();
}

void InputForm::fill(const core::Record& record) {
    for (const InputField& field : design_.fields) {
        const QVariant value = record.Value(field.column);
        if (!value.isValid() || value.isNull()) continue;  // the control stays as loaded
        if (field.kind != FieldKind::Date)
            filledLengths_[field.column] = core::CharacterCount(value.toString());
        switch (field.kind) {
            case FieldKind::Text: {
                const QString text = field.column.compare(design_.keyColumn, Qt::CaseInsensitive) == 0
                                         ? core::TrimBlanks(value.toString())
                                         : value.toString();
                TextBox(field.column)->setText(text);
                break;
            }
            case FieldKind::Combo: Combo(field.column)->SetText(value.toString()); break;
            case FieldKind::Date:
                if (std::optional<QDate> date = storedDate(value))
                    DatePicker(field.column)->setDate(*date);
                break;
        }
    }
}

std::vector<core::FieldValue> InputForm::values(bool editing) const {
    std::vector<core::FieldValue> result;
    for (const InputField& field : design_.fields) {
        if (field.column.compare(design_.keyColumn, Qt::CaseInsensitive) == 0) {
            result.push_back({field.column, core::TrimBlanks(FieldText(field))});
            continue;
        }
        // An edit keeps a stored date (empty, or no date at all) that the user did not change.
        if (editing && field.kind == FieldKind::Date) {
            auto touched = dateTouched_.find(field.column);
            if (touched == dateTouched_.end() || !touched->second) continue;
        }
        // Nor does it write, over what is stored, a field the record did not give the dialog
        // (a record gone when Ubah read it) unless the user typed or picked in it.
        if (editing && field.kind != FieldKind::Date && !readColumns_.contains(field.column) &&
            !changedByUser_.contains(field.column))
            continue;
        // A box that read Null and still shows nothing keeps the Null.
        if (editing && field.kind != FieldKind::Date && readNull_.contains(field.column) &&
            FieldText(field).isEmpty())
            continue;
        if (field.kind == FieldKind::Date && DateEmpty(field.column)) {
            result.push_back({field.column, QVariant()});  // no date
            continue;
        }
        result.push_back({field.column, FieldValue(field)});
    }
    return result;
}

void InputForm::message(const QString& text) {
    platform::ShowMessage(text, QString(), platform::MessageIcon::None, platform::MessageButtons::Ok);
}

bool InputForm::checked(const QString& codeMessage) {
    QLineEdit* code = TextBox(design_.keyColumn);
    // A code of blanks only would be stored as the empty code: it counts as missing.
    if (core::TrimBlanks(code->text()).isEmpty()) {
        message(codeMessage);
        code->setFocus();
        return false;
    }
    // A tab or a line break would make a code that looks like another yet is not found as it.
    if (core::CodeHoldsBreak(code->text())) {
        message(core::CodeBreakRefusedMessage(keyLabel()));
        code->setFocus();
        return false;
    }
    // Nor would a character that shows as nothing (a zero-width space, a direction mark).
    if (core::CodeHoldsInvisibleCharacter(code->text())) {
        message(core::CodeInvisibleRefusedMessage(keyLabel()));
        focusForRetyping(code);
        return false;
    }
    // A character no list shows or no workbook carries (a NUL or a U+FFFF, pasted along) would
    // be stored unseen, and a text longer than a column holds would not be stored as a column
    // holds it, whatever road it took into its box. A stored text is kept as it is: an edit
    // looks at the code and at what the user typed or picked, and lets a text stored longer
    // before stay as long.
    const bool editing = !CmdSimpanEdit->isHidden();
    for (const InputField& field : design_.fields) {
        if (field.kind == FieldKind::Date) continue;
        const bool key = field.column.compare(design_.keyColumn, Qt::CaseInsensitive) == 0;
        if (editing && !key && !changedByUser_.contains(field.column)) continue;
        const QString text = key ? core::TrimBlanks(FieldText(field)) : FieldText(field);
        QString refusal;
        if (core::HoldsHiddenCharacter(text)) {
            refusal = core::HiddenCharacterRefusedMessage(messageName(field));
        } else {
            const auto filled = filledLengths_.find(field.column);
            const int bound = std::max(core::kMaxTextLength,
                                       filled == filledLengths_.end() ? 0 : filled->second);
            if (core::CharacterCount(text) > bound)
                refusal = core::TooLongRefusedMessage(messageName(field));
        }
        if (refusal.isEmpty()) continue;
        message(refusal);
        focusForRetyping(controls_.at(field.column));
        return false;
    }
    QLineEdit* name = TextBox(design_.nameColumn);
    if (name && name->text().isEmpty()) {
        message(design_.nameMissing);
        name->setFocus();
        return false;
    }
    return true;
}

bool InputForm::moneyChecked() {
    for (const InputField& field : design_.fields) {
        if (!field.money) continue;
        const core::MoneyReading reading = core::ReadMoney(FieldText(field), field.money->empty);
        if (reading.Ok()) continue;
        message(core::MoneyRefusedMessage(field.money->name, reading.fault));
        focusForRetyping(controls_.at(field.column));
        return false;
    }
    return true;
}

// A refused value is put right by typing it again: the box takes the focus with its whole text
// selected, so that the keys typed next replace the text instead of being added to it.
void InputForm::focusForRetyping(QWidget* control) {
    control->setFocus();
    if (auto* box = qobject_cast<QLineEdit*>(control))
        box->selectAll();
    else if (auto* combo = qobject_cast<ComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

QString InputForm::messageName(const InputField& field) {
    if (!field.boxName.isEmpty()) return field.boxName;
    const QString label = core::TrimBlanks(field.label);
    return label.isEmpty() ? field.column : label;
}

QString InputForm::keyLabel() const {
    for (const InputField& field : design_.fields)
        if (field.column.compare(design_.keyColumn, Qt::CaseInsensitive) == 0) return messageName(field);
    return design_.keyColumn;
}

void InputForm::failed(const core::WriteFailure& failure) {
    message(core::SaveFailedMessage(failure));
    if (QLineEdit* code = TextBox(design_.keyColumn)) code->setFocus();
}

bool InputForm::checkedWithHooks(const QString& codeMessage) {
    // The save goes into the file at the path, once it can be opened.
    OpenForUsersPress();
    if (!lookUpsRead()) return false;
    if (design_.beforeSave) design_.beforeSave(*this);
    if (!checked(codeMessage) || !datesChecked() || !moneyChecked()) return false;
    return !design_.saveCheck || design_.saveCheck(*this);
}

// A date box holds a whole date of its range, or nothing where the record may lack the date:
// a date typed in part, or one that does not exist, is not saved as some other date. An edit
// does not write a box the user left alone, so it does not check it either.
bool InputForm::datesChecked() {
    const bool editing = !CmdSimpanEdit->isHidden();  // the visible save button is the mode
    for (const InputField& field : design_.fields) {
        if (field.kind != FieldKind::Date) continue;
        if (editing && !dateTouched_[field.column]) continue;
        DateBox* box = DatePicker(field.column);
        if (box->date().isValid() || DateEmpty(field.column)) continue;
        message(dateRefusedMessage(messageName(field)));
        focusForRetyping(box);
        return false;
    }
    return true;
}

void InputForm::CmdSimpan_Click() {
    if (!checkedWithHooks(design_.codeMissingOnNew)) return;
    core::WriteFailure failure;
    const std::vector<core::FieldValue> saved = values(false);
    if (!core::InsertRecord(core::Conn, design_.table, saved, &failure)) {
        failed(failure);
        return;
    }
    if (ListForm* list = List()) {
        list->ShowStatus(QStringLiteral("Input data berhasil disimpan"));
        QString key;
        for (const core::FieldValue& field : saved)
            if (field.column.compare(design_.keyColumn, Qt::CaseInsensitive) == 0) key = field.value.toString();
        // The list is filled again, the new record selected once its rows come.
        IgnoringFailures([list, &key] { list->AfterSave(key, true); });
    }
    Keluar();
}

void InputForm::CmdSimpanEdit_Click() {
    if (!checkedWithHooks(design_.codeMissingOnEdit)) return;
    ListForm* list = List();
    const ListRow* row = list ? list->SelectedListRow() : nullptr;
    // The record is the one of the list's selected row, found by its key as stored; a record
    // that is gone meanwhile is a failed save, not a saved one.
    core::WriteFailure failure{core::WriteFailure::Cause::RecordGone, QString()};
    if (!row || !core::UpdateRecord(core::Conn, design_.table, design_.keyColumn, row->storedKey,
                                    values(true), &failure)) {
        failed(failure);
        return;
    }
    list->ShowStatus(QStringLiteral("Edit data berhasil disimpan"));
    // The row shows the record as now stored and keeps the key it is now stored under.
    const QString newKey = core::TrimBlanks(TextBox(design_.keyColumn)->text());
    IgnoringFailures([&] {
        const core::ListEntity& entity = list->Design().entity;
        const core::ReadOutcome<core::Record> saved =
            core::ReadRecord(core::Conn, core::KeyStatement(entity, newKey));
        if (saved.Found()) list->RewriteSelectedRow(core::CellsOf(*saved, entity.columns), newKey);
        list->AfterSave(newKey, false);
    });
    Keluar();
}

void InputForm::Tampilkan(const QString& column) {
    const InputField* field = nullptr;
    for (const InputField& f : design_.fields)
        if (f.column == column) field = &f;
    ComboBox* box = Combo(column);
    if (!field || !box) return;
    const QString kept = box->Text();
    const core::ReadOutcome<core::PickList> codes = [&] {
        const core::OwnReadWait moment(core::Conn);
        return core::ReadPickList(core::Conn, field->pickTable, design_.keyColumn);
    }();
    // Codes that could not be read are not "no codes": the box keeps the list it offered, the
    // notice line says why, and a held file is read again by itself (a damaged one the next time
    // the box is entered).
    const bool held = codes.Failed() && codes.Failure().Busy();
    noteHeld(heldPicks_, column, held);
    // Codes read around a damaged page fill the box; the notice line says that some are lost.
    setNotice(QStringLiteral("pick ") + column,
              codes.Failed() ? unreadNotice(pickListWords(messageName(*field)), codes.Failure())
              : codes->unreadReason.isEmpty()
                  ? QString()
                  : pickListPartlyReadNotice(messageName(*field), codes->unreadReason));
    if (!codes.Found()) return;
    box->Clear();
    for (const QVariant& code : codes->codes)
        if (!code.isNull()) box->AddItem(code.toString());
    box->SetText(kept);
}

void InputForm::LookUp(const QString& codeColumn) {
    for (const CodeLookup& lookup : design_.lookups)
        if (lookup.codeColumn == codeColumn) lookUp(lookup, Wait::Moment);
    if (design_.afterLookUp) design_.afterLookUp(*this);
}

void InputForm::lookUp(const CodeLookup& lookup, Wait wait) {
    LookupState& state = lookupStates_[lookup.codeColumn];
    const QString code = core::TrimBlanks(Combo(lookup.codeColumn)->Text());
    QStringList columns;
    for (const auto& fill : lookup.fills) columns << fill.second;
    // An empty box names no code: there are no names to read, held file or not.
    const core::ReadOutcome<core::Record> row = [&] {
        if (code.isEmpty()) return core::ReadOutcome<core::Record>::Nothing();
        std::optional<core::OwnReadWait> moment;
        if (wait == Wait::Moment) moment.emplace(core::Conn);
        return core::ReadRowOfCode(core::Conn, lookup.table, columns, code);
    }();
    const auto setNames = [&](const QStringList& names) {
        for (std::size_t i = 0; i < lookup.fills.size(); ++i)
            TextBox(lookup.fills[i].first)->setText(names.value(qsizetype(i)));
    };
    state.unreadBecause = row.Failed() ? row.Failure().Reason() : QString();
    if (row.Found()) {
        QStringList names;
        for (const QString& column : columns) names << row->Text(column);
        setNames(names);
        state.namesOf = code;
    } else if (row.Missing()) {
        // A code the user did not give (the record's own) keeps the names stored with it.
        if (ChangedByUser(lookup.codeColumn)) {
            setNames({});
            state.namesOf = code;
        }
    } else if (!namesFollow(lookup)) {
        // Unread is not "no such code": no other code's names stand beside this one. The record's
        // own code takes back the names stored with it.
        if (state.stored && core::SameCode(state.stored->first, code)) {
            setNames(state.stored->second);
            state.namesOf = code;
        } else {
            setNames({});
            state.namesOf.reset();
        }
    }
    noteHeld(heldLookups_, lookup.codeColumn, row.Failed() && row.Failure().Busy());
    setNotice(QStringLiteral("names ") + lookup.codeColumn,
              row.Failed() ? unreadNotice(namesOfCode(lookup), row.Failure()) : QString());
}

QString InputForm::namesOfCode(const CodeLookup& lookup) const {
    QString names = lookup.fills.front().first;
    for (const InputField& field : design_.fields)
        if (field.column == names) names = messageName(field);
    return namesWords(names, core::TrimBlanks(Combo(lookup.codeColumn)->Text()));
}

bool InputForm::namesFollow(const CodeLookup& lookup) const {
    auto state = lookupStates_.find(lookup.codeColumn);
    if (state == lookupStates_.end() || !state->second.namesOf) return false;
    return core::SameCode(*state->second.namesOf,
                          core::TrimBlanks(Combo(lookup.codeColumn)->Text()));
}

bool InputForm::lookUpsRead() {
    for (const CodeLookup& lookup : design_.lookups) {
        if (namesFollow(lookup)) continue;
        {
            const WaitCursor hourglass;  // a save the user pressed waits the whole busy timeout
            lookUp(lookup, Wait::Whole);
        }
        if (design_.afterLookUp) design_.afterLookUp(*this);
        if (namesFollow(lookup)) continue;
        message(namesUnreadRefusedMessage(namesOfCode(lookup),
                                          lookupStates_[lookup.codeColumn].unreadBecause));
        Combo(lookup.codeColumn)->setFocus();
        return false;
    }
    return true;
}

void InputForm::startLookUps() {
    lookupStates_.clear();
    for (const CodeLookup& lookup : design_.lookups) {
        LookupState& state = lookupStates_[lookup.codeColumn];
        const QString code = core::TrimBlanks(Combo(lookup.codeColumn)->Text());
        QStringList names;
        for (const auto& fill : lookup.fills) names << TextBox(fill.first)->text();
        state.namesOf = code;
        state.stored = std::make_pair(code, names);
    }
}

void InputForm::setNotice(const QString& key, const QString& text) {
    if (text.isEmpty())
        notices_.erase(key);
    else
        notices_[key] = text;
    QStringList texts;
    for (const auto& notice : notices_) texts << notice.second;
    LblInfo->setText(texts.join(QLatin1Char('\n')));
    LblInfo->setToolTip(LblInfo->text());
    LblInfo->setVisible(!texts.isEmpty());
    infoArea_->setVisible(!texts.isEmpty());
    fitNotices();
}

void InputForm::fitNotices() {
    const int areaWidth = infoBase_.width();
    const int needed = !LblInfo->text().isEmpty() ? LblInfo->heightForWidth(areaWidth) : 0;
    int growth = std::max(0, needed - infoBase_.height());
    // No taller than the screen it stands on: past that the notices scroll.
    if (QScreen* shownOn = screen(); shownOn && growth > 0) {
        const int frame = isVisible() ? frameGeometry().height() - height() : 0;
        const int room = shownOn->availableGeometry().height() - frame - baseHeight_;
        growth = std::min(growth, std::max(0, room));
    }
    if (const int delta = growth - infoGrowth_; delta != 0) {
        // Everything below the notices (the buttons) moves with their lower edge.
        const int below = infoBase_.y() + infoBase_.height() + infoGrowth_;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != infoArea_ && child->y() >= below)
                child->move(child->x(), child->y() + delta);
        infoGrowth_ = growth;
        setFixedSize(width(), baseHeight_ + growth);
        // A dialog grown past the foot of the screen is lifted back onto it.
        if (QScreen* shownOn = screen(); shownOn && isVisible() && delta > 0) {
            const QRect room = shownOn->availableGeometry();
            const QRect frame = frameGeometry();
            if (frame.bottom() > room.bottom())
                move(x(), std::max(room.top(), y() - (frame.bottom() - room.bottom())));
        }
    }
    infoArea_->setGeometry(infoBase_.adjusted(0, 0, 0, growth));
    const bool scrolls = needed > infoBase_.height() + growth;
    const int barWidth = infoArea_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, infoArea_);
    const int labelWidth = scrolls ? areaWidth - barWidth : areaWidth;
    LblInfo->resize(labelWidth, std::max(infoBase_.height() + growth,
                                         scrolls ? LblInfo->heightForWidth(labelWidth) : needed));
}

void InputForm::noteHeld(std::set<QString>& held, const QString& column, bool isHeld) {
    if (isHeld) {
        core::OwnReads().FoundHeld();
        held.insert(column);
    } else {
        held.erase(column);
    }
    if (!heldPicks_.empty() || !heldLookups_.empty())
        heldRetry_.Start();
    else
        heldRetry_.Stop();
}

void InputForm::readHeldAgain() {
    const std::set<QString> picks = heldPicks_, lookups = heldLookups_;
    for (const QString& column : picks) IgnoringFailures([&] { Tampilkan(column); });
    for (const QString& column : lookups) IgnoringFailures([&] { LookUp(column); });
}

void InputForm::Form_Activate() {
    if (ListForm* list = List()) list->HideStatus();
}

void InputForm::Keluar() {
    lock_.reset();
    UnloadWindow();
}

bool InputForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) Form_Activate();
    return QWidget::event(event);
}

void InputForm::closeEvent(QCloseEvent* event) {
    event->accept();
    Keluar();
}

void InputForm::hideEvent(QHideEvent* event) {
    // However the dialog goes, the main window is usable again, and active.
    lock_.reset();
    QWidget::hideEvent(event);
    if (QWidget* owner = parentWidget(); owner && owner->isVisible()) owner->activateWindow();
    // The locked main window let its child windows go inactive: the list comes back in front
    // once the main window is active again.
    if (ListForm* list = List())
        QTimer::singleShot(0, list, [list] { list->BringToFront(); });
}

void InputForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), WinColor(0xFFE2C8));
}

}  // namespace forms
