// The settings store on QSettings INI files: see settingsstore.h.
#include "support/settingsstore.h"

#include <QDir>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <cstdlib>
#include <limits>

namespace {

const char* const kFolderName = "Quillmere Software";
const char* const kFileName = "registry.ini";

std::string environmentvalue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The per-user configuration folder; XDG asks to ignore a relative setting.
std::string userconfigdir() {
    std::string configured = environmentvalue("XDG_CONFIG_HOME");
    if (!configured.empty() && configured.front() == '/')
        return configured;
    return QDir::homePath().toStdString() + "/.config";
}

// "/Software/A/B/" becomes the group "Software/A/B".
QString grouppath(const std::string& keypath) {
    QString group = QString::fromStdString(keypath);
    while (group.startsWith('/'))
        group.remove(0, 1);
    while (group.endsWith('/'))
        group.chop(1);
    return group;
}

bool fitsint32(qlonglong value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

std::string missingtext(const std::string& name) {
    return "Wert \"" + name + "\" nicht gefunden";
}

std::string wrongtypetext(const std::string& name) {
    return "Wert \"" + name + "\" hat einen anderen Typ";
}

}  // namespace

// One open key: the root's file, entered at the key's group.
struct SettingsStore::OpenKey {
    QSettings file;
    OpenKey(const QString& path, const QString& group) : file(path, QSettings::IniFormat) {
        file.beginGroup(group);
    }
};

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

void SettingsStore::setRoot(SettingsRoot root) {
    closeKey();
    root_ = root;
}

bool SettingsStore::openKey(const std::string& path, KeyMode mode) {
    closeKey();
    auto key = std::make_unique<OpenKey>(QString::fromStdString(filefor(root_)), grouppath(path));
    if (key->file.status() != QSettings::NoError)
        return false;
    // An INI file keeps no empty groups, so a key exists when it holds values.
    bool exists = !key->file.allKeys().isEmpty();
    if (!exists && (mode == KeyMode::OpenExisting || !key->file.isWritable()))
        return false;
    key_ = std::move(key);
    return true;
}

void SettingsStore::closeKey() {
    key_.reset();
}

bool SettingsStore::hasOpenKey() const {
    return key_ != nullptr;
}

bool SettingsStore::valueExists(const std::string& name) const {
    return key_ && key_->file.contains(QString::fromStdString(name));
}

std::int32_t SettingsStore::readInteger(const std::string& name) const {
    if (!valueExists(name))
        throw SettingsReadError(missingtext(name));
    QVariant value = key_->file.value(QString::fromStdString(name));
    // Values read from the file are texts; values written through this very
    // handle may still be held as numbers.
    bool parsed = false;
    qlonglong number = 0;
    if (value.typeId() == QMetaType::QString) {
        number = value.toString().trimmed().toLongLong(&parsed, 10);
    } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        number = value.toLongLong(&parsed);
    }
    if (!parsed || !fitsint32(number))
        throw SettingsReadError(wrongtypetext(name));
    return static_cast<std::int32_t>(number);
}

std::string SettingsStore::readText(const std::string& name) const {
    if (!valueExists(name))
        return std::string();
    QVariant value = key_->file.value(QString::fromStdString(name));
    // An unquoted comma makes the INI reader return a list; that is not one
    // text any more, so it counts as another type.
    if (value.typeId() != QMetaType::QString)
        throw SettingsReadError(wrongtypetext(name));
    return value.toString().toStdString();
}

void SettingsStore::writeInteger(const std::string& name, std::int32_t value) {
    if (!key_)
        throw SettingsWriteError("Kein Schlüssel offen für Wert \"" + name + "\"");
    key_->file.setValue(QString::fromStdString(name), static_cast<int>(value));
    key_->file.sync();
    if (key_->file.status() != QSettings::NoError) {
        throw SettingsWriteError("Wert \"" + name + "\" konnte nicht geschrieben werden");
    }
}

void SettingsStore::writeText(const std::string& name, const std::string& value) {
    if (!key_)
        throw SettingsWriteError("Kein Schlüssel offen für Wert \"" + name + "\"");
    key_->file.setValue(QString::fromStdString(name), QString::fromStdString(value));
    key_->file.sync();
    if (key_->file.status() != QSettings::NoError) {
        throw SettingsWriteError("Wert \"" + name + "\" konnte nicht geschrieben werden");
    }
}

std::string SettingsStore::filefor(SettingsRoot root) {
    if (root == SettingsRoot::PerUser) {
        std::string moved = environmentvalue("RAVELBOX_USER_SETTINGS");
        if (!moved.empty())
            return moved;
        return userconfigdir() + "/" + kFolderName + "/" + kFileName;
    }
    std::string moved = environmentvalue("RAVELBOX_MACHINE_SETTINGS");
    if (!moved.empty())
        return moved;
    return std::string("/etc/xdg/") + kFolderName + "/" + kFileName;
}
