// The directions in which the folders may include each other: platform <- core <- controls <-
// forms <- shell and the task folders. A breach is named by its file and line, so that it can be
// mended where it stands.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// These folders stand side by side at height 4, and the rules below keep them apart from each
// other and from shell/.
const QStringList kTaskFolders = {"students", "accounts", "bills", "payments"};

// How far up each folder of ours stands; a folder includes only from its own height or below.
// The tools, tests and benchmarks stand beside the program and are not checked.
int heightOf(const QString& folder) {
    // resources/ shares height 2 with controls/, and app/ stands alone at the top.
    static const QHash<QString, int> heights = {
        {"platform", 0}, {"core", 1},    {"controls", 2}, {"resources", 2}, {"forms", 3},
        {"shell", 4},    {"students", 4}, {"accounts", 4}, {"bills", 4},     {"payments", 4},
        {"app", 5},
    };
    // An unknown folder gets -1: Check skips its files, and ruleForOurs lets any include into it
    // pass.
    return heights.value(folder, -1);
}

// Qt's window modules, which core/ (Qt Core only) never includes.
const QStringList kWindowModules = {"QtGui", "QtWidgets", "QtPrintSupport"};

// One broken rule: the file, the 1-based line of the include (0 when the file cannot be read), and
// the reason.
struct Breach {
    QString file;  // relative to the source folder
    int line;
    QString text;
};

// Walks a source tree and checks every include line, using the folder rules for quoted includes
// and the window-module rules for angle-bracket ones.
class IncludeRules {
public:
    IncludeRules(const QString& sourceDir, const QString& qtHeaders)
        : source_(sourceDir), qtHeaders_(qtHeaders) {}

    std::vector<Breach> Check() const {
        std::vector<Breach> breaches;
        // Visits every .h and .cpp file in all subfolders.
        QDirIterator files(source_.path(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString relative = source_.relativeFilePath(files.next());
            const QString folder = relative.section(QLatin1Char('/'), 0, 0);
            // Files in unknown folders are skipped, and so are files lying directly in the source
            // folder, which have no slash in their path.
            if (heightOf(folder) < 0 || !relative.contains(QLatin1Char('/'))) continue;
            checkFile(relative, folder, breaches);
        }
        // QDirIterator gives no fixed order, so the breaches are sorted by file and then by line
        // to keep the report stable.
        std::sort(breaches.begin(), breaches.end(), [](const Breach& a, const Breach& b) {
            return std::tie(a.file, a.line) < std::tie(b.file, b.line);
        });
        return breaches;
    }

private:
    void checkFile(const QString& relative, const QString& folder, std::vector<Breach>& out) const {
        // Group 1 is the opening quote or bracket and group 2 the path; spaces are allowed before
        // and after the '#', but a line that starts with // does not match.
        static const QRegularExpression include(
            QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
        QFile file(source_.filePath(relative));
        if (!file.open(QIODevice::ReadOnly)) {
            out.push_back({relative, 0, QStringLiteral("cannot be read")});
            return;
        }
        int line = 0;
        while (!file.atEnd()) {
            // The counter moves on for every line read, matching or not, so it stays the line
            // number in the file.
            ++line;
            const QRegularExpressionMatch match = include.match(QString::fromUtf8(file.readLine()));
            if (!match.hasMatch()) continue;
            const QString target = match.captured(2);
            const QString why = match.captured(1) == QLatin1String("\"")
                                    ? ruleForOurs(folder, target)
                                    : ruleForSystem(folder, target);
            if (!why.isEmpty())
                out.push_back({relative, line, folder + QStringLiteral("/ includes ") + target +
                                                   QStringLiteral(": ") + why});
        }
    }

    static QString ruleForOurs(const QString& folder, const QString& target) {
        const QString to = target.section(QLatin1Char('/'), 0, 0);
        // Includes without a folder, into unknown folders, or within the same folder are always
        // allowed, e.g. bills/ including bills/bb_tagihan_input.h.
        if (!target.contains(QLatin1Char('/')) || heightOf(to) < 0 || to == folder) return {};
        // The specific rules come before the height rule so that they give the reason; forms/ (3)
        // including shell/ (4) would otherwise be reported only as an include from above.
        if (to == QLatin1String("shell") && (folder == QLatin1String("forms") || kTaskFolders.contains(folder)))
            return QStringLiteral("forms/ and the task folders never include shell/");
        if (kTaskFolders.contains(to) && kTaskFolders.contains(folder))
            return QStringLiteral("no task folder includes another");
        if (kTaskFolders.contains(to) && folder == QLatin1String("shell"))
            return QStringLiteral("shell/ names no task folder; main.cpp wires them in");
        // Core/ (1) including controls/ (2) breaks this rule.
        if (heightOf(to) > heightOf(folder))
            return QStringLiteral("a folder includes only from the folders below it");
        // Equal heights in different folders, such as controls/ including resources/, are refused.
        if (heightOf(to) == heightOf(folder) && folder != QLatin1String("app"))
            return QStringLiteral("folders side by side do not include each other");
        return {};
    }

    QString ruleForSystem(const QString& folder, const QString& target) const {
        // Only core/ is held to the window-module rule, so platform/ may include <QWidget>.
        if (folder != QLatin1String("core")) return {};
        const QString module = target.section(QLatin1Char('/'), 0, 0);
        for (const QString& windows : kWindowModules) {
            // A path with a slash such as QtWidgets/QLabel is judged by its first part; a bare
            // name such as QColor is looked up under each window module's header folder, where
            // QtGui/QColor exists, while QString is found under none of them.
            const bool named = target.contains(QLatin1Char('/')) ? module == windows : false;
            if (named || QFileInfo::exists(QDir(qtHeaders_).filePath(windows + QLatin1Char('/') + target)))
                return QStringLiteral("core/ has no windows and uses Qt Core only (") + windows +
                       QLatin1Char(')');
        }
        return {};
    }

    QDir source_;
    QString qtHeaders_;
};

std::string Describe(const std::vector<Breach>& breaches) {
    std::string text;
    for (const Breach& breach : breaches)
        text += (breach.file + QLatin1Char(':') + QString::number(breach.line) +
                 QStringLiteral(": ") + breach.text + QLatin1Char('\n'))
                    .toStdString();
    return text;
}

TEST(IncludeRules, TheSourcesKeepEveryDirection) {
    // Without the Qt headers, bare names like <QWidget> would be found in no module and core/
    // would pass unchecked.
    ASSERT_TRUE(QDir(QStringLiteral(TARVELO_QT_HEADERS)).exists(QStringLiteral("QtWidgets")))
        << "Qt's headers were not found at '" TARVELO_QT_HEADERS "'";
    // Checks that the source folder is the right one, so that an empty walk cannot pass for a
    // clean tree.
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(TARVELO_SOURCE_DIR "/core/globals.h")));
    const auto breaches = IncludeRules(QStringLiteral(TARVELO_SOURCE_DIR),
                                       QStringLiteral(TARVELO_QT_HEADERS)).Check();
    EXPECT_TRUE(breaches.empty()) << Describe(breaches);
}

