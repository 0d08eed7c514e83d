// The stored-settings store: string and integer values by key, kept in one SQLite
// database (prefs.sqlite3) in the data folder. Every write is its own transaction,
// so a crash at any moment leaves either the old value or the new one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace ink {

class Log;

class Settings {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    explicit Settings(Log& log);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Opens (or makes) dataDir/prefs.sqlite3, creating the folder if needed. A file
    // that cannot be opened or is corrupt is moved aside under a timestamped name and
    // a fresh database is made; if even that fails the store keeps values in memory
    // for this run. Returns false only in that last case.
    bool Open(const std::string& dataDir);
    void Close();
    bool isOpen() const;
    bool inMemory() const { return inMemory_; }
    const std::string& path() const { return path_; }
    // Where the last damaged database was moved to ("" when none was).
    const std::string& movedAside() const { return movedAside_; }

    // Reads answer `def` when the key is absent or holds a value of the other kind.
    std::string GetString(const std::string& key, const std::string& def = "") const;
    int64_t GetInt(const std::string& key, int64_t def = 0) const;
    bool HasKey(const std::string& key) const;

    // Writes answer false (and log why) when the value could not be stored.
    bool SetString(const std::string& key, const std::string& value);
    bool SetInt(const std::string& key, int64_t value);
    bool DeleteKey(const std::string& key);

    // Moves committed writes from the journal into the database file (quit, background).
    void Flush();

private:
    struct Db;
    bool OpenFile(const std::string& file, std::string& error);
    bool Recover(const std::string& why);
    bool MoveAside(const std::string& why);
    template <class Bind> bool Write(const char* what, const std::string& key, Bind bind);

    Log& log_;
    std::unique_ptr<Db> db_;
    std::string dir_, path_, movedAside_;
    bool inMemory_ = false;
};

// The data folder: `cliValue` (--data-dir) if given, else INKWAY_DATA_DIR, else the
// platform's per-user folder. Empty only when none of them can be had.
std::string ResolveDataDir(const std::string& cliValue);

}  // namespace ink
