// The progress store on SQLite: one WAL-mode database file per data folder, with an in-memory copy of
// every value so reads never touch the database.

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/base/printable.hpp"
#include "platform/store/progress_store.hpp"
#include "platform/store/sqlite_tools.hpp"
#include "platform/store/staged_txn.hpp"

namespace pk {
namespace {

namespace fs = std::filesystem;
using store_detail::ValueMap;
using Warn = std::function<void(const std::string&)>;

// A second copy of the game on the same folder holds the write lock for a commit at a time, which is
// microseconds; waiting this long only matters when the other copy is stuck, and then we report it.
constexpr int busy_timeout_ms = 5000;

constexpr const char* upsert_sql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* select_all_sql = "SELECT key, value FROM prefs";
// An addition against the value the file holds now, held at the ends of the 32-bit range. A value a hand
// edit left outside 32 bits, fractional or not a number counts as read_value reads it (clamped, cut to a
// whole number, 0), so the sum stored here is the one the in-memory copy would compute.
constexpr const char* add_sql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
    "max(-2147483648, min(2147483647, ?2 + CASE typeof(value) "
    "WHEN 'integer' THEN max(-2147483648, min(2147483647, value)) "
    "WHEN 'real' THEN CAST(max(-2147483648.0, min(2147483647.0, value)) AS INTEGER) "
    "ELSE 0 END)) RETURNING value";

// Thrown while opening when the file is not a usable progress database; the opener moves it aside.
struct NotADatabase {
    std::string reason;
};

bool is_corruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Resets a statement when leaving scope, so a throw never leaves it holding a read snapshot.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;
    ~ResetOnExit() { sqlite3_reset(stmt_); }

private:
    sqlite3_stmt* stmt_;
};

// Lower case, for comparing SQLite's declared column types.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

class SqliteStore final : public ProgressStore {
public:
    // Opens and checks the file; throws NotADatabase for a file to move aside, StoreError otherwise.
    SqliteStore(const fs::path& file, Warn warn) : path_(file.string()), warn_(std::move(warn)) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(
            path_.c_str(), &raw,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
            nullptr);
        db_.reset(raw);  // sqlite hands back a handle even on failure; it must still be closed
        if (rc != SQLITE_OK)
            fail_open(rc);
        if (sqlite3_db_readonly(db_.get(), "main") == 1) {
            throw StoreError("cannot open progress store at " + path_ + ": the file is read-only");
        }
        sqlite3_busy_timeout(db_.get(), busy_timeout_ms);

        // Nothing may change the file until it has proven to be ours: closing normally would checkpoint
        // and delete a -wal companion that belongs with a broken file, and the WAL switch rewrites the
        // header of a database that is not ours to touch.
        sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // The first read of the header is here, so this is where a file that is no database shows up.
        if (const std::string check = pragma_text("PRAGMA quick_check"); check != "ok") {
            throw NotADatabase{"quick_check reports: " + check};
        }
        check_existing_table();

        // WAL makes a commit one append to the log and lets a second copy of the game read meanwhile.
        if (const std::string mode = switch_to_wal(); mode != "wal") {
            notify("progress store " + path_ + " could not switch to WAL mode (stays in " + mode +
                   " mode); writes will be slower");
        }
        // NORMAL syncs the log only at checkpoints: a committed write survives the game being killed, but a
        // power cut or OS crash may lose the last few commits. FULL would cost an fsync per write.
        pragma_text("PRAGMA synchronous=NORMAL");
        exec_setup(
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
            "WITHOUT ROWID");
        sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

        begin_ = prepare("BEGIN IMMEDIATE");
        commit_ = prepare("COMMIT");
        rollback_ = prepare("ROLLBACK");
        upsert_ = prepare(upsert_sql);
        add_ = prepare(add_sql);
        select_all_ = prepare(select_all_sql);
        data_version_stmt_ = prepare("PRAGMA data_version");

        const std::lock_guard lock(mutex_);
        reload_if_changed(Phase::open);
    }

    int32_t get(std::string_view key) const override {
        owner_.check_not_inside();
        const std::lock_guard lock(mutex_);
        return store_detail::lookup(cache_, key);
    }

    void set(std::string_view key, int32_t value) override {
        owner_.check_not_inside();
        store_detail::check_key(key);
        const std::lock_guard lock(mutex_);
        run_step([&](StoreTxn& txn) { txn.set(key, value); },
                 " (writing " + quote_for_message(key) + " = " + std::to_string(value) + ")");
    }

    void atomically(const std::function<void(StoreTxn&)>& step) override {
        owner_.check_not_inside();
        const std::lock_guard lock(mutex_);
        run_step(step, "");
    }

