// Where a document goes when the machine has no printer: the user's documents folder, else home.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/desktop/desktop.h"
#include "platform/printing/printing.h"

namespace {

// HOME and XDG_CONFIG_HOME in a temporary folder for the life of the object.
class TemporaryHome {
public:
    // Saves the old HOME and XDG_CONFIG_HOME before pointing both into the temporary folder, so
    // the destructor can put them back.
    TemporaryHome()
        : home_(qEnvironmentVariable("HOME")), config_(qEnvironmentVariable("XDG_CONFIG_HOME")) {
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral(".config")).toUtf8());
    }
    // An empty saved XDG_CONFIG_HOME is treated as unset and removed. HOME is always set back to
    // what was read, even when that was empty.
    ~TemporaryHome() {
        qputenv("HOME", home_.toUtf8());
        if (config_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config_.toUtf8());
    }
    // With no name, gives the temporary folder itself, which is HOME while the object lives.
    QString path(const QString& name = {}) const {
        return name.isEmpty() ? dir_.path() : dir_.filePath(name);
    }

private:
    QTemporaryDir dir_;
    QString home_, config_;
};

}  // namespace

// Three steps, each of which must win over the one before: with nothing there, HOME itself is
// used; a Documents folder is used once it exists; and a user-dirs file naming another folder is
// used over Documents.
TEST(DocumentsFolder, TheXdgDocumentsFolderWhenItExistsElseHome) {
    TemporaryHome home;
    EXPECT_EQ(platform::UserDocumentsFolder(), home.path()) << "no documents folder yet";

    QDir().mkpath(home.path(QStringLiteral("Documents")));
    EXPECT_EQ(platform::UserDocumentsFolder(), home.path(QStringLiteral("Documents")));

    QDir().mkpath(home.path(QStringLiteral(".config")));
    QDir().mkpath(home.path(QStringLiteral("Dokumen")));
    QFile dirs(home.path(QStringLiteral(".config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // $HOME here is part of the file's text. The expected answer shows it is taken to mean the
    // temporary home.
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumen\"\n");
    dirs.close();
    EXPECT_EQ(platform::UserDocumentsFolder(), home.path(QStringLiteral("Dokumen")));
}
