// The real message box a request shows: its title as the window system gets it, its text with
// the blanks the caller gave, its icon and buttons.

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "platform/dialogs/widgets/qt_dialogs.h"
#include "tests/support/fixtures.h"

namespace {

TEST(MessageBox, AnEmptyTitleIsShownAsOneBlankAndEveryOtherTitleAsGiven) {
    struct Case {
        platform::MessageRequest request;
        QString shownTitle;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        const char* picture;
    } cases[] = {
        {{QStringLiteral("        Isikan Username Anda         "), QString(), platform::MessageIcon::None,
          platform::MessageButtons::Ok, std::nullopt},
         QStringLiteral(" "), QMessageBox::NoIcon, QMessageBox::Ok, "empty_title.png"},
        {{QStringLiteral("Lokasi database yang anda pilih tidak bisa diakses, koneksi gagal !         "),
          QStringLiteral("Koneksi Gagal"), platform::MessageIcon::Exclamation, platform::MessageButtons::Ok,
          std::nullopt},
         QStringLiteral("Koneksi Gagal"), QMessageBox::Warning, QMessageBox::Ok, "with_title.png"},
        {{QStringLiteral("Lanjutkan?"), QStringLiteral("  "), platform::MessageIcon::Question,
          platform::MessageButtons::YesNo, std::nullopt},
         QStringLiteral("  "), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         "blank_title.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        auto box = platform::MakeMessageBox(c.request, nullptr);
        box->show();
        ASSERT_TRUE(box->windowHandle());
        EXPECT_EQ(box->windowTitle(), c.shownTitle);
        EXPECT_EQ(box->windowHandle()->title(), c.shownTitle) << "what the window system is given";
        EXPECT_EQ(box->text(), c.request.text) << "the caller's blanks are kept";
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->standardButtons(), c.buttons);

        const QImage shown = box->grab().toImage();
        EXPECT_FALSE(shown.isNull());
        shown.save(QDir(testing_support::TestOutputFolder(QStringLiteral("message_box")))
                       .filePath(QString::fromLatin1(c.picture)));
    }
}

}  // namespace
