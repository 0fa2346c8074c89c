// The settings store on SQLite: one table of keys to integers or strings, mirrored in memory.
#include "platform/store/store_sqlite.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/short_text.h"
#include "platform/store/store_writer.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

using Value = StoreValue;

// Long enough to ride out a checkpoint by another connection, short enough that a file held
// by a stuck process costs the game one pause before it falls back to memory.
constexpr int kBusyTimeoutMs = 1000;

// The value column has no declared type, so SQLite keeps each value's own type: an integer
// stays an integer and a string of digits stays a string.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM settings";
constexpr const char* kSelectAll = "SELECT key, value FROM settings";

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::string columnText(sqlite3_stmt* stmt, int col) {
    // column_text before column_bytes, so the byte count is that of the text form.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    if (!text) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
}

// Why a file could not be used: a damaged file is moved aside, anything else is left alone.
struct OpenFault {
    bool damaged = false;
    std::string reason;
};

// The kind of a node that is not a regular file, for the log.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

constexpr const char* kLoop = "a link in a loop";

// What is at path when it is not a regular file, a link to one, or nothing: the kind of node.
// Empty otherwise; a path that cannot be looked at for another reason is left for opening to
// report. Only the type is read, so nothing here can block the way opening a FIFO would.
std::string oddEntry(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? "" : kindOf(st.st_mode);
    return errno == ELOOP ? kLoop : "";
}

// The file that path names once every link on the way is followed, so that two ways to the
// same file (a linked settings file, a linked folder) lead to the same lock. A link to nothing
// resolves to the file it would create. Empty with why set when the links go round in a loop
// or cannot be read; a path that cannot be looked at otherwise is returned as it is.
std::string realFile(const std::string& path, std::string& why) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) p = path;
    // The same bound the kernel uses for links followed in one lookup.
    constexpr int kMaxLinks = 40;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno != ELOOP) break;
            why = kLoop;
            return {};
        }
        if (!S_ISLNK(st.st_mode)) break;
        if (links == kMaxLinks) {
            why = kLoop;
            return {};
        }
        fs::path target = fs::read_symlink(p, ec);
        if (ec) {
            why = ec.message();
            return {};
        }
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
    if (ec) {
        if (ec.value() == ELOOP) {
            why = kLoop;
            return {};
        }
        return p.string();
    }
    return (folder / p.filename()).string();
}

class SqliteStore final : public Store {
public:
    explicit SqliteStore(std::string path) : path_(std::move(path)), file_(path_) {
        open();
        // From here the connection belongs to the writer's thread alone.
        if (db_)
            writer_ = std::make_unique<StoreWriter>(
                [this](const StoreBatch& b) { return commitBatch(b); });
    }
    ~SqliteStore() override {
        writer_.reset();  // commits what is left
        closeDb();
        if (lockFd_ >= 0) ::close(lockFd_);
    }

    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int32_t getInt(const std::string& key, int32_t fallback) override {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        const auto* v = std::get_if<int32_t>(&it->second);
        return v ? *v : fallback;
    }

    std::string getString(const std::string& key, const std::string& fallback) override {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        const auto* v = std::get_if<std::string>(&it->second);
        return v ? *v : fallback;
    }

    void setInt(const std::string& key, int32_t value) override { set(key, value); }
    void setString(const std::string& key, const std::string& value) override { set(key, value); }

    bool hasKey(const std::string& key) override { return values_.count(key) != 0; }

    void deleteKey(const std::string& key) override {
        auto it = values_.find(key);
        if (it == values_.end()) return;
        if (writer_) writer_->erase(key);
        values_.erase(it);
        stamp_ = uniqueStamp();
    }

    void deleteAll() override {
        if (writer_) writer_->eraseAll();
        values_.clear();
        stamp_ = uniqueStamp();
    }

    uint64_t stamp() const override { return stamp_; }

    std::string notice() override {
        pickUpFault();
        return notice_;
    }

    void flush() override {
        if (writer_) writer_->flush();
        pickUpFault();
    }

