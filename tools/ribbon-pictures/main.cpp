// ribbon-pictures FOLDER: writes every picture of every ribbon skin as FOLDER/<SKIN>/<number>.png,
// so that the pictures can be looked at without running the program.

#include "controls/theme_pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "platform/process/process.h"
#include "platform/registry/registry.h"

int main(int argc, char** argv) {
    platform::PrepareProcess();  // first, before the application object starts any thread
    QCoreApplication app(argc, argv);
    platform::UseCNumberForm();  // after the application object, which set the locale
    QTextStream err(stderr);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        err << "usage: ribbon-pictures FOLDER\n";
        return 2;
    }
    int written = 0;
    for (int theme = 0; theme < controls::kSkinCount; ++theme) {
        const QString folder = QDir(arguments[1]).filePath(controls::SkinOf(theme)->name);
        if (!QDir().mkpath(folder)) {
            err << "cannot create " << folder << "\n";
            return 1;
        }
        for (int number = controls::kFirstThemePicture; number <= controls::kLastThemePicture;
             ++number) {
            const QString file = QDir(folder).filePath(QString::number(number) + ".png");
            if (!controls::ThemePicture(theme, number).save(file)) {
                err << "cannot write " << file << "\n";
                return 1;
            }
            ++written;
        }
    }
    QTextStream(stdout) << written << " pictures written to " << arguments[1] << "\n";
    return 0;
}
