// One SQL statement after another on a connection.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "vm/db/connection.h"
#include "vm/db/description.h"
#include "vm/db/result.h"

namespace vm {

// Every operation throws DbError.
class Statement : NonCopyable {
public:
    explicit Statement(std::shared_ptr<Connection> connection);
    ~Statement() { close(); }

    const std::shared_ptr<Connection>& connection() const { return connection_; }

    void prepare(std::string_view sql);
    void execute(std::span<const VmDbValue> values = {});
    void executeProcedure(std::string_view call, int resultSet);
    // Opens the catalog's list of a table's key columns.
    void listKeys(const std::string& owner, const std::string& table);
    SQLLEN affectedRows() const { return affectedRows_; }

    std::span<const VmDbColumn> describe(bool withOrigins);
    Result& result();
    // Empty after the last row, which closes the result.
    std::span<const VmDbValue> fetch();
    void close() noexcept;

private:
    void sendText();
    SQLRETURN sendDirectly(const std::string& sql);
    void run(std::span<const VmDbValue> values);
    void runOnce(std::span<const VmDbValue> values);
    bool hasColumns() const;
    void openResult();

    std::shared_ptr<Connection> connection_;
    OdbcHandle handle_;
    std::string sql_;
    bool onlyReads_ = false;
    bool setsSession_ = false;  // a SET or RESET, which may change the client's encoding
    size_t markers_ = 0;
    bool isPrepared_ = false;  // the driver holds sql_ ready to run
    bool isActive_ = false;    // something was sent that close() has to end
    SQLLEN affectedRows_ = 0;
    std::optional<Description> types_;  // of the open result
    std::optional<Description> described_;
    std::optional<Result> result_;
};

}  // namespace vm