    std::vector<std::pair<std::string, int32_t>> entries() const override {
        owner_.check_not_inside();
        const std::lock_guard lock(mutex_);
        return {cache_.begin(), cache_.end()};
    }

    std::string location() const override { return path_; }

private:
    // How a failing statement is reported: while opening, or while the game is running.
    enum class Phase { open, write };

    // Throws for a failed statement; `context` says what was being written, for the write phase.
    [[noreturn]] void fail(int rc, Phase phase, const std::string& context = "") const {
        const std::string message = db_ ? error_text() : sqlite3_errstr(rc);
        if (phase == Phase::open && is_corruption(rc))
            throw NotADatabase{message};
        if (phase == Phase::open)
            throw StoreError("cannot open progress store at " + path_ + ": " + message);
        throw StoreError("cannot write progress store " + path_ + ": " + message + context);
    }
    [[noreturn]] void fail_open(int rc) const { fail(rc, Phase::open); }

    // SQLite's message for the last failure, with the OS error when there was one: "unable to open
    // database file" or "disk I/O error" alone do not say why.
    std::string error_text() const {
        std::string message = sqlite3_errmsg(db_.get());
        if (const int os_error = sqlite3_system_errno(db_.get()); os_error != 0) {
            message += " (" + std::generic_category().message(os_error) + ")";
        }
        return message;
    }

    void notify(const std::string& line) const {
        if (warn_)
            warn_(line);
    }

