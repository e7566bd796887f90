/*
 * Turns SQL text into calls on one SQLite handle and copies the results into plain C++ values.
 * Opening yields a connection that owns the handle and closes it on destruction. A query prepares,
 * steps and finalizes its own statement, so the rows it returns stay usable after the connection
 * is gone. Failures come back as null, false or nothing, without SQLite's error text.
 */
#include "platform/db/Database.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace db {

// The pointer leads into this record's values, so it lasts only as long as they stay unchanged.
// With duplicate column names the first one wins.
const Value* Record::Field(std::string_view column) const {
    for (size_t i = 0; i < columns.size() && i < values.size(); ++i)
        if (columns[i] == column) return &values[i];
    return nullptr;
}

Connection::~Connection() { sqlite3_close(handle_); }

std::unique_ptr<Connection> Connection::Open(const std::string& path) {
    const std::filesystem::path file(path);
    // SQLite creates the file but not its folders. "data/a.db" needs "data" first; a bare "a.db"
    // has no parent to create.
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) return nullptr;
    }
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle that must be closed; closing null does
        // nothing.
        sqlite3_close(handle);
        return nullptr;
    }
    std::unique_ptr<Connection> connection(new Connection(handle));
    // A file that is not a database opens; the first read of its schema
    // tells.
    if (!connection->Query("SELECT count(*) FROM sqlite_master")) return nullptr;
    return connection;
}

bool Connection::Execute(std::string_view sql) {
    // sqlite3_exec reads up to a terminating zero, which a string_view need not have.
    const std::string text(sql);
    return sqlite3_exec(handle_, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<std::vector<Record>> Connection::Query(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    std::vector<Record> rows;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        Record r;
        const int n = sqlite3_column_count(stmt);
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(stmt, i);
            r.columns.emplace_back(name != nullptr ? name : "");
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    r.values.emplace_back(static_cast<long long>(sqlite3_column_int64(stmt, i)));
                    break;
                case SQLITE_FLOAT:
                    r.values.emplace_back(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    // The text is fetched before its size, because fetching may convert the value
                    // and change its byte count. Using the size keeps zero bytes inside a blob.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    const int size = sqlite3_column_bytes(stmt, i);
                    r.values.emplace_back(text != nullptr ? std::string(text, static_cast<size_t>(size))
                                                          : std::string());
                    break;
                }
                default:
                    r.values.emplace_back(std::monostate{});
                    break;
            }
        }
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(stmt);
    // The loop also ends on an error; rows already read are then dropped rather than returned as a
    // partial result.
    if (step != SQLITE_DONE) return std::nullopt;
    return rows;
}

}  // namespace db
