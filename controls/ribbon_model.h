#pragma once
// The ribbon's three tables (tabs, categories, buttons) and the rules for adding to them. Entries
// are never removed; an entry's index is the order in which it was added.

#include <QPixmap>
#include <QString>

#include <array>
#include <stdexcept>

namespace controls {

// A failure the ribbon raises to its host: the error number the host may test for (9: a table is
// full), where it arose, and the message.
class RibbonError : public std::runtime_error {
public:
    RibbonError(int number, const QString& source, const QString& description);
    int Number() const { return number_; }
    const QString& Source() const { return source_; }
    const QString& Description() const { return description_; }

private:
    int number_;
    QString source_;
    QString description_;
};

// Error numbers the ribbon raises.
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kInvalidPicture = 481;

struct RibbonTab {
    QString TabID;
    QString TabCaption;
};

struct RibbonCategory {
    QString CatID;
    QString CatTab;
    QString CatCaption;
    bool CatDlgButton = false;
};

struct RibbonButton {
    QString ButID;
    QString ButSubCat;
    QString ButCaption;  // line breaks kept: a button caption may have several lines
    QPixmap ButPicture;  // null when the image list had no picture for it
    QString ButToolTip;
    bool ButMore = false;
};

// Tab and category captions show on one line: every CR LF pair becomes one blank.
QString OneLineCaption(const QString& caption);

class RibbonModel {
public:
    static constexpr int kMaxTabs = 31;
    static constexpr int kMaxCategories = 31;
    static constexpr int kMaxButtons = 91;

    // Each add fails with kSubscriptOutOfRange when its table is full; nothing is then stored.
    void AddTab(const QString& id, const QString& caption);
    void AddCat(const QString& id, const QString& tab, const QString& caption, bool dlgButton);
    // Stores and counts the button; returns its index. The icon and the more flag are set by the
    // caller afterwards (the icon look-up may fail after the button is stored).
    int AddButton(const QString& id, const QString& subCat, const QString& caption,
                  const QString& toolTip);
    RibbonButton& Button(int index) { return buttons_.at(index); }

    int TabCount() const { return tabCount_; }
    int CatCount() const { return catCount_; }
    int ButtonCount() const { return buttonCount_; }
    const RibbonTab& Tab(int index) const { return tabs_.at(index); }
    const RibbonCategory& Category(int index) const { return categories_.at(index); }
    const RibbonButton& Button(int index) const { return buttons_.at(index); }

    const QString& SelectedTab() const { return selectedTab_; }
    void SelectTab(const QString& key) { selectedTab_ = key; }

private:
    std::array<RibbonTab, kMaxTabs> tabs_;
    std::array<RibbonCategory, kMaxCategories> categories_;
    std::array<RibbonButton, kMaxButtons> buttons_;
    int tabCount_ = 0;
    int catCount_ = 0;
    int buttonCount_ = 0;
    QString selectedTab_;
};

}  // namespace controls
