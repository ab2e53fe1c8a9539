#pragma once
// OKVRibbon: the ribbon menu across the top of a window. The host fills it (AddTab, AddCat,
// AddButton, then Refresh), gives it a skin (Theme) and learns of clicks through TabClick,
// CatClick and ButtonClick, each with the clicked item's key and caption. Hosts also copy their
// look from it: LoadBackground (a new picture per read) and BackColor.
//
// Every member raises its failures to the caller as RibbonError (a full table, a missing icon, a
// background that cannot be produced); hosts decide whether to ignore them.

#include "controls/color.h"
#include "controls/ribbon_model.h"
#include "controls/ribbon_pieces.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace controls {

class PropertyStore;

class OKVRibbon : public QWidget {
    Q_OBJECT

public:
    explicit OKVRibbon(QWidget* parent = nullptr);

    // Applies the height rule, then lays out the tabs, the selected tab's categories and their
    // buttons. Nothing is laid out before; additions made later appear at the next Refresh.
    void Refresh();

    // Captions of tabs and categories show on one line (each CR LF becomes a blank); a button
    // caption keeps its line breaks. A full table (31 tabs, 31 categories, 91 buttons) raises
    // RibbonError 9 and stores nothing.
    void AddTab(const QString& zID, const QString& zCaption);
    void AddCat(const QString& zID, const QString& zTab, const QString& zCaption, bool zDlgButton);
    // zPicture numbers the image list's pictures from 1. Without an image list, or without that
    // picture, the button is still stored and counted (shown without icon) and RibbonError is
    // raised.
    void AddButton(const QString& zID, const QString& zSubCat, const QString& zCaption,
                   int zPicture, bool zMore = false, const QString& zToolTip = QString());

    // The skin: 0 "BLACK", 1 "BLUE", 2 "SILVER"; other values become 0. Setting it applies the
    // skin's colours and pictures to the bar at once and to the other pieces at the next layout,
    // so a host sets it before Refresh.
    int Theme() const { return theme_; }
    void SetTheme(int New_Theme);

    // Centres each button's icon and caption vertically; takes effect at the next layout.
    bool ButtonCenter() const { return buttonCenter_; }
    void SetButtonCenter(bool New_BC);

    // A new picture on every read: the background picture of the stored skin. Raises RibbonError
    // when the stored skin (possible only from stored properties) names no picture.
    QPixmap LoadBackground() const;

    // Applies the height rule only.
    void Resize();

    // The pictures AddButton takes icons from; used only by later AddButton calls.
    void SetImageList(const QList<QPixmap>& zImageList) { imageList_ = zImageList; }

    // White and the system's button-text colour until a skin is applied, then the skin's.
    Color BackColor() const { return backColor_; }
    Color ForeColor() const { return foreColor_; }

    // The stored properties of the window design ("Theme", "ButtonCenter", "BackColor",
    // "ForeColor"); loading applies no skin and does not range-check "Theme".
    void ReadProperties(const PropertyStore& store);
    void WriteProperties(PropertyStore& store) const;

    // What the layout and the tests read.
    const RibbonModel& Model() const { return model_; }
    const RibbonPieces& Pieces() const { return pieces_; }
    Color TabForeColor() const { return tabForeColor_; }
    Color SelectedTabForeColor() const { return selectedTabForeColor_; }
    // Replaces the font's text measurement (tests make layout figures exact with it).
    void SetTextMeasure(TextMeasure measure) { pieces_.SetTextMeasure(std::move(measure)); }

    // The size the height rule gives, in pixels.
    QSize sizeHint() const override;

signals:
    void TabClick(const QString& ID, const QString& Caption);
    void CatClick(const QString& ID, const QString& Caption);
    void ButtonClick(const QString& ID, const QString& Caption);
    // A stored property ("Theme", "ButtonCenter") changed, so the design holding the ribbon is
    // to be saved.
    void PropertyChanged(const QString& name);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    using Located = RibbonPieces::Located;

    // Hover looks: each shows the look of one element of its level and removes it from all
    // others; -1 removes it from all.
    void ShowTabHover(int i);
    void ShowCatHover(int i);
    void ShowButtonHover(int i);
    void PointerMovedOver(const Located& piece);
    void ClickOn(const Located& piece);
    void SelectTabElement(int i);

    // Layout, in twips.
    void DrawTabs();
    void DrawCategories();
    int DrawCategoryButtons(const QString& categoryKey, int left, int categoryIndex);

    void ApplyTheme(int theme);
    void ApplyHeightRule();

    RibbonModel model_;
    RibbonPieces pieces_;
    int theme_ = 0;
    bool buttonCenter_ = false;
    std::optional<QList<QPixmap>> imageList_;
    Color backColor_;
    Color foreColor_;
    Color tabForeColor_;
    Color selectedTabForeColor_;
    std::optional<Located> pressed_;
};

}  // namespace controls
