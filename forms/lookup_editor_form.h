#pragma once
// The one-column lookup-list editor, built once: the codes of the table "Master" + its caption,
// a box to add a code with "+" or Enter, "-" to delete the selected code after a question. An
// input dialog opens it on the table its lookup button names and owns it.
//
//   class AaSiswaKategori : public forms::LookupEditorWindow<AaSiswaKategori> {};
//
// and the input design says openLookup = [](InputForm& owner, const QString& word) {
//     AaSiswaKategori::Open(owner, word); };

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "forms/list_model.h"
#include "forms/report_list.h"
#include "forms/single_window.h"

namespace controls {
class GlossButton;
}

namespace forms {

class LookupEditorForm : public QWidget {
    Q_OBJECT

public:
    LookupEditorForm();
    ~LookupEditorForm() override;

    void Load() {}
    // Takes the table word as its caption and shows itself owned by `owner`; an open editor
    // switches to the new table and fills its list from it.
    void ShowFor(QWidget& owner, const QString& word);

    QString Table() const;  // "Master" + the caption without blanks around it
    void IsiLV1();
    void Tambah();
    void Hapus();
    void Form_Activate() { IsiLV1(); }

    QLineEdit* TxtKode = nullptr;
    controls::GlossButton* CmdTambah = nullptr;
    controls::GlossButton* CmdHapus = nullptr;
    ReportView* LV1 = nullptr;
    ListModel* Model() const { return model_; }

protected:
    virtual void UnloadWindow() = 0;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ListModel* model_ = nullptr;
    QPointer<QWidget> owner_;
};

template <class Window>
class LookupEditorWindow : public LookupEditorForm, public SingleWindow<Window> {
public:
    static void Open(QWidget& owner, const QString& word) {
        SingleWindow<Window>::Instance()->ShowFor(owner, word);
    }

protected:
    void UnloadWindow() override { SingleWindow<Window>::Unload(); }
};

}  // namespace forms