    StmtPtr prepare(const char* sql) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        StmtPtr stmt(raw);
        if (rc != SQLITE_OK)
            fail_open(rc);
        return stmt;
    }

    // A valid database whose prefs table lacks our columns or key is not ours to write into.
    void check_existing_table() {
        const StmtPtr exists =
            prepare_setup("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'");
        const int rc = sqlite3_step(exists.get());
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            fail_open(rc);
        check_columns();
        for (const char* sql : {select_all_sql, upsert_sql, add_sql}) {
            sqlite3_stmt* raw = nullptr;
            const int prepared = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
            const StmtPtr stmt(raw);
            if (prepared == SQLITE_ERROR) {
                throw NotADatabase{std::string("its prefs table does not fit: ") + sqlite3_errmsg(db_.get())};
            }
            if (prepared != SQLITE_OK)
                fail_open(prepared);
        }
    }

    // The table must be the one this game makes: "key" TEXT as its primary key and "value" INTEGER. With
    // other column types SQLite converts silently (an INTEGER key stores "12" as 12, a TEXT value stores
    // every number as text), so progress would read back wrong rather than fail.
    void check_columns() {
        const StmtPtr info =
            prepare_setup("SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid");
        std::string found;
        bool fits = true;
        int column = 0;
        int rc = 0;
        constexpr struct {
            const char* name;
            const char* type;
            int pk;
        } expected[] = {{"key", "text", 1}, {"value", "integer", 0}};
        while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
            const std::string n = name ? name : "", t = type ? type : "";
            const int pk = sqlite3_column_int(info.get(), 2);
            found += (found.empty() ? "" : ", ") + printable(cut_for_message(n)) + " " +
                     (t.empty() ? std::string("(no type)") : printable(cut_for_message(t))) +
                     (pk ? " PRIMARY KEY" : "");
            fits = fits && column < 2 && n == expected[column].name && lowered(t) == expected[column].type &&
                   (pk != 0) == (expected[column].pk != 0);
            ++column;
        }
        if (rc != SQLITE_DONE)
            fail_open(rc);
        if (!fits || column != 2) {
            throw NotADatabase{"its prefs table has the columns " + found +
                               ", not key TEXT PRIMARY KEY, value INTEGER"};
        }
    }

    // Changing the journal mode needs a moment of exclusive access, and SQLite reports a second copy of
    // the game opening at the same instant as busy without waiting, so the waiting is done here.
    std::string switch_to_wal() {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(busy_timeout_ms);
        for (;;) {
            const StmtPtr stmt = prepare_setup("PRAGMA journal_mode=WAL");
            const int rc = sqlite3_step(stmt.get());
            if (rc == SQLITE_ROW) {
                const auto* mode = sqlite3_column_text(stmt.get(), 0);
                return mode ? reinterpret_cast<const char*>(mode) : "";
            }
            if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() > give_up)
                fail_open(rc);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Runs a pragma and returns its first result column (empty when it returns nothing), joining the
    // lines of a multi-row answer.
    std::string pragma_text(const char* sql) {
        const StmtPtr stmt = prepare_setup(sql);
        std::string text;
        int rc = 0;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const auto* col = sqlite3_column_text(stmt.get(), 0);
            if (!text.empty())
                text += "; ";
            text += col ? reinterpret_cast<const char*>(col) : "";
        }
        if (rc != SQLITE_DONE)
            fail_open(rc);
        return text;
    }

    void exec_setup(const char* sql) {
        const StmtPtr stmt = prepare_setup(sql);
        const int rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail_open(rc);
    }

    // Preparing setup statements already reads the schema, so failures here classify like any open error.
    StmtPtr prepare_setup(const char* sql) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
        StmtPtr stmt(raw);
        if (rc != SQLITE_OK)
            fail_open(rc);
        return stmt;
    }

    // Steps a statement that returns no rows; throws the phase's error when it fails.
    void step_done(sqlite3_stmt* stmt, Phase phase, const std::string& context = "") {
        const ResetOnExit reset(stmt);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE)
            fail(rc, phase, context);
    }

    // Makes the in-memory copy match the file again when another connection (a second copy of the game
    // on the same folder) has committed since we last looked. Our own commits do not move data_version.
    void reload_if_changed(Phase phase) {
        sqlite3_int64 version = 0;
        {
            const ResetOnExit reset(data_version_stmt_.get());
            const int rc = sqlite3_step(data_version_stmt_.get());
            if (rc != SQLITE_ROW)
                fail(rc, phase);
            version = sqlite3_column_int64(data_version_stmt_.get(), 0);
        }
        if (loaded_ && version == data_version_)
            return;

        ValueMap fresh;
        const ResetOnExit reset(select_all_.get());
        int rc = 0;
        while ((rc = sqlite3_step(select_all_.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = select_all_.get();
            if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
                notify("progress store " + path_ + ": ignoring a row whose key is not text");
                continue;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            std::string key(text, static_cast<size_t>(sqlite3_column_bytes(row, 0)));
            const int32_t value = read_value(row, key);
            fresh.insert_or_assign(std::move(key), value);
        }
        if (rc != SQLITE_DONE)
            fail(rc, phase);
        cache_ = std::move(fresh);
        data_version_ = version;
        loaded_ = true;
    }

    // Column 1 of a row as a 32-bit value. Only a hand edit can store anything else; such values are
    // clamped (numbers) or read as 0 (text, blobs), with a warning naming the key.
    int32_t read_value(sqlite3_stmt* row, std::string_view key) const {
        constexpr auto lo = std::numeric_limits<int32_t>::min();
        constexpr auto hi = std::numeric_limits<int32_t>::max();
        switch (sqlite3_column_type(row, 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(row, 1);
            if (v >= lo && v <= hi)
                return static_cast<int32_t>(v);
            const int32_t clamped = v < lo ? lo : hi;
            notify("progress store " + path_ + ": key " + quote_for_message(key) + " holds " +
                   std::to_string(v) + ", outside the 32-bit range; using " + std::to_string(clamped));
            return clamped;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(row, 1);
            const int32_t clamped = v != v    ? 0  // NaN
                                    : v <= lo ? lo
                                    : v >= hi ? hi
                                              : static_cast<int32_t>(v);
            notify("progress store " + path_ + ": key " + quote_for_message(key) + " holds " +
                   std::to_string(v) + ", not a whole number; using " + std::to_string(clamped));
            return clamped;
        }
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
            notify("progress store " + path_ + ": key " + quote_for_message(key) + " holds " +
                   quote_for_message(text ? text : "") + ", not a number; using 0");
            return 0;
        }
        }
    }

    // One transaction: write lock first (so the copy can be brought up to date and stays so), the step's
    // writes go straight to the database and into a buffer, and the copy takes the buffer only once the
    // commit has succeeded. Caller holds mutex_.
    void run_step(const std::function<void(StoreTxn&)>& step, const std::string& context) {
        step_done(begin_.get(), Phase::write, context);
        try {
            reload_if_changed(Phase::write);
            store_detail::StagedTxn txn(
                cache_, [this](std::string_view key, int32_t value) { upsert(key, value); },
                [this](std::string_view key, int32_t delta) { return add_in_file(key, delta); });
            {
                const auto inside = owner_.enter();
                step(txn);
            }
            step_done(commit_.get(), Phase::write, context);
            for (auto& [key, value] : txn.staged())
                cache_.insert_or_assign(key, value);
        } catch (...) {
            // Some failures (disk full, I/O errors) already rolled back; a second ROLLBACK would fail.
            if (sqlite3_get_autocommit(db_.get()) == 0) {
                const ResetOnExit reset(rollback_.get());
                sqlite3_step(rollback_.get());
            }
            throw;
        }
    }

    void upsert(std::string_view key, int32_t value) {
        sqlite3_stmt* stmt = upsert_.get();
        const ResetOnExit reset(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, value);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            throw StoreError("cannot write progress store " + path_ + ": " + error_text() + " (writing " +
                             quote_for_message(key) + " = " + std::to_string(value) + ")");
        }
    }

    // Adds to key in the database inside the open transaction; returns the value now stored.
    int32_t add_in_file(std::string_view key, int32_t delta) {
        sqlite3_stmt* stmt = add_.get();
        const ResetOnExit reset(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, delta);
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) {
            throw StoreError("cannot write progress store " + path_ + ": " + error_text() + " (adding " +
                             std::to_string(delta) + " to " + quote_for_message(key) + ")");
        }
        const sqlite3_int64 now = sqlite3_column_int64(stmt, 0);
        // Step to the end so the statement's write is complete before the transaction goes on.
        if (const int done = sqlite3_step(stmt); done != SQLITE_DONE) {
            throw StoreError("cannot write progress store " + path_ + ": " + error_text() + " (adding " +
                             std::to_string(delta) + " to " + quote_for_message(key) + ")");
        }
        return static_cast<int32_t>(now);
    }

    std::string path_;
    Warn warn_;
    // Declared before the statements so it is closed after they are finalized.
    DbPtr db_;
    StmtPtr begin_, commit_, rollback_, upsert_, add_, select_all_, data_version_stmt_;

    mutable std::mutex mutex_;
    ValueMap cache_;
    sqlite3_int64 data_version_ = 0;
    bool loaded_ = false;
    store_detail::StepOwner owner_;
};

