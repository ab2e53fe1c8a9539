// Where new workbooks go when nothing stands in for the desktop: the user's XDG documents folder
// when there is one, else the home folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/desktop/desktop.h"

namespace {

class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvironmentValue() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(DocumentsFolder, IsTheXdgDocumentsFolderWhenItExistsElseHome) {
    QTemporaryDir home;
    const QString config = QDir(home.path()).filePath(QStringLiteral(".config"));
    ASSERT_TRUE(QDir().mkpath(config));
    EnvironmentValue homeVar("HOME", QFile::encodeName(home.path()));
    EnvironmentValue configVar("XDG_CONFIG_HOME", QFile::encodeName(config));
    QFile dirs(QDir(config).filePath(QStringLiteral("user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumen\"\n");
    dirs.close();

    // Named but not made: no place to write into.
    EXPECT_EQ(platform::UserDocumentsFolder(), home.path());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Dokumen")));
    EXPECT_EQ(platform::UserDocumentsFolder(), QDir(home.path()).filePath(QStringLiteral("Dokumen")));
}

}  // namespace
