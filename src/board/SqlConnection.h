// SqlConnection: one connection to the board's database, as the score store needs it:
// statements with "?" for their parameters, answers as rows of text, and the few words in
// which the two databases' SQL differs.
#pragma once

#include <optional>
#include <string>
#include <vector>

class SqlConnection {
public:
    // A parameter: text, a whole number (in decimal) or bytes to keep as they are.
    enum class Type { text, integer, bytes };
    struct Value {
        std::string data;
        Type type = Type::text;
    };
    // An answer's rows, each a column's text (or bytes, for a column of bytes), nothing for NULL.
    using Rows = std::vector<std::vector<std::optional<std::string>>>;
    enum class Failure { none, constraint, other };

    virtual ~SqlConnection() = default;

    // Runs one statement; false when it failed (failure() and message() say how).
    virtual bool run(const std::string& sql, const std::vector<Value>& parameters, Rows* rows = nullptr) = 0;
    virtual Failure failure() const = 0;
    virtual std::string message() const = 0;
    // What starts a transaction that will write (and waits for other writers).
    virtual std::string beginWriting() const = 0;
    // Takes the lock that keeps two boards from migrating one database at once, inside a
    // transaction; "" when the transaction's own lock does.
    virtual std::string migrationLock() const = 0;
    // The database's words for the schema's placeholders.
    virtual std::string identityColumn() const = 0;  // an id counted up by the database
    virtual std::string bytesType() const = 0;
    virtual std::string bigIntegerType() const = 0;
    // "sqlite" or "postgresql".
    virtual std::string kind() const = 0;
};
