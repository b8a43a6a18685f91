// What the names in an expression stand for while it is compiled.
#pragma once

#include <optional>
#include <string_view>

#include "model/expression.h"

class RvExprScope {
public:
    struct Column {
        std::string_view name;
        RvColumnType type;
        int length;
    };
    struct Argument {
        int index;
        RvExprType type;
    };

    virtual ~RvExprScope() = default;

    // Columns are numbered from 1. Names arrive in lower case.
    virtual std::optional<Column> column(int number) const = 0;
    virtual std::optional<int> findColumn(std::string_view name) const = 0;
    virtual std::optional<RvExprType> findComputed(std::string_view name) const = 0;
    virtual std::optional<Argument> findArgument(std::string_view name) const = 0;
    virtual int groupCount() const = 0;

    // Resolves script functions; null disables them.
    virtual void* hostContext() const = 0;

    // Told of every column reference that is compiled.
    virtual void columnReferenced(int /*number*/) const {}
};

// Reads the instance as it is at each question, so it needs no rebuilding and costs nothing to make.
class RvViewScope : public RvExprScope {
public:
    explicit RvViewScope(const RvInstance& view);
    RvViewScope(const RvInstance& view, const RvTableDesc& table) : view_{view}, table_{table} {}

    std::optional<Column> column(int number) const override;
    std::optional<int> findColumn(std::string_view name) const override;
    std::optional<RvExprType> findComputed(std::string_view name) const override;
    std::optional<Argument> findArgument(std::string_view name) const override;
    int groupCount() const override;
    void* hostContext() const override;

private:
    const RvInstance& view_;
    const RvTableDesc& table_;
};
