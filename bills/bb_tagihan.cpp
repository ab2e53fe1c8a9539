#include "bills/bb_tagihan.h"

#include "bills/bb_tagihan_import.h"
#include "bills/bb_tagihan_input.h"
#include "controls/gloss_button.h"
#include "core/bill_generation.h"
#include "core/connection.h"
#include "core/connection_apart.h"
#include "core/read_outcome.h"
#include "core/write_failure.h"
#include "core/globals.h"
#include "forms/busy.h"
#include "forms/design.h"
#include "forms/design_buttons.h"
#include "forms/ignore_failures.h"
#include "forms/run_apart.h"
#include "platform/dialogs/dialogs.h"

namespace bills {
namespace {

const QString kRefreshName = QStringLiteral("CmdTautkanTagihan");

// The sixteen columns of a bill in the order the list shows them and the export writes them:
// the import's, so that an export reads back as it was written.
QStringList billFields() {
    QStringList names;
    for (const core::ImportField& field : BillImportDesign().table.fields) names << field.name;
    return names;
}

void addRefreshButton(forms::ListForm& list) {
    auto* button = forms::MakeDesignButton(
        &list, QStringLiteral("Refresh"), forms::PxRect(1920, 240, 1095, 340),
        {forms::DesignFont(QStringLiteral("Arial"), 8.25), 0x800000, 7});
    button->setObjectName(kRefreshName);
    button->SetIconHighLiteColor(controls::Color(0xC00000));
    button->SetCaptionHighLiteColor(controls::Color(0xFFFFFF));
    button->show();
    QObject::connect(button, &controls::GlossButton::Click, &list,
                     [&list] { forms::IgnoringFailures([&] { TautkanTagihan(list); }); });
    // Six filters reach further right than the design's status line stands.
    list.TxtInformasi->move(forms::Px(13920), forms::Px(360));
    // Sixteen columns: the bill list is set a point smaller than the other lists.
    list.LV1->setFont(forms::DesignFont(QStringLiteral("Arial"), 9));
}

}  // namespace

forms::ListDesign BillListDesign() {
    using core::CellDisplay;
    forms::ListDesign d;
    d.titleWord = QStringLiteral("Tagihan");
    d.rightsPrefix = QStringLiteral("Tagihan");

    core::ListEntity& e = d.entity;
    e.table = QStringLiteral("TrsTagihan");
    e.keyColumn = QStringLiteral("Kode");
    e.listedWhenFilled = QStringLiteral("Kode");  // a bill without a name is listed
    e.orderBy = QStringLiteral("Kode");
    for (const QString& field : billFields()) e.columns.push_back({field, 1200, {field}});
    e.columns[0].widthTwips = 1500;
    e.columns[0].display = CellDisplay::Trimmed;
    e.columns[1].widthTwips = 4000;
    e.columns[5].display = CellDisplay::ProperCase;
    for (int i : {13, 14, 15}) e.columns[size_t(i)].display = CellDisplay::UsDate;
    // Every value has a title of its own: the school year and the date raised before the due
    // and paid dates.
    e.columns[14].title = QStringLiteral("Tgl JT");
    e.columns[15].title = QStringLiteral("Tgl Lunas");

    e.filters = {
        {QStringLiteral("TxtKelas"), QStringLiteral("Kelas"), 3360, QStringLiteral("Kelas")},
        {QStringLiteral("TxtAkunKode"), QStringLiteral("Akun"), 5040, QStringLiteral("AkunKode")},
        {QStringLiteral("TxtKategori"), QStringLiteral("Kategori"), 6720, QStringLiteral("Kategori")},
        {QStringLiteral("TxtSiswaKode"), QStringLiteral("Siswa"), 8520, QStringLiteral("SiswaKode")},
        {QStringLiteral("TxtStatus"), QStringLiteral("Status"), 10200, QStringLiteral("Status")},
        {QStringLiteral("TxtTA"), QStringLiteral("Tahun Ajaran"), 11880, QStringLiteral("TA")},
    };
    e.searchColumns = {QStringLiteral("Kode"), QStringLiteral("Nama"), QStringLiteral("Kategori")};
    e.exportedWhenFilled = QStringLiteral("Kode");
    e.exportFilters = true;

    d.deleteListing = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    d.inputDialog = [] { return BbTagihanInput::Instance(); };
    for (const QString& field : billFields()) d.exportColumns.push_back({field, field});
    d.importShown = true;
    d.openImport = [] { BbTagihanImport::SetFocus(); };
    d.addControls = addRefreshButton;
    return d;
}

void TautkanTagihan(forms::ListForm& list) {
    core::BillGenerationResult result;
    {
        forms::WaitCursor wait;
        // The list may have stood open since before the database file was put back by hand:
        // the bills are raised from and into the file now at the path, never the one put aside.
        forms::IgnoringFailures([] { core::OpenConnectionUnlessOpen(); });
        forms::StepProgress progress(QStringLiteral("Tagihan sedang dibuat..."),
                                     QStringLiteral("Tagihan"), &list);
        const core::ApartOpening opening(core::Conn);
        if (!opening.Possible()) {
            // No file to open a second time: the run's own failure says why.
            core::BillGeneration generation(core::Conn);
            generation.SetProgress([&progress](qint64 done, qint64 total) { progress.Set(done, total); });
            result = generation.TautkanTagihan();
        } else {
            // Apart from the window, which stays painted meanwhile, on a connection of the run's
            // own to the same file that waits for a file another program holds as Conn does. The
            // run holds the file throughout: the window's own reads meanwhile do not wait for it.
            const core::OwnReadMoment::WritingApart writing;
            QString notStarted;
            const bool started = forms::RunApart([&](QObject& relay) {
                db::Connection own;
                if (!opening.Open(own)) {
                    result.completed = false;
                    result.error = own.LastError();
                    result.errorCode = own.ErrorCode();
                    return;
                }
                core::BillGeneration generation(own);
                generation.SetProgress([&relay, &progress](qint64 done, qint64 total) {
                    QMetaObject::invokeMethod(
                        &relay, [&progress, done, total] { progress.Set(done, total); },
                        Qt::QueuedConnection);
                });
                result = generation.TautkanTagihan();
            }, &notStarted);
            if (!started) {
                // Nothing ran: no bill was raised, and the user is told why.
                result.completed = false;
                result.error = core::CauseWithOwnWords(QString::fromUtf8(forms::kCannotStartWorkWords), notStarted);
            }
        }
    }
    if (result.HasProblems())
        platform::ShowMessage(core::BillGenerationMessage(result), QStringLiteral("Tagihan"),
                              platform::MessageIcon::Exclamation);
    // Every bill again, read apart too: the rows shown stay until the new ones come.
    list.IsiLV1();
}

controls::GlossButton* BbTagihan::CmdTautkanTagihan() const {
    return findChild<controls::GlossButton*>(kRefreshName);
}

}  // namespace bills
