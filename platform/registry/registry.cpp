/*
 * Keeps the current user's text settings in one JSON file behind a replaceable store, and gets the
 * user's locale from them. Registry() hands out a process-wide store made on first use, and
 * SetRegistryStore swaps it. FileRegistryStore reads its file once, through values(), and keeps
 * what it read, a failed read included. A write edits a copy, saves the whole file and only then
 * replaces what was kept. UserLocale reads the stored "Locale" and falls back to the machine's
 * locale; LocaleInfo and RegionalDateFromText rely on it.
 */
#include "platform/registry/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <clocale>

#include "platform/files/whole_file.h"
#include "platform/process/process.h"

namespace platform {
namespace {

namespace files = platform::files;

// Key paths and value names compare without regard to letter case, as the registry's did; the
// spelling of the first write is kept.
QString findName(const QJsonObject& object, const QString& name) {
    // A plain scan that takes the first key, in the object's order, that matches without regard to
    // case. The empty result means "not found", so a key stored as the empty text reads as
    // missing.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.key();
    return {};
}

// The store's content: empty for a missing file, nothing for a file that is not a store (not a
// regular file of at most `maxBytes`, or not a JSON object).
std::optional<QJsonObject> load(const QString& path, qint64 maxBytes) {
    // A missing file is an empty store, so the first write creates it. ReadSmallFile also gives
    // nothing for a missing file, and that would wrongly make the store refuse all writes.
    if (!QFileInfo::exists(path)) return QJsonObject();
    const std::optional<QByteArray> bytes = ReadSmallFile(path, maxBytes);
    if (!bytes) return std::nullopt;
    // A file of only white space also counts as an empty store, not a broken one.
    if (bytes->trimmed().isEmpty()) return QJsonObject();
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    // Valid JSON that is an array or a single value is not a store either.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

std::unique_ptr<RegistryStore>& currentStore() {
    // A function-local static, made at the first call of Registry() or SetRegistryStore, on the
    // default file.
    static std::unique_ptr<RegistryStore> store =
        std::make_unique<FileRegistryStore>(DefaultRegistryFile());
    return store;
}

// The Windows locale numbers a stored "Locale" may hold, with the locale each names.
struct LcidEntry {
    quint32 lcid;
    const char* name;
};
constexpr LcidEntry kLcids[] = {
    {0x0409, "en_US"}, {0x0809, "en_GB"}, {0x0C09, "en_AU"}, {0x1009, "en_CA"},
    {0x1409, "en_NZ"}, {0x3409, "en_PH"}, {0x4809, "en_SG"}, {0x0421, "id_ID"},
    {0x043E, "ms_MY"}, {0x0407, "de_DE"}, {0x040C, "fr_FR"}, {0x0413, "nl_NL"},
    {0x0C0A, "es_ES"}, {0x0410, "it_IT"}, {0x0416, "pt_BR"}, {0x0816, "pt_PT"},
    {0x0411, "ja_JP"}, {0x0412, "ko_KR"}, {0x0804, "zh_CN"}, {0x0404, "zh_TW"},
    {0x041E, "th_TH"}, {0x042A, "vi_VN"}, {0x0401, "ar_SA"}, {0x0419, "ru_RU"},
};

constexpr qint32 kLocaleEnglishLanguage = 0x1001;
constexpr qint32 kLocaleEnglishCountry = 0x1002;
constexpr qint32 kRegionalApplet = 16;

// Only applet 16 does anything. The stored command is split with shell-like quoting, so '"/opt/a
// b/run" -x' starts "/opt/a b/run" with the argument "-x". A missing or blank value starts
// nothing.
void defaultAppletHook(qint32 applet) {
    if (applet != kRegionalApplet) return;
    const QString command =
        Registry().ReadString(QString::fromLatin1(kPlatformKey),
                              QString::fromLatin1(kRegionalProgramValue))
            .value_or(QString())
            .trimmed();
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty()) return;
    const QString program = parts.takeFirst();
    Process().StartDetached(program, parts);
}

AppletHook& currentHook() {
    static AppletHook hook;
    return hook;
}

}  // namespace

FileRegistryStore::FileRegistryStore(QString filePath) : filePath_(std::move(filePath)) {}

const std::optional<QJsonObject>& FileRegistryStore::values() const {
    // loaded_ is set even when the load fails, so an unreadable file is read only once, and every
    // later call answers from that result.
    if (!loaded_) {
        values_ = load(filePath_, kMaxStoreBytes);
        loaded_ = true;
    }
    return values_;
}

std::optional<QString> FileRegistryStore::ReadString(const QString& keyPath,
                                                     const QString& valueName) const {
    const std::optional<QJsonObject>& root = values();
    if (!root) return std::nullopt;
    const QString key = findName(*root, keyPath);
    if (key.isEmpty()) return std::nullopt;
    // A key whose entry is not an object reads as an empty object, so none of its values are
    // found.
    const QJsonObject values = root->value(key).toObject();
    const QString name = findName(values, valueName);
    // A value that is a number, a boolean or an object reads as missing.
    if (name.isEmpty() || !values.value(name).isString()) return std::nullopt;
    return values.value(name).toString();
}

bool FileRegistryStore::WriteString(const QString& keyPath, const QString& valueName,
                                    const QString& value) {
    // A store that could not be read refuses every write, so a file it could not parse is never
    // overwritten.
    if (keyPath.isEmpty() || !values()) return false;
    QJsonObject root = *values();
    QString key = findName(root, keyPath);
    // An existing key keeps the spelling it was first written with: writing "control
    // panel\international" updates "Control Panel\International".
    if (key.isEmpty()) key = keyPath;
    QJsonObject entries = root.value(key).toObject();
    QString name = findName(entries, valueName);
    if (name.isEmpty()) name = valueName;
    entries.insert(name, value);
    root.insert(key, entries);

    const QByteArray content = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // The limit is the same one load() applies, so whatever is saved can be read at the next
    // start.
    if (content.size() > kMaxStoreBytes) return false;
    const QFileInfo info(filePath_);
    if (!QDir().mkpath(info.absolutePath())) return false;
    // Whole or not at all: a failed write leaves the file and the values as they were.
    if (files::WriteWholeFile(filePath_, content, files::Existing::Replaced) != 0) return false;
    // The kept values change only after the file was written.
    values_ = std::move(root);
    return true;
}

QString DefaultRegistryFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(QStringLiteral("tarvelo/current-user.json"));
}

