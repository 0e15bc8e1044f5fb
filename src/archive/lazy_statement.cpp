// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/lazy_statement.h"

namespace {

// Stands in for a statement that has not been prepared yet. It holds the SQL text and a reference
// to the connection, and every call goes through get(), which prepares the real statement the
// first time and hands back the same one from then on. Any call can therefore be the one that
// throws a preparation error, a bind or a reset as well as a step.
class lazy_statement : public sql_statement {
public:
    lazy_statement(sql_connection& db, std::string sql) : db_(db), sql_(std::move(sql)) {}

    void bind_int(int index, std::int64_t value) override { get().bind_int(index, value); }
    void bind_double(int index, double value) override { get().bind_double(index, value); }
    void bind_text(int index, std::string_view value) override { get().bind_text(index, value); }
    void bind_blob(int index, const void* data, std::size_t size) override {
        get().bind_blob(index, data, size);
    }
    void bind_null(int index) override { get().bind_null(index); }
    void bind_blob_kept(int index, const void* data, std::size_t size) override {
        get().bind_blob_kept(index, data, size);
    }
    void bind_text_kept(int index, std::string_view value) override {
        get().bind_text_kept(index, value);
    }
    bool step() override { return get().step(); }
    void reset() override { get().reset(); }
    bool is_null(int column) override { return get().is_null(column); }
    std::int64_t column_int(int column) override { return get().column_int(column); }
    double column_double(int column) override { return get().column_double(column); }
    std::string column_text(int column) override { return get().column_text(column); }
    std::vector<std::uint8_t> column_blob(int column) override { return get().column_blob(column); }

private:
    sql_statement& get() {
        // If prepare throws, statement_ stays empty and the next call tries again; once it is set,
        // bindings and rows live in that one object.
        if (!statement_) {
            statement_ = db_.prepare(sql_);
        }
        return *statement_;
    }

    sql_connection& db_;
    std::string sql_;
    std::unique_ptr<sql_statement> statement_;
};

}  // namespace

std::unique_ptr<sql_statement> prepare_lazily(sql_connection& db, std::string sql) {
    return std::make_unique<lazy_statement>(db, std::move(sql));
}
