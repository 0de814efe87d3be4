// ScoreStore: the schema's migrations and every statement the board runs, the same text on
// both databases.
#include "board/ScoreStore.h"

#include <chrono>
#include <ctime>

namespace {

using Value = SqlConnection::Value;
using Rows = SqlConnection::Rows;

Value text(const std::string& s) { return {s, SqlConnection::Type::text}; }
Value number(std::int64_t n) { return {std::to_string(n), SqlConnection::Type::integer}; }

// NULL, text that does not start with a number and a value beyond 64 bits all give 0, since stoll
// throws for the last two.
std::int64_t toNumber(const std::optional<std::string>& s) {
    if (!s) return 0;
    try {
        return std::stoll(*s);
    } catch (...) {
        return 0;
    }
}

// The schema's words for the database's own: IDENTITY, BLOB and BIGINT.
std::string inDialect(std::string sql, const SqlConnection& db) {
    // The words are replaced in this order, so the BIGINT pass also runs over the text that
    // IDENTITY brought in. On PostgreSQL that text contains BIGINT, which is replaced by itself.
    const std::pair<std::string, std::string> words[] = {
        {"IDENTITY", db.identityColumn()}, {"BLOB", db.bytesType()}, {"BIGINT", db.bigIntegerType()}};
    for (const auto& [word, own] : words) {
        // The search goes on after the inserted text. PostgreSQL's identity column contains the
        // word IDENTITY itself, so searching again from the same place would never end.
        for (std::size_t at = sql.find(word); at != std::string::npos; at = sql.find(word, at + own.size()))
            sql.replace(at, word.size(), own);
    }
    return sql;
}

// entryFrom() reads the columns by position, so this order and its indexes must change together.
const char* const entryColumns = "id, name, score, updates, submitted";

// The rank is not stored in a row: ranking() passes the place in its list, while entry() passes 0
// and fills it in later.
BoardEntry entryFrom(const std::vector<std::optional<std::string>>& row, std::int64_t rank) {
    BoardEntry e;
    e.id = toNumber(row[0]);
    e.name = row[1].value_or("");
    e.score = toNumber(row[2]);
    e.updates = toNumber(row[3]);
    e.submitted = row[4].value_or("");
    e.rank = rank;
    return e;
}

}  // namespace

// A step's version is its place in the list plus one, and a recorded version is not run again. New
// steps therefore go at the end, and editing an old one does not reach databases that already have
// it. migrate() cuts at each semicolon, so none may stand inside a literal.
const std::vector<std::string>& ScoreStore::migrations() {
    static const std::vector<std::string> all = {
        // 1: players, who claim a name with their first game, and the games.
        "CREATE TABLE players (name TEXT PRIMARY KEY, token_hash TEXT NOT NULL, claimed TEXT NOT NULL);"
        "CREATE TABLE games (id IDENTITY, name TEXT NOT NULL REFERENCES players (name),"
        " score BIGINT NOT NULL, updates BIGINT NOT NULL, checksum TEXT NOT NULL,"
        " replay_sha256 TEXT NOT NULL UNIQUE, replay BLOB NOT NULL, submitted TEXT NOT NULL);"
        "CREATE INDEX games_by_name ON games (name, score DESC, id);"
        "CREATE INDEX games_by_score ON games (score DESC, id);",
    };
    return all;
}

std::string ScoreStore::nowUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // gmtime_r fills the caller's struct, where gmtime would share one buffer between threads.
    gmtime_r(&now, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buffer;
}

ScoreStore::ScoreStore(std::vector<std::unique_ptr<SqlConnection>> connections) : all(std::move(connections)) {
    // `idle` borrows plain pointers; `all` owns the connections and must outlive every lease.
    for (auto& c : all) idle.push_back(c.get());
    // The first connection is used without a lease, since no other thread can have the store while
    // it is being constructed.
    if (!all.empty()) ready = migrate(*all.front());
}

// Waits until a connection is idle, then holds it alone until the lease ends. A method that holds
// a lease must not call another that takes one: with a single connection it would wait for itself.
ScoreStore::Lease::Lease(ScoreStore& store) : store(store) {
    std::unique_lock<std::mutex> lock(store.mutex);
    store.handedBack.wait(lock, [&] { return !store.idle.empty(); });
    connection = store.idle.back();
    store.idle.pop_back();
}

ScoreStore::Lease::~Lease() {
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        store.idle.push_back(connection);
    }
    // One connection came back, so one waiter is enough to wake.
    store.handedBack.notify_one();
}

