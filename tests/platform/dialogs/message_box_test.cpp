// The real message box a request shows: its title as the window system gets it, its text with
// the blanks the caller gave, its icon and buttons.

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "platform/dialogs/widgets/qt_dialogs.h"
#include "tests/support/fixtures.h"

namespace {

// Each case pairs a request with the title expected both on the widget and on its native window:
// an empty title comes back as a single blank, while a title of two blanks is kept as given.
TEST(MessageBox, AnEmptyTitleIsShownAsOneBlankAndEveryOtherTitleAsGiven) {
    struct Case {
        // Request fields in order: text, title, icon, buttons and an optional answer, left as
        // std::nullopt in these cases.
        platform::MessageRequest request;
        QString shownTitle;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        // File name under which the drawn box is saved in the "message_box" output folder; it also
        // labels the case in failure traces.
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
        // The box is shown first so a native window exists and its title can be read as the window
        // system got it.
        ASSERT_TRUE(box->windowHandle());
        EXPECT_EQ(box->windowTitle(), c.shownTitle);
        // Checking both titles catches a title the widget keeps but the native window receives
        // differently, as with the empty one.
        EXPECT_EQ(box->windowHandle()->title(), c.shownTitle) << "what the window system is given";
        EXPECT_EQ(box->text(), c.request.text) << "the caller's blanks are kept";
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->standardButtons(), c.buttons);

        // The rendered box is saved for inspection by eye; a null image would mean nothing was
        // drawn.
        const QImage shown = box->grab().toImage();
        EXPECT_FALSE(shown.isNull());
        shown.save(QDir(testing_support::TestOutputFolder(QStringLiteral("message_box")))
                       .filePath(QString::fromLatin1(c.picture)));
    }
}

// The lookup editor asks "Hapus <code>  ?" of a code as stored: a code holding markup (large red
// letters, a picture from a local file) is shown as typed, not drawn as markup.
TEST(MessageBox, AMessageHoldingMarkupIsShownAsTyped) {
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("gambar.png"));
    QImage green(64, 64, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(picture));
    const QString text = QStringLiteral("Hapus <font size=\"7\" color=\"#ff0000\">X-A</font><img src=\"%1\">  ?")
                             .arg(QUrl::fromLocalFile(picture).toString());
    // A pixel counts as markup if it is strongly red (red above 200, green and blue below 80), as
    // the font tag draws, or strongly green, as the picture is; pure red 255,0,0 meets the first
    // test and pure green 0,255,0 the second.
    const auto drawsMarkup = [](const QImage& shown) {
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                if ((c.red() > 200 && c.green() < 80 && c.blue() < 80) ||
                    (c.green() > 200 && c.red() < 80 && c.blue() < 80))
                    return true;
            }
        return false;
    };
    // The same text read as markup would draw the red letters and the picture.
    QLabel asMarkup(text);
    // This control label proves the text really draws as markup, so the later check on the box
    // cannot pass just because the colours never appear.
    asMarkup.setTextFormat(Qt::RichText);
    asMarkup.adjustSize();
    ASSERT_TRUE(drawsMarkup(asMarkup.grab().toImage()));

    auto box = platform::MakeMessageBox({text, QString(), platform::MessageIcon::Question,
                                         platform::MessageButtons::YesNo, platform::MessageAnswer::Yes},
                                        nullptr);
    box->show();
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // The check looks at the label that actually draws the text, not only the box's own setting,
    // to confirm that plain text reaches what is painted.
    const auto* shownText = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_TRUE(shownText);
    EXPECT_EQ(shownText->text(), text);
    EXPECT_EQ(shownText->textFormat(), Qt::PlainText);
    EXPECT_FALSE(drawsMarkup(box->grab().toImage()));
}

}  // namespace
