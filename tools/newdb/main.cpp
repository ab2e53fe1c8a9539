// tarvelo-newdb PATH [--user NAME --password PASS] [--demo]
// Prepares a new database file for the program. It never overwrites an existing file.

#include <QCoreApplication>
#include <QTextStream>

#include "platform/process/process.h"
#include "platform/registry/registry.h"
#include "tools/newdb/prepare_database.h"

int main(int argc, char** argv) {
    platform::PrepareProcess();  // first, before the application object starts any thread
    QCoreApplication app(argc, argv);
    platform::UseCNumberForm();  // after the application object, which set the locale
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    auto usage = [&] {
        err << "usage: tarvelo-newdb PATH [--user NAME --password PASS] [--demo]\n";
        return 2;
    };

    QString path;
    newdb::Options options;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--demo")) {
            options.demo = true;
        } else if (arg == QLatin1String("--user") && i + 1 < args.size()) {
            options.user = args[++i];
        } else if (arg == QLatin1String("--password") && i + 1 < args.size()) {
            options.password = args[++i];
        } else if (arg.startsWith(QLatin1String("--")) || !path.isEmpty()) {
            return usage();
        } else {
            path = arg;
        }
    }
    if (path.isEmpty() || options.user.trimmed().isEmpty()) return usage();

    QString error;
    if (!newdb::PrepareDatabase(path, options, &error)) {
        err << "tarvelo-newdb: " << error << "\n";
        return 1;
    }
    out << "Database prepared: " << path << "\n"
        << "User: " << options.user << "  Password: " << options.password << "\n";
    return 0;
}