bool ScoreStore::migrate(SqlConnection& db) {
    // The migration table is made under the migrations' lock too: two boards opening a new
    // database at once would otherwise both try to make it.
    bool made = db.run(db.beginWriting(), {});
    // An empty text means the database needs no such statement. PostgreSQL's lock ends with its
    // transaction, so each step below takes it again.
    if (made && !db.migrationLock().empty()) made = db.run(db.migrationLock(), {});
    made = made &&
           db.run("CREATE TABLE IF NOT EXISTS board_migrations (version INTEGER PRIMARY KEY, applied TEXT NOT NULL)", {});
    if (!made || !db.run("COMMIT", {})) {
        // Noted before the ROLLBACK, because a further statement can replace the connection's
        // message.
        noteError("making the migration table", db);
        db.run("ROLLBACK", {});
        return false;
    }
    const auto& steps = migrations();
    // Each step commits together with its version row, so a failure leaves the earlier steps in
    // place and the next start resumes at the failed one.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const int step = static_cast<int>(i) + 1;
        Rows rows;
        bool done = db.run(db.beginWriting(), {});
        if (done && !db.migrationLock().empty()) done = db.run(db.migrationLock(), {});
        // Asked only once the lock is held, so a step that another board has just committed is
        // seen and skipped.
        done = done && db.run("SELECT version FROM board_migrations WHERE version = ?", {number(step)}, &rows);
        if (done && rows.empty()) {
            // Statement by statement: the drivers run one at a time.
            const std::string sql = inDialect(steps[i], db);
            // For "A;B;" the first pass runs "A" and sets from to 2, the second runs "B" and sets
            // it to 4, the size, so no empty statement follows the last semicolon.
            for (std::size_t from = 0; done && from < sql.size();) {
                std::size_t end = sql.find(';', from);
                if (end == std::string::npos) end = sql.size();
                done = db.run(sql.substr(from, end - from), {});
                from = end + 1;
            }
            done = done && db.run("INSERT INTO board_migrations (version, applied) VALUES (?, ?)",
                                  {number(step), text(ScoreStore::nowUtc())});
        }
        if (!done || !db.run("COMMIT", {})) {
            noteError("migrating the schema to version " + std::to_string(step), db);
            db.run("ROLLBACK", {});
            return false;
        }
    }
    Rows rows;
    // MAX over an empty table still gives one row, holding NULL, which toNumber() turns into 0.
    if (!db.run("SELECT MAX(version) FROM board_migrations", {}, &rows) || rows.empty()) {
        noteError("reading the schema version", db);
        return false;
    }
    version = static_cast<int>(toNumber(rows[0][0]));
    return true;
}

int ScoreStore::schemaVersion() { return version; }

// No value stands for an unknown name and for a failed statement alike.
std::optional<std::string> ScoreStore::tokenHashOf(const std::string& name) {
    Lease db(*this);
    Rows rows;
    if (!db->run("SELECT token_hash FROM players WHERE name = ?", {text(name)}, &rows) || rows.empty())
        return std::nullopt;
    return rows[0][0];
}

std::optional<std::int64_t> ScoreStore::gameWithReplay(const std::string& replaySha256) {
    Lease db(*this);
    Rows rows;
    if (!db->run("SELECT id FROM games WHERE replay_sha256 = ?", {text(replaySha256)}, &rows) || rows.empty())
        return std::nullopt;
    return toNumber(rows[0][0]);
}

// Opens and closes the transaction around addInTransaction(), which must not end it itself.
ScoreStore::AddResult ScoreStore::add(const NewGame& game) {
    Lease db(*this);
    if (!db->run(db->beginWriting(), {})) {
        noteError("starting a transaction", *db);
        return {};
    }
    AddResult result = addInTransaction(*db, game);
    // Any other outcome rolls back, which also undoes a name claimed in the same transaction. A
    // name is thus never kept without its first game.
    const bool keep = result.outcome == Outcome::added;
    if (!db->run(keep ? "COMMIT" : "ROLLBACK", {})) {
        noteError(keep ? "committing a game" : "rolling back", *db);
        if (keep) db->run("ROLLBACK", {});
        // After a failed commit the id is dropped, since the game cannot be counted as kept. A
        // failed rollback leaves the answer as it was, because nothing was to be stored.
        return keep ? AddResult{} : result;
    }
    return result;
}

ScoreStore::AddResult ScoreStore::addInTransaction(SqlConnection& db, const NewGame& game) {
    AddResult result;
    Rows rows;
    // Comes before the name is touched, so a file already on the board is answered as a duplicate
    // whatever name or token comes with it.
    if (!db.run("SELECT id FROM games WHERE replay_sha256 = ?", {text(game.replaySha256)}, &rows)) {
        noteError("looking for the same file", db);
        return result;
    }
    if (!rows.empty()) return {Outcome::duplicate, toNumber(rows[0][0]), false};
    // A free name is claimed here; when another board claimed it a moment ago, its hash is read.
    if (!db.run("INSERT INTO players (name, token_hash, claimed) VALUES (?, ?, ?)"
                " ON CONFLICT (name) DO NOTHING RETURNING name",
                {text(game.name), text(game.tokenHash), text(game.submitted)}, &rows)) {
        noteError("claiming a name", db);
        return result;
    }
    // RETURNING gives a row only when the insert took place, so no row means the name already had
    // an owner.
    result.claimedName = !rows.empty();
    if (!result.claimedName) {
        if (!db.run("SELECT token_hash FROM players WHERE name = ?", {text(game.name)}, &rows) || rows.empty()) {
            noteError("reading a name's owner", db);
            return result;
        }
        // Both sides are hashes; the token itself does not reach this code.
        if (rows[0][0].value_or("") != game.tokenHash) return {Outcome::nameTaken, 0, false};
    }
    if (!db.run("INSERT INTO games (name, score, updates, checksum, replay_sha256, replay, submitted)"
                " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (replay_sha256) DO NOTHING RETURNING id",
                {text(game.name), number(game.score), number(game.updates), text(game.checksum),
                 text(game.replaySha256), {game.replay, SqlConnection::Type::bytes}, text(game.submitted)},
                &rows)) {
        noteError("adding a game", db);
        return result;
    }
    if (rows.empty()) {
        // The same file came through another board at the same moment: that one stands.
        if (!db.run("SELECT id FROM games WHERE replay_sha256 = ?", {text(game.replaySha256)}, &rows) ||
            rows.empty()) {
            noteError("finding the same file", db);
            return result;
        }
        return {Outcome::duplicate, toNumber(rows[0][0]), false};
    }
    // Set only once the game's row exists, as this is the outcome add() commits on.
    result.outcome = Outcome::added;
    result.id = toNumber(rows[0][0]);
    return result;
}

