// ScoreStore: where the board keeps its players and games, in SQLite or PostgreSQL, with
// one schema and the same statements for both (through SqlConnection).
//
// The schema is made and brought up to date by the store itself when it opens: a table
// board_migrations holds the number of every migration applied, and each one runs in its
// own transaction, so that a store opened by a newer board is moved on exactly once, also
// when two boards open it at the same time.
//
//   board_migrations  version (the migration's number), applied (UTC time)
//   players           name (unique), token_hash (SHA-256 of the token), claimed
//   games             id, name (a player), score, updates, checksum, replay_sha256
//                     (unique), replay (the file's bytes), submitted
//
// Each name's best game is its highest score, the earliest of equal ones; the ranking lists
// the best games by score, then by who got it first (the lower id). Every call is safe
// from many threads at once (each takes a connection of its own from the store's few); each
// change is committed before it returns, so what the board acknowledges is on disk.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "board/client/BoardEntry.h"
#include "board/SqlConnection.h"

class ScoreStore {
public:
    // A game to keep.
    struct NewGame {
        std::string name;
        std::string tokenHash;  // the hash a new name is claimed with, or the owner's
        std::int64_t score = 0;
        std::int64_t updates = 0;
        std::string checksum;
        std::string replaySha256;
        std::string replay;
        std::string submitted;
    };
    enum class Outcome { added, duplicate, nameTaken, failed };
    struct AddResult {
        Outcome outcome = Outcome::failed;
        std::int64_t id = 0;  // the new game's id, or the earlier one of the same file
        bool claimedName = false;  // the game was the name's first: its token is new
    };

    // Takes the connections (all to one database) and brings the schema up to date through the
    // first; opened() says whether that worked.
    explicit ScoreStore(std::vector<std::unique_ptr<SqlConnection>> connections);
    bool opened() const { return ready; }

    // The migrations, in order: each an SQL text in which BLOB, IDENTITY and BIGINT stand
    // for the database's own words.
    static const std::vector<std::string>& migrations();

    // The time now as the store keeps every time: UTC to the second, "2027-01-05T04:33:48Z".
    static std::string nowUtc();

    // The store's schema version after opening (the number of migrations applied).
    int schemaVersion();
    // The token hash a name is claimed with, or nothing for a free name.
    std::optional<std::string> tokenHashOf(const std::string& name);
    // The id of the game submitted with this file, if one was.
    std::optional<std::int64_t> gameWithReplay(const std::string& replaySha256);
    // Adds a game in one transaction: claims the name when it is free, refuses it when it is
    // claimed with another token hash, and finds the earlier game of the same file.
    AddResult add(const NewGame& game);
    // One game with its rank among the best games (the rank its score would have when it is
    // not its name's best).
    std::optional<BoardEntry> entry(std::int64_t id);
    // The ranking, from `offset` on, at most `limit` entries; `total` is the number of names.
    std::vector<BoardEntry> ranking(std::int64_t limit, std::int64_t offset, std::int64_t& total);
    // A game's replay file.
    std::optional<std::string> replay(std::int64_t id);
    // Whether the database answers.
    bool healthy();
    // The last failure, in words, for the log.
    std::string lastError();

private:
    // A connection taken for one call, handed back when it goes.
    class Lease {
    public:
        explicit Lease(ScoreStore& store);
        ~Lease();
        SqlConnection& operator*() const { return *connection; }
        SqlConnection* operator->() const { return connection; }

    private:
        ScoreStore& store;
        SqlConnection* connection;
    };
    bool migrate(SqlConnection& db);
    // Runs the game's insert inside an open transaction.
    AddResult addInTransaction(SqlConnection& db, const NewGame& game);
    void noteError(const std::string& what, SqlConnection& db);

    std::vector<std::unique_ptr<SqlConnection>> all;
    std::vector<SqlConnection*> idle;
    std::mutex mutex;
    std::condition_variable handedBack;
    std::string error;
    int version = 0;
    bool ready = false;
};