    std::vector<std::pair<std::string, std::string>> entries() override {
        std::vector<std::pair<std::string, std::string>> out;
        out.reserve(values_.size());
        for (const auto& [key, value] : values_) {
            if (const auto* i = std::get_if<int32_t>(&value))
                out.emplace_back(key, std::to_string(*i));
            else
                out.emplace_back(key, std::get<std::string>(value));
        }
        return out;
    }

private:
    template <typename T>
    void set(const std::string& key, const T& value) {
        auto it = values_.find(key);
        const T* held = it == values_.end() ? nullptr : std::get_if<T>(&it->second);
        // A write that changes nothing costs no commit.
        if (held && *held == value) return;
        pickUpFault();
        if (writer_) writer_->put(key, value);
        if (it != values_.end())
            it->second = value;
        else
            values_.emplace(key, value);
        stamp_ = uniqueStamp();
    }

    // A fault met by the writer's thread is logged here, on the game thread.
    void pickUpFault() {
        if (!writer_) return;
        std::string fault = writer_->takeFault();
        if (fault.empty()) return;
        Log::error(fault);
        notice_ = "Progress is not saved: the settings file cannot be written";
    }

    // On the writer's thread: one batch as one transaction. After a failed write the file no
    // longer matches what the game was told, so the connection is closed and the store goes
    // on from the values it holds; the line for the log comes back.
    std::string commitBatch(const StoreBatch& batch) {
        if (!db_) return {};
        const char* what = "a write";
        int rc = query("BEGIN IMMEDIATE", nullptr);
        if (rc == SQLITE_OK && batch.eraseAll) {
            what = "erasing all settings";
            rc = step(deleteAll_);
        }
        for (const auto& [key, value] : batch.changes) {
            if (rc != SQLITE_OK) break;
            sqlite3_stmt* stmt = value ? upsert_ : delete_;
            what = value ? "a write" : "a delete";
            rc = sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (rc == SQLITE_OK && value) {
                if (const auto* i = std::get_if<int32_t>(&*value))
                    rc = sqlite3_bind_int(stmt, 2, *i);
                else
                    rc = sqlite3_bind_text64(stmt, 2, std::get<std::string>(*value).data(),
                                             std::get<std::string>(*value).size(), SQLITE_STATIC,
                                             SQLITE_UTF8);
            }
            rc = rc == SQLITE_OK ? step(stmt) : (sqlite3_reset(stmt), rc);
        }
        if (rc == SQLITE_OK) {
            what = "a commit";
            rc = query("COMMIT", nullptr);
        }
        if (rc == SQLITE_OK) return {};
        std::string line = std::string("store: ") + what + " to " + path_ + " failed (" +
                           message(rc) + "); settings are kept in memory for the rest of this run";
        closeDb();  // closing rolls back what the transaction had done
        return line;
    }

