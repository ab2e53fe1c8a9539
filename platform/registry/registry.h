#pragma once
// The current user's settings store, the locale look-ups the regional check needs, and the hook
// that opens the regional-settings applet.
//
// Values are text, kept under a key path ("Control Panel\International") and a value name, both
// matched without regard to letter case. The real store is a small JSON file in the user's
// configuration folder; tests put a store on a file of their own, or a store of their own.

#include <QDate>
#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Only the current user's values are kept.
enum class RegistryRoot { CurrentUser };

class RegistryStore {
public:
    virtual ~RegistryStore() = default;
    // The value, or nothing when the key or the value does not exist or cannot be read.
    virtual std::optional<QString> ReadString(const QString& keyPath,
                                              const QString& valueName) const = 0;
    // Creates the key when it is missing and sets the value; false when it could not be stored.
    virtual bool WriteString(const QString& keyPath, const QString& valueName,
                             const QString& value) = 0;
};

// A store kept in one JSON file: { "key path": { "value name": "text", ... }, ... }.
// The file is read once, at the first read or write, as the settings files are: a regular file
// of at most kMaxStoreBytes, opened without waiting, so that a FIFO, a device or a huge file under
// its name counts as unreadable rather than holding the start-up. Later reads answer from what was
// read; a write changes that and saves it whole (atomically), so a failed write leaves the file
// and the values as they were. A file that exists but cannot be read as a store is never
// overwritten: writes to it fail, and so does a write that would make the file too large to be
// read at the next start.
class FileRegistryStore final : public RegistryStore {
public:
    static constexpr qint64 kMaxStoreBytes = 64 * 1024;

    explicit FileRegistryStore(QString filePath);
    QString filePath() const { return filePath_; }
    std::optional<QString> ReadString(const QString& keyPath,
                                      const QString& valueName) const override;
    bool WriteString(const QString& keyPath, const QString& valueName,
                     const QString& value) override;

private:
    // The values as read, or nothing when the file is not a readable store.
    const std::optional<QJsonObject>& values() const;

    QString filePath_;
    mutable bool loaded_ = false;
    mutable std::optional<QJsonObject> values_;
};

// The real store's file: "tarvelo/current-user.json" in the user's configuration folder.
QString DefaultRegistryFile();

RegistryStore& Registry();
// Installs a store; returns the one it replaces. Null puts the real one back.
std::unique_ptr<RegistryStore> SetRegistryStore(std::unique_ptr<RegistryStore> store);

// Where the user's regional settings live in the store.
inline constexpr auto kInternationalKey = "Control Panel\\International";
inline constexpr auto kLocaleValue = "Locale";  // a Windows locale number in hex, "00000409"

// The user's regional locale: the store's "Locale" when it holds one this program knows, else
// the machine's locale; nothing when neither can be read (the C/POSIX locale counts as unread).
std::optional<QLocale> UserLocale();
// The locale a Windows locale number names ("00000409" is en_US); nothing when unknown.
std::optional<QLocale> LocaleFromLcid(const QString& hexNumber);
// One item of the user's regional settings by its Windows item number (0x1001 English language
// name, 0x1002 English country name); the empty text when it cannot be read.
QString LocaleInfo(qint32 item);
// Turns a text such as "01 March 2010" into a date by the user's regional settings, the way the
// old platform's date conversion did: month names in the user's language. With no readable
// locale the names are English.
std::optional<QDate> RegionalDateFromText(const QString& text);

// Puts the C library's number form (LC_NUMERIC) back to "C": a point before a fraction, whatever
// the machine's locale. Qt sets the C library's locale from the environment when the application
// object is made, and the libraries that write files through printf (the workbook writer) would
// then write a decimal comma. Called once, right after the application object is made.
void UseCNumberForm();

// Opening a control-panel applet. On this platform nothing is started unless the store names a
// program for the regional options (key "Software\Tarvelo", value "RegionalSettingsProgram",
// a command line); tests install a hook that records the call.
inline constexpr auto kPlatformKey = "Software\\Tarvelo";
inline constexpr auto kRegionalProgramValue = "RegionalSettingsProgram";
using AppletHook = std::function<void(qint32 applet)>;
void OpenControlPanelApplet(qint32 applet);
// Installs a hook; returns the one it replaces. An empty function puts the default back.
AppletHook SetAppletHook(AppletHook hook);

}  // namespace platform