std::optional<BoardEntry> ScoreStore::entry(std::int64_t id) {
    Lease db(*this);
    Rows rows;
    if (!db->run(std::string("SELECT ") + entryColumns + " FROM games WHERE id = ?", {number(id)}, &rows) ||
        rows.empty())
        return std::nullopt;
    BoardEntry e = entryFrom(rows[0], 0);
    // Every other name with a game that beats this one (a higher score, or the same earlier)
    // ranks before it.
    Rows ahead;
    // Names are counted, not games, and the game's own name is left out. If Ann has 900 and 850
    // and Cy has an earlier 700, Bob's 700 has two names ahead and ranks 3, even if Bob has a
    // better game too.
    if (!db->run("SELECT COUNT(DISTINCT name) FROM games WHERE name <> ? AND (score > ? OR (score = ? AND id < ?))",
                 {text(e.name), number(e.score), number(e.score), number(e.id)}, &ahead) ||
        ahead.empty()) {
        noteError("ranking a game", *db);
        return std::nullopt;
    }
    e.rank = toNumber(ahead[0][0]) + 1;
    return e;
}

std::vector<BoardEntry> ScoreStore::ranking(std::int64_t limit, std::int64_t offset, std::int64_t& total) {
    Lease db(*this);
    std::vector<BoardEntry> entries;
    Rows rows;
    total = 0;
    if (!db->run("SELECT COUNT(*) FROM players", {}, &rows) || rows.empty()) {
        noteError("counting the names", *db);
        return entries;
    }
    // Players can stand for ranked names because add() commits a claim only along with a game. The
    // count and the page are separate statements, so a game added between them may show in just
    // one.
    total = toNumber(rows[0][0]);
    // The inner query numbers each name's games from the best, the lower id winning a tie, and
    // place 1 keeps one game a name. LIMIT and OFFSET therefore count names. The order must match
    // the comparison in entry(), or the two would give different ranks.
    const std::string sql =
        std::string("SELECT ") + entryColumns + " FROM (SELECT " + entryColumns +
        ", ROW_NUMBER() OVER (PARTITION BY name ORDER BY score DESC, id) AS place FROM games) AS each_name"
        " WHERE place = 1 ORDER BY score DESC, id LIMIT ? OFFSET ?";
    if (!db->run(sql, {number(limit), number(offset)}, &rows)) {
        noteError("reading the ranking", *db);
        return entries;
    }
    // Ranks go on from the offset: with offset 20 the first row gets 20 + 0 + 1 = 21.
    for (std::size_t i = 0; i < rows.size(); ++i)
        entries.push_back(entryFrom(rows[i], offset + static_cast<std::int64_t>(i) + 1));
    return entries;
}

std::optional<std::string> ScoreStore::replay(std::int64_t id) {
    Lease db(*this);
    Rows rows;
    if (!db->run("SELECT replay FROM games WHERE id = ?", {number(id)}, &rows) || rows.empty() || !rows[0][0])
        return std::nullopt;
    return rows[0][0];
}

// Runs a real statement, as a connection's status alone can be out of date. It needs a lease like
// any other call, so it waits while all connections are busy.
bool ScoreStore::healthy() {
    Lease db(*this);
    Rows rows;
    return db->run("SELECT 1", {}, &rows) && rows.size() == 1;
}

// Returns a copy made under the lock, since another thread may replace the text at any time.
std::string ScoreStore::lastError() {
    std::lock_guard<std::mutex> lock(mutex);
    return error;
}

// Keeps only the latest error. It takes the mutex that guards the idle list, so it must not be
// called with that mutex held; a lease is no obstacle, as it releases the mutex once it has its
// connection.
void ScoreStore::noteError(const std::string& what, SqlConnection& db) {
    std::lock_guard<std::mutex> lock(mutex);
    error = what + ": " + db.message();
}