    static int step(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // One writer per file: an advisory lock on a file beside it, held while the store lives.
    // False when another process holds it; any other failure to lock lets the store go on.
    // The lock is named after the real file, so every way to that file shares it.
    bool takeLock() {
        std::error_code ec;
        fs::path parent = fs::path(file_).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        std::string lockPath = file_ + ".lock";
        // Non-blocking and not through a link, so an odd node in its place cannot stall the start.
        constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
        lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
        if (lockFd_ < 0) lockFd_ = ::open(lockPath.c_str(), O_RDONLY | kFlags);
        struct stat st {};
        if (lockFd_ >= 0 && (::fstat(lockFd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(lockFd_);
            lockFd_ = -1;
        }
        if (lockFd_ < 0) return true;  // a read-only folder: opening finds that out
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
        bool held = errno == EWOULDBLOCK;
        ::close(lockFd_);
        lockFd_ = -1;
        return !held;
    }

    // Reads every value without writing anything (another instance owns the file, or it cannot
    // be written); the store then keeps them in memory. False when nothing could be read.
    bool readOnly() {
        values_.clear();
        for (const char* flags : {"", "?immutable=1"}) {
            // immutable: a folder that is not writable has no room for the shared-memory file.
            std::string uri = "file:" + uriPath(file_) + flags;
            int rc = sqlite3_open_v2(uri.c_str(), &db_,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                     nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_busy_timeout(db_, kBusyTimeoutMs);
                rc = load();
            }
            closeDb();
            if (rc == SQLITE_OK) return true;
            values_.clear();
        }
        return false;
    }

    static std::string uriPath(const std::string& path) {
        std::string out;
        static const char* hex = "0123456789ABCDEF";
        for (unsigned char c : path) {
            if (c == '%' || c == '?' || c == '#' || c <= 0x20 || c >= 0x7f) {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    }

    bool fileExists() const {
        std::error_code ec;
        return fs::exists(file_, ec);
    }

    // Makes sure that what sits at the settings path, and beside the file it names, is a
    // regular file or nothing: anything else (a folder, a FIFO, a socket, a device, links in a
    // loop) is moved aside so that a fresh store can start. False, with the reason, when that
    // cannot be done.
    bool clearOddEntries(std::string& reason) {
        std::string why;
        file_ = realFile(path_, why);
        std::string odd = file_.empty() ? why : oddEntry(file_);
        if (!odd.empty()) {
            // The entry in the data folder is moved, never a node elsewhere that a link names.
            std::string aside;
            if (!moveNodeAside(path_, aside)) {
                reason = "it is " + odd + ", not a settings file; " + aside;
                file_ = path_;
                return false;
            }
            Log::error("store: " + path_ + " was " + odd + ", not a settings file; moved it to " +
                       aside + " and started a fresh store");
            file_ = realFile(path_, why);
            if (file_.empty()) {
                reason = why;
                file_ = path_;
                return false;
            }
        }
        // SQLite's own files beside it are opened without such a check, so they get the same.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::string beside = file_ + suffix;
            if (oddEntry(beside).empty()) continue;
            std::string aside;
            if (!moveNodeAside(beside, aside)) {
                reason = beside + " is not a regular file; " + aside;
                return false;
            }
        }
        // A lock that is not a regular file is set aside; takeLock then makes a new one.
        std::string lock = file_ + ".lock";
        struct stat st {};
        if (::lstat(lock.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            std::string aside;
            moveNodeAside(lock, aside);
        }
        return true;
    }

    // Renames one entry to path.not-a-file-<UTC time>; on failure aside holds the reason.
    static bool moveNodeAside(const std::string& path, std::string& aside) {
        std::error_code ec;
        std::string base = path + ".not-a-file-" + utcStamp();
        aside = base;
        // Taken names are skipped; a name that cannot be looked at ends the search, and the
        // rename below reports why.
        auto taken = [&ec](const std::string& name) {
            fs::file_type type = fs::symlink_status(name, ec).type();
            return !ec && type != fs::file_type::not_found;
        };
        for (int n = 2; taken(aside); ++n) aside = base + "-" + std::to_string(n);
        fs::rename(path, aside, ec);
        if (!ec) return true;
        aside = "cannot move it aside: " + ec.message();
        return false;
    }

    void open() {
        std::string refused;
        if (!clearOddEntries(refused)) {
            notice_ = "Progress is not saved: the settings file cannot be used";
            Log::error("store: cannot use " + path_ + " (" + refused +
                       "); settings are kept in memory for this run");
            return;
        }
        if (!takeLock()) {
            bool read = fileExists() && readOnly();
            notice_ = "Progress is not saved: another gamepack is using this data folder";
            Log::error("store: " + path_ + " is in use by another gamepack; " +
                       (read ? "its settings were read and " : "") +
                       "settings are kept in memory for this run");
            return;
        }
        std::optional<OpenFault> fault = tryOpen();
        if (!fault) return;
        if (!fault->damaged && fileExists() && readOnly()) {
            notice_ = "Progress is not saved: the data folder cannot be written";
            Log::error("store: cannot write " + path_ + " (" + fault->reason +
                       "); its settings were read and changes are kept in memory for this run");
            return;
        }
        if (fault->damaged) {
            std::string aside;
            if (moveAside(aside)) {
                std::string reason = fault->reason;
                fault = tryOpen();
                Log::error("store: " + path_ + " was damaged (" + reason + "); moved it to " +
                           aside + (fault ? "" : " and started a fresh store"));
                if (!fault) return;
            } else {
                fault->reason += "; " + aside;
            }
        }
        notice_ = "Progress is not saved: the settings file cannot be used";
        Log::error("store: cannot use " + path_ + " (" + fault->reason +
                   "); settings are kept in memory for this run");
    }

    // Opens the file, checks it and loads every value. On a fault the connection is closed and
    // the fault says why; values already read stay unless the file is damaged.
    std::optional<OpenFault> tryOpen() {
        // A missing folder is made here; if that fails, opening reports the real cause.
        std::error_code ec;
        fs::path parent = fs::path(file_).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);

        const bool fresh = !fs::exists(file_, ec);
        int rc = sqlite3_open_v2(file_.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) return openFault(rc, "open");
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // A file made just now holds nothing to lose: it is set up (its table, WAL mode)
        // without waiting on the disk. Synchronous NORMAL below holds from the first write on.
        if (fresh) query("PRAGMA synchronous=OFF", nullptr);

        // Everything is checked before anything is written, so a file moved aside is kept
        // exactly as it was found.
        std::string verdict;
        if ((rc = query("PRAGMA quick_check", &verdict)) != SQLITE_OK)
            return openFault(rc, "quick_check");
        if (verdict != "ok") return openFault(SQLITE_CORRUPT, "quick_check: " + verdict);

        // From here a plain SQL error means the file holds a table of some other shape.
        if ((rc = query(kCreateTable, nullptr)) != SQLITE_OK)
            return openFault(rc, "creating the table", true);
        for (auto [stmt, sql] : {std::pair{&upsert_, kUpsert}, std::pair{&delete_, kDelete},
                                 std::pair{&deleteAll_, kDeleteAll}}) {
            rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) return openFault(rc, "preparing statements", true);
        }
        if ((rc = load()) != SQLITE_OK) return openFault(rc, "reading the settings", true);
        // A table that takes no write (an extra required column, a trigger that aborts) would
        // fail every write of every run: it counts as damaged.
        if ((rc = probeWrite()) != SQLITE_OK) return openFault(rc, "a test write", true);

        // WAL with synchronous NORMAL makes every commit safe from a killed process without a
        // disk flush per write. Both settings belong to the connection, so they are set here.
        // Should that fail, the values just read are kept for the memory fallback.
        std::string mode;
        if ((rc = query("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK)
            return openFault(rc, "journal mode");
        if (mode != "wal") return openFault(SQLITE_CANTOPEN, "WAL mode refused, still " + mode);
        if ((rc = query("PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK)
            return openFault(rc, "synchronous mode");
        return std::nullopt;
    }

    // Writes a test key as every write of a run does, by the statements the store uses: an
    // insert, an update of it and a delete, inside a transaction that is rolled back, so the
    // file is left as it was. A table that refuses any of them fails here.
    int probeWrite() {
        static const std::string key = "gamepack.write-check";
        int rc = query("BEGIN IMMEDIATE", nullptr);
        if (rc != SQLITE_OK) return rc;
        auto step = [&](sqlite3_stmt* stmt, int value) {
            int r =
                sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (r == SQLITE_OK && value >= 0) r = sqlite3_bind_int(stmt, 2, value);
            if (r == SQLITE_OK) {
                r = sqlite3_step(stmt);
                if (r == SQLITE_DONE) r = SQLITE_OK;
            }
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            return r;
        };
        // The first upsert inserts the key, the second updates it.
        for (auto [stmt, value] : {std::pair{upsert_, 0}, {upsert_, 1}, {delete_, -1}}) {
            if (rc == SQLITE_OK) rc = step(stmt, value);
        }
        int rolledBack = query("ROLLBACK", nullptr);
        return rc != SQLITE_OK ? rc : rolledBack;
    }

    int load() {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string key = columnText(stmt, 0);
            bool isInteger = sqlite3_column_type(stmt, 1) == SQLITE_INTEGER;
            sqlite3_int64 n = isInteger ? sqlite3_column_int64(stmt, 1) : 0;
            // Only integers that this store could have written come back as integers; anything
            // a tool put there (a real, a blob, a wider integer) is kept as its text.
            if (isInteger && n >= INT32_MIN && n <= INT32_MAX)
                values_.emplace(std::move(key), static_cast<int32_t>(n));
            else
                values_.emplace(std::move(key), columnText(stmt, 1));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            values_.clear();
            return rc;
        }
        return SQLITE_OK;
    }

    // Runs one statement to the end; the first column of its first row goes to firstValue.
    int query(const char* sql, std::string* firstValue) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
        bool first = true;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (first && firstValue) *firstValue = columnText(stmt, 0);
            first = false;
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // Closes the connection after a failed step of opening. Values already read stay unless
    // the file is damaged, when they cannot be trusted.
    OpenFault openFault(int rc, const std::string& step, bool sqlErrorIsDamage = false) {
        int primary = rc & 0xff;
        bool damaged =
            primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ||
            (sqlErrorIsDamage && (primary == SQLITE_ERROR || primary == SQLITE_CONSTRAINT ||
                                  primary == SQLITE_MISMATCH));
        OpenFault fault{damaged, step};
        // A fault found by a check rather than reported by SQLite carries no message of its own.
        if (!db_ || (sqlite3_errcode(db_) & 0xff) == primary) fault.reason += ": " + message(rc);
        closeDb();
        if (damaged) values_.clear();
        return fault;
    }

    // Moves the damaged file out of the way with its write-ahead log, which must never be
    // replayed into the fresh file. On failure, aside holds the reason instead.
    bool moveAside(std::string& aside) {
        std::error_code ec;
        std::string base = file_ + ".corrupt-" + utcStamp();
        aside = base;
        for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
            aside = base + "-" + std::to_string(n);
        fs::rename(file_, aside, ec);
        if (ec) {
            aside = "cannot move it aside: " + ec.message();
            return false;
        }
        std::string wal = file_ + "-wal";
        if (fs::exists(wal, ec)) {
            fs::rename(wal, aside + "-wal", ec);
            if (ec) fs::remove(wal, ec);
            if (fs::exists(wal, ec)) {
                aside = "moved it to " + aside + " but cannot move its write-ahead log";
                return false;
            }
        }
        fs::remove(file_ + "-shm", ec);
        return true;
    }

    std::string message(int rc) const {
        const char* detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return std::string(detail) + ", code " + std::to_string(rc);
    }

    void closeDb() {
        for (sqlite3_stmt** stmt : {&upsert_, &delete_, &deleteAll_}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    // path_ is the path as given, for the log; file_ is the file it names, which every file
    // operation uses so that the journal, the lock and a moved-aside copy sit beside it.
    std::string path_, file_, notice_;
    int lockFd_ = -1;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::map<std::string, Value> values_;
    std::unique_ptr<StoreWriter> writer_;  // made last, so it is gone before the rest
    uint64_t stamp_ =
        uniqueStamp();  // the table is filled while the store is made, before any read
};

std::string homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

std::string defaultDataDir() {
    fs::path base;
    // A relative XDG_DATA_HOME is to be ignored, as the XDG base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        std::string home = homeDir();
        if (home.empty()) {
            Log::error("store: no home folder is known; saving settings in the current folder");
            home = ".";
        }
        base = fs::path(home) / ".local" / "share";
    }
    fs::path dir = base / "gamepack";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        Log::error("store: cannot create the data folder " + dir.string() + ": " + ec.message());
    return dir.string();
}

std::string storePath(const std::string& dataDir) {
    return (fs::path(dataDir) / "settings.db").string();
}

}  // namespace gp