RegistryStore& Registry() { return *currentStore(); }

std::unique_ptr<RegistryStore> SetRegistryStore(std::unique_ptr<RegistryStore> store) {
    // A fresh store on the default file, which reads the file again at its first use.
    if (!store) store = std::make_unique<FileRegistryStore>(DefaultRegistryFile());
    return std::exchange(currentStore(), std::move(store));
}

std::optional<QLocale> LocaleFromLcid(const QString& hexNumber) {
    bool ok = false;
    // Read as base 16 after trimming: " 0809 " gives 0x809, which is en_GB. Empty text, text that
    // is not hex, or a number too big for 32 bits fails here.
    const quint32 lcid = hexNumber.trimmed().toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    for (const LcidEntry& entry : kLcids)
        if (entry.lcid == lcid) return QLocale(QString::fromLatin1(entry.name));
    return std::nullopt;
}

std::optional<QLocale> UserLocale() {
    std::optional<QString> stored = Registry().ReadString(QString::fromLatin1(kInternationalKey),
                                                          QString::fromLatin1(kLocaleValue));
    if (stored) {
        // A stored number that is unknown or cannot be read falls through to the machine's locale
        // rather than giving nothing.
        if (std::optional<QLocale> locale = LocaleFromLcid(*stored)) return locale;
    }
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C || system.territory() == QLocale::AnyTerritory)
        return std::nullopt;
    return system;
}

QString LocaleInfo(qint32 item) {
    std::optional<QLocale> locale = UserLocale();
    if (!locale) return {};
    switch (item) {
        case kLocaleEnglishLanguage: return QLocale::languageToString(locale->language());
        case kLocaleEnglishCountry: return QLocale::territoryToString(locale->territory());
        default: return {};
    }
}

std::optional<QDate> RegionalDateFromText(const QString& text) {
    // With no locale, the C locale is used, whose month names are English.
    const QLocale locale = UserLocale().value_or(QLocale::c());
    const QString trimmed = text.simplified();
    // The full month name is tried before the short one. simplified() has already made each run of
    // spaces into one space.
    for (const char* format : {"d MMMM yyyy", "d MMM yyyy"}) {
        const QDate date = locale.toDate(trimmed, QString::fromLatin1(format));
        if (date.isValid()) return date;
    }
    return std::nullopt;
}

void OpenControlPanelApplet(qint32 applet) {
    // An installed hook replaces the default entirely; an empty one lets the default run.
    if (currentHook())
        currentHook()(applet);
    else
        defaultAppletHook(applet);
}

AppletHook SetAppletHook(AppletHook hook) { return std::exchange(currentHook(), std::move(hook)); }

void UseCNumberForm() {
    // This is process-wide and holds for every thread.
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace platform