// Each case is one file in a tree of its own, with the include on its third line.
TEST(IncludeRules, EachBreachIsFoundAndNamedByFileAndLine) {
    struct Case {
        const char* file;
        const char* include;
        bool breach;
    } cases[] = {
        {"forms/list_form.h", "#include \"shell/frm_utama.h\"", true},
        {"forms/list_form.cpp", "  #  include \"shell/frm_muka.h\"", true},
        {"forms/list_form.cpp", "// #include \"shell/frm_muka.h\"", false},
        {"forms/list_form.cpp", "#include \"students/aa_siswa.h\"", true},
        {"forms/list_form.cpp", "#include \"controls/gloss_button.h\"", false},
        {"students/aa_siswa.cpp", "#include \"accounts/aa_akun.h\"", true},
        {"payments/cc_pembayaran.cpp", "#include \"shell/frm_utama.h\"", true},
        {"bills/bb_tagihan.cpp", "#include \"forms/list_form.h\"", false},
        {"bills/bb_tagihan.cpp", "#include \"bills/bb_tagihan_input.h\"", false},
        {"shell/frm_utama.cpp", "#include \"students/aa_siswa.h\"", true},
        {"app/main.cpp", "#include \"students/aa_siswa.h\"", false},
        {"core/records.cpp", "#include <QWidget>", true},
        {"core/records.cpp", "#include <QtWidgets/QLabel>", true},
        {"core/records.cpp", "#include <QColor>", true},
        {"core/records.cpp", "#include <QString>", false},
        {"core/records.cpp", "#include \"controls/color.h\"", true},
        {"core/records.cpp", "#include \"resources/pictures.h\"", true},
        {"core/records.cpp", "#include \"platform/db/connection.h\"", false},
        {"controls/ribbon.cpp", "#include \"resources/pictures.h\"", true},
        {"platform/db/connection.cpp", "#include \"core/globals.h\"", true},
        {"platform/dialogs/widgets/qt_dialogs.cpp", "#include \"platform/dialogs/dialogs.h\"", false},
        {"platform/hooks/hooks.cpp", "#include <QWidget>", false},
        {"tools/newdb/main.cpp", "#include \"shell/frm_utama.h\"", false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh tree, so only its own file's breaches are counted.
        QTemporaryDir tree;
        ASSERT_TRUE(tree.isValid());
        const QString path = tree.filePath(QString::fromLatin1(c.file));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("// a file\n#include <vector>\n") + c.include + "\n");
        file.close();

        const auto breaches = IncludeRules(tree.path(), QStringLiteral(TARVELO_QT_HEADERS)).Check();
        // Each case expects exactly one breach or none at all.
        ASSERT_EQ(breaches.size(), c.breach ? 1u : 0u) << c.file << ": " << c.include << "\n"
                                                       << Describe(breaches);
        if (c.breach) {
            EXPECT_EQ(breaches[0].file, QString::fromLatin1(c.file));
            EXPECT_EQ(breaches[0].line, 3);
        }
    }
}

}  // namespace
