// A windowless instance with a column of every type, in which expressions are compiled and evaluated.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "expr/compile.h"
#include "expr/dependencies.h"
#include "expr/evaluate.h"
#include "model/instance.h"
#include "model/objects.h"
#include "support/regional.h"

// Row 0 has values in the first nine columns and row 1 in the first two. The remaining cells are
// null, so nn, ns, nd and nt supply a null of each main type in both rows.
class Expressions : public testing::Test {
protected:
    // Column numbers start at 1 and must keep the order of the array in the constructor.
    enum Column { kN = 1, kS, kD, kT, kDt, kDec, kR, kL, kU, kStamp, kNoNumber, kNoText, kNoDate, kNoTime };

    // The views do not own their text. A fmt::format result in a case list lives until the end of
    // the full call, which is long enough because the cases are read within it.
    struct Case {
        std::string_view text, expected;
    };

    Expressions() {
        using enum RvColumnType;
        const std::pair<const char*, RvColumnType> columns[] = {
            {"n", Number},    {"s", Char},  {"d", Date},  {"t", Time},         {"dt", DateTime},
            {"dec", Decimal}, {"r", Real},  {"l", Long},  {"u", UnsignedLong}, {"stamp", Timestamp},
            {"nn", Number},   {"ns", Char}, {"nd", Date}, {"nt", Time}};
        for (const auto& [name, type] : columns) {
            RvColumnDesc column;
            column.name = name;
            column.type = type;
            column.length = 20;
            view.table().addColumn(std::move(column));
        }
        // The values follow the column order from n to u. The trailing blanks in s matter to the
        // tests of comparison, in and case.
        addRow({10.0, std::string{"abc  "}, RvDateTime::makeDate(2001, 3, 5), RvDateTime::makeTime(10, 20, 30, 500000),
                RvDateTime::make(2001, 3, 5, 14, 7, 9), *RvDecimal::parse("1.25"), 0.5f, int32_t{-7}, UINT32_MAX});
        addRow({20.0, std::string{"Def"}});
    }

    RvRowStore& rows() { return *view.table().rows; }
    void addRow(const std::vector<RvValue>& values) { rows().append(rows().makeRow(std::span{values})); }

    RvParsedExpr parse(std::string_view text, RvAttrKind kind = RvAttrKind::Any) {
        return rvExprParse(RvViewScope{view}, text, kind);
    }

    // A text that does not compile is recorded as a test failure, but the empty root is still
    // returned, so evaluating it afterwards would dereference null.
    RvAttr compile(std::string_view text, RvAttrKind kind = RvAttrKind::Any, RvExprForm form = RvExprForm::Expression) {
        const RvParsedExpr parsed = rvExprParse(RvViewScope{view}, text, kind, form);
        EXPECT_TRUE(parsed.root) << text << ": " << parsed.error;
        return parsed.root;
    }

    RvAttr attribute(std::string_view text, RvAttrKind kind) { return compile(text, kind, RvExprForm::DefaultFirst); }

    template <class Record>
    Record& place(RvBand& band, std::string name) {
        // The name has to be set before enterName, which receives just the object. The band shares
        // ownership, so the returned reference is good until the object is destroyed.
        RvObject& object = band.add(std::make_shared<Record>());
        object.name = std::move(name);
        view.enterName(object);
        return *object.as<Record>();
    }

    // The text is compiled before the field is placed, so it can name fields added earlier but not
    // the field itself. Dependencies are registered last, once the expression is set.
    RvCompute& addField(std::string name, std::string_view text, RvBand* band = nullptr) {
        const RvAttr expression = compile(text);
        RvCompute& field = place<RvCompute>(band ? *band : *view.detail, std::move(name));
        field.expression = expression;
        rvRegisterObjectDeps(view, field);
        return field;
    }

    // Texts come in quotes, and dates as literals.
    std::string valueOf(const RvAttr& root, int row = 0) {
        const RvEvalContext context{view, row};
        // The kind of the compiled root selects the evaluator. Booleans have no null and come out
        // as true or false, while the other kinds can give "null".
        switch (root->kind) {
        case RvAttrKind::Boolean: return rvExprEvalBool(root, context) ? "true" : "false";
        case RvAttrKind::Double: {
            const double number = rvExprEvalNumber(root, context);
            // Fifteen significant digits hide binary rounding noise, so 1.01 prints as "1.01".
            return rvIsNull(number) ? "null" : fmt::format("{:.15g}", number);
        }
        case RvAttrKind::Time:
        case RvAttrKind::DateTime: {
            const RvDateTime value = rvExprEvalDateTime(root, context);
            // The literal shows just the parts that the value has: a date without a time has no
            // clock part, and a time without a date no day.
            return value.isNull() ? "null"
                                  : value.literal(!value.hasTime()   ? RvDateTimeKind::Date
                                                  : !value.hasDate() ? RvDateTimeKind::Time
                                                                     : RvDateTimeKind::DateTime);
        }
        default: {
            // The quotes make trailing blanks visible and tell the text 'null' from a null.
            const std::optional<std::string> text = rvExprEvalString(root, context);
            return text ? "'" + *text + "'" : "null";
        }
        }
    }

    // The value, or the compiler's message.
    std::string evaluate(std::string_view text, int row = 0) {
        const RvParsedExpr parsed = parse(text);
        return parsed.root ? valueOf(parsed.root, row) : parsed.error;
    }

    void expectResults(std::initializer_list<Case> cases, int row = 0) {
        for (const auto& [text, expected] : cases)
            EXPECT_EQ(evaluate(text, row), expected) << text;
    }

    void expectAll(std::string_view expected, std::initializer_list<std::string_view> texts) {
        for (const std::string_view text : texts)
            EXPECT_EQ(evaluate(text), expected) << text;
    }

    // The order matters: the regional settings are in place before the instance is made and
    // outlast it, and view can be bound only after instance.
    RegionalSettings regional;
    std::shared_ptr<RvInstance> instance = RvInstance::create();
    RvInstance& view = *instance;
};