std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// Moves file and its companions aside under a name no earlier move used; returns the new main path, or
// an empty path when the file had already gone (another copy of the game moved it first).
fs::path move_aside(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + utc_stamp();
    fs::path target = base;
    for (int n = 1; fs::exists(target) || fs::exists(target.string() + "-wal"); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec == std::errc::no_such_file_or_directory)
        return {};
    if (ec) {
        throw StoreError("cannot open progress store at " + file.string() +
                         ": it is not a valid database and " + "moving it to " + target.string() +
                         " failed: " + ec.message());
    }
    // Named so that opening the moved copy with sqlite3 still finds its log.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path companion = file.string() + suffix;
        if (fs::exists(companion, ec))
            fs::rename(companion, target.string() + suffix, ec);
    }
    return target;
}

}  // namespace

std::unique_ptr<ProgressStore> open_sqlite_store(const fs::path& dir, const Warn& warn) {
    const fs::path folder = dir.empty() ? fs::path(".") : dir;
    const fs::path file = folder / progress_db_name;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec && !fs::is_directory(folder, ec))
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec)
        throw StoreError("cannot open progress store at " + file.string() + ": " + ec.message());

    try {
        return std::make_unique<SqliteStore>(file, warn);
    } catch (const NotADatabase& bad) {
        const fs::path moved = move_aside(file);
        if (warn && !moved.empty()) {
            warn("progress store " + file.string() + " is not a valid database (" + bad.reason +
                 "); moved it to " + moved.string() + " and started a new, empty store");
        }
    }
    try {
        return std::make_unique<SqliteStore>(file, warn);
    } catch (const NotADatabase& bad) {
        throw StoreError("cannot open progress store at " + file.string() + ": " + bad.reason);
    }
}

std::string sqlite_integrity_check(const fs::path& db_file) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(db_file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const DbPtr db(raw);
    if (rc != SQLITE_OK) {
        return "cannot open " + db_file.string() + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    }
    sqlite3_stmt* stmt_raw = nullptr;
    if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &stmt_raw, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(raw);
    }
    const StmtPtr stmt(stmt_raw);
    std::string result;
    int step_rc = 0;
    while ((step_rc = sqlite3_step(stmt_raw)) == SQLITE_ROW) {
        if (!result.empty())
            result += '\n';
        const auto* text = sqlite3_column_text(stmt_raw, 0);
        result += text ? reinterpret_cast<const char*>(text) : "";
    }
    if (step_rc != SQLITE_DONE) {
        if (!result.empty())
            result += '\n';
        result += sqlite3_errmsg(raw);
    }
    return result;
}

void sqlite_execute(const fs::path& db_file, const std::string& sql) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(db_file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const DbPtr db(raw);
    if (rc != SQLITE_OK) {
        throw StoreError("cannot open " + db_file.string() + ": " +
                         (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    }
    sqlite3_busy_timeout(raw, busy_timeout_ms);
    char* error = nullptr;
    if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(raw);
        sqlite3_free(error);
        throw StoreError("cannot run SQL on " + db_file.string() + ": " + message);
    }
}

}  // namespace pk
