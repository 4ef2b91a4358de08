// The hierarchical settings store with a per-user and a machine-wide root,
// kept in one INI file per root. Key paths are groups; values are 32-bit
// integers or texts.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// A value that is missing or of another type than the one asked for. The
// texts of both errors are German and name the value: they can reach the user.
class SettingsReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A value that could not be written to the store's file.
class SettingsWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class SettingsRoot { PerUser, MachineWide };

enum class KeyMode { OpenExisting, CreateIfMissing };

// A handle on the store: a current root (per-user after creation) and at most
// one open key. Destroying it closes the key; written values are on disk as
// soon as the write returns.
class SettingsStore {
  public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Switching the root closes the open key.
    void setRoot(SettingsRoot root);
    SettingsRoot root() const { return root_; }

    // Opens the key with the absolute path `path` ("/Software/..."), closing
    // the one open before. OpenExisting fails when the key holds nothing;
    // CreateIfMissing fails only when the root's file cannot be written.
    bool openKey(const std::string& path, KeyMode mode);
    void closeKey();
    bool hasOpenKey() const;

    // The value access below works on the open key; without one, reads find
    // nothing and writes fail.
    bool valueExists(const std::string& name) const;
    // Throws SettingsReadError when the value is missing or does not parse as
    // a 32-bit integer.
    std::int32_t readInteger(const std::string& name) const;
    // The empty text when the value is missing; throws SettingsReadError when
    // it holds something other than one text (a list, bytes).
    std::string readText(const std::string& name) const;
    // Throws SettingsWriteError when the value does not reach the file.
    void writeInteger(const std::string& name, std::int32_t value);
    // Throws SettingsWriteError when the value does not reach the file.
    void writeText(const std::string& name, const std::string& value);

    // The file that holds a root: RAVELBOX_USER_SETTINGS or
    // RAVELBOX_MACHINE_SETTINGS when set, else the XDG locations.
    static std::string filefor(SettingsRoot root);

  private:
    struct OpenKey;
    SettingsRoot root_ = SettingsRoot::PerUser;
    std::unique_ptr<OpenKey> key_;
};
