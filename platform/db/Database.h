// A database file of tables, read and written through SQL (SQLite).
//
// One Connection is one open file. A query runs to its last row before it
// returns, so no statement stays open between calls. Safe from one thread at
// a time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace db {

// A field's value: NULL, an integer, a real or a text.
using Value = std::variant<std::monostate, long long, double, std::string>;

// One row of a query: its fields by column name.
class Record {
public:
    // The field of that column; nothing when the query gave no such column.
    const Value* Field(std::string_view column) const;

    std::vector<std::string> columns;
    std::vector<Value> values;
};

class Connection {
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the database file at `path`, creating its folders and the file
    // when missing. Nothing when it cannot be opened or is no database.
    static std::unique_ptr<Connection> Open(const std::string& path);

    // Runs statements that return no rows. False on any error.
    bool Execute(std::string_view sql);
    // Runs one query and reads all its rows, in the order it gives them.
    // Nothing on any error.
    std::optional<std::vector<Record>> Query(std::string_view sql);

private:
    explicit Connection(sqlite3* handle) : handle_(handle) {}
    sqlite3* handle_;
};

}  // namespace db
