/*
 * Computes the value of an aggregate expression over a range of rows. rvAggrCompute chooses a
 * helper by operator, and the helpers read rows through a Scan, which leaves out removed rows,
 * nulls and, for a distinct aggregate, repeated keys. Two further paths save reading all rows
 * after a change: sums, averages and counts keep a tally that is adjusted row by row, and the
 * variance family resumes from stored checkpoints. Both require an argument that reads nothing but
 * its own row, as otherwise a change in one row could alter the values of others.
 */
#include "data/order/aggregate_functions.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "base/exact_sum.h"
#include "data/order/key_values.h"
#include "expr/evaluate.h"
#include "model/expr_node.h"
#include "model/row_store.h"
#include "model/table.h"

namespace {

// The operands of LARGE and SMALL.
constexpr size_t kReturned = 0, kRanked = 1, kRank = 2;

// The order of reading for first and last values, and the end of the sorted list to count from for
// ranks.
enum class Direction { Forwards, Backwards };

// The rows of a range that an aggregate takes, and the values of one of its operands in them.
class Scan {
public:
    // The range is clamped so that size() is never negative: -2 to 50 over 10 rows becomes 0 to
    // 10, and 12 to 50 becomes the empty 12 to 12. The aggregate is held by reference and must
    // outlive the scan.
    Scan(const RvExprNode& aggregate, const RvEvalContext& context, RvRowRange rows, size_t operand = 0)
        : aggregate_{aggregate},
          argument_{aggregate[operand]},
          context_{context},
          order_{rows.order},
          first_{std::max(rows.first, 0)},
          end_{std::max(first_, std::min<int>(rows.end, order_ ? order_->size() : context.table->rowCount()))} {}

    // With an order, steps index into it: order {5, 2, 8} from 1 on gives row 2 at step 0. A step
    // past the end falls back to plain counting, so rowAt(0) can be asked of an empty range.
    int rowAt(int step) const { return order_ && step < size() ? (*order_)[first_ + step] : first_ + step; }
    int size() const { return end_ - first_; }
    RvExprType argumentType() const { return argument_.type; }

    // Returns the scan's one context, so the next call changes what an earlier reference sees.
    const RvEvalContext& at(int row) {
        context_.row = row;
        return context_;
    }

    // An expression that runs a script may have removed rows.
    bool isGone(int row) const {
        // The store is asked whether it holds the row first, because the flags can only be read
        // from a row that is there.
        const RvRowStore& store = *context_.table->rows;
        return !store.contains(row) || store.row(row).flags.has(RvRowFlag::Removed);
    }

    std::optional<double> number(int row) {
        const double value = takes(row) ? rvExprEvalNumber(argument_, at(row)) : kRvNullNumber;
        return rvIsNull(value) ? std::nullopt : std::optional{value};
    }

    // Calls `visit(row, value)` for each value until that answers false.
    template <class Visit>
    void eachValue(RvExprType type, Visit visit, Direction direction = Direction::Forwards) {
        for (int step = 0; step < size(); ++step) {
            // Backwards, four rows are read at steps 3, 2, 1, 0. Whether a row is gone is tested
            // as it is reached, since evaluating an earlier one may have removed it.
            const int row = rowAt(direction == Direction::Forwards ? step : size() - 1 - step);
            RvValue value = takes(row) ? rvEvalKey(argument_, type, at(row)) : RvValue{};
            if (!rvIsNull(value) && !visit(row, std::move(value)))
                return;
        }
    }

private:
    // The test for removal comes first so that no key is evaluated for a missing row. With
    // distinct this also records the key, so ask once per row: a second call would answer false.
    bool takes(int row) { return !isGone(row) && (!aggregate_.as<RvAggregateSpec>().distinct || isNewKey(row)); }

    // A key with a null in it equals no other.
    bool isNewKey(int row) {
        std::string key;
        const auto append = [&](const RvExprNode& part) {
            const RvValue value = rvEvalKey(part, part.type, at(row));
            rvAppendKeyBytes(key, rvViewOf(value));
            return !rvIsNull(value);
        };
        const std::span<const RvExpr> parts = aggregate_.distinctList();
        // Without a distinct list the argument itself is the key; otherwise the parts are joined
        // and the first null one ends the joining.
        const bool complete = parts.empty()
                                  ? append(argument_)
                                  : std::ranges::all_of(parts, [&](const RvExpr& part) { return append(*part); });
        // An incomplete key is let through without being recorded. Keys 5, 5, null, null answer
        // true, false, true, true.
        return !complete || seen_.insert(std::move(key)).second;
    }

    const RvExprNode& aggregate_;
    const RvExprNode& argument_;
    // A copy, because at() moves it from row to row and the caller's context must stay as it was.
    RvEvalContext context_;
    const std::vector<int>* order_;
    int first_, end_;
    // Keys met so far. They last as long as the scan, so a distinct aggregate can make one pass
    // per Scan.
    std::unordered_set<std::string> seen_;
};

// Turns an evaluated value into a result; a null one becomes the empty result.
RvAggregateValue resultOf(RvValue value) {
    if (auto* text = std::get_if<std::string>(&value))
        return std::move(*text);
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    if (const auto* moment = std::get_if<RvDateTime>(&value))
        return *moment;
    return {};
}

using Moments = RvAggrMoments;

// Adds the rows from the step on to the totals; with checkpoints, notes the totals at each of their steps.
Moments moments(Scan& scan, int fromStep = 0, Moments total = {}, RvAggrCheckpoints* checkpoints = nullptr) {
    for (int step = fromStep; step < scan.size(); ++step) {
        // The totals are noted before the row of this step is added. With a stride of 100, entry 2
        // would hold steps 0 to 199. For the entries to stay in line, fromStep must be the step of
        // the next entry to be noted.
        if (checkpoints && step % RvAggrCheckpoints::kStride == 0)
            checkpoints->atSteps.push_back(total);
        if (const std::optional<double> value = scan.number(scan.rowAt(step))) {
            ++total.count;
            total.sum += *value;
            total.sumOfSquares += *value * *value;
        }
    }
    return total;
}

// Variance from count, sum and sum of squares. For 2, 4, 6 these are 3, 12 and 56, so the
// numerator is 3 * 56 - 144 = 24. The sample form divides by 3 * 2 and gives 4, the population
// form by 3 * 3 and gives about 2.67.
RvAggregateValue spread(const Moments& total, RvOp op) {
    const auto [count, sum, sumOfSquares] = total;
    if (count == 0)
        return {};
    // A single value has no spread; returning here also keeps the sample divisor from being zero.
    if (count == 1)
        return 0.0;
    const double divisor = count * (op == RvOp::Stdev || op == RvOp::Var ? count - 1 : count);
    // Rounding can push the numerator slightly below zero when the values are nearly equal;
    // without the floor the square root would be NaN.
    const double variance = std::max((count * sumOfSquares - sum * sum) / divisor, 0.0);
    return op == RvOp::Stdev || op == RvOp::StdevP ? std::sqrt(variance) : variance;
}

// No value means that the operator is outside this family. That differs from an empty result
// inside the optional, which is the null of a range without values.
std::optional<RvAggregateValue> fromMoments(RvOp op, const Moments& total) {
    switch (op) {
    case RvOp::Stdev:
    case RvOp::StdevP:
    case RvOp::Var:
    case RvOp::VarP: return spread(total, op);
    default: return std::nullopt;
    }
}

bool usesMoments(RvOp op) {
    // Empty totals still give an engaged optional for the family's members, so the list of
    // operators is kept in one place.
    return fromMoments(op, {}).has_value();
}

// Its value in a row is read from that row alone, without side effects, so rows before a change keep theirs.
bool readsOwnRowOnly(const RvExprNode& node) {
    // The tests depend on the order of the RvOp members: an operator added between And and Percent
    // would count as plain. Operators outside the two ranges answer false.
    const auto op = static_cast<int>(node.op);
    const bool column = node.op >= RvOp::NumberColumn && node.op <= RvOp::DateTimeColumn;
    // A column with an offset reads a neighbouring row, whose change would go unnoticed.
    if (column && node.as<RvColumnRef>().rowOffset != 0)
        return false;
    const bool plain =
        op <= static_cast<int>(RvOp::DateTimeLiteral) || (node.op >= RvOp::And && node.op <= RvOp::Percent);
    return plain && std::ranges::all_of(node.operands,
                                        [](const RvExpr& operand) { return !operand || readsOwnRowOnly(*operand); });
}

// A sum is exact until it is rounded once, so that it is the same whichever way its rows came and went.
RvAggrTally tallyOf(Scan& scan) {
    RvAggrTally tally;
    for (int step = 0; step < scan.size(); ++step) {
        if (const std::optional<double> value = scan.number(scan.rowAt(step))) {
            tally.sum.add(*value);
            // Nulls are not counted, so an average divides by the number of values and not by the
            // number of rows.
            ++tally.count;
        }
    }
    return tally;
}

RvAggregateValue countOf(Scan& scan, RvExprType type) {
    double count = 0;
    // The comparison is true each time, so the visit goes through all the values.
    scan.eachValue(type, [&count](int, const RvValue&) { return ++count != 0; });
    return count;
}

// A row that is being removed has no entry, so that the others find theirs once it has gone. Each running sum is
// exact until rounded, as a sum is, so that the last one equals the sum of the same rows.
RvAggregateValue runningSum(Scan& scan) {
    // Taking row 0 of the scan here works for an empty range too, because rowAt does not touch the
    // order then.
    RvRunningSum running{scan.rowAt(0), {}};
    running.sums.reserve(static_cast<size_t>(scan.size()));
    RvExactSum sum;
    for (int step = 0; step < scan.size(); ++step) {
        const int row = scan.rowAt(step);
        if (scan.isGone(row))
            continue;
        // A null adds nothing but still gets an entry with the sum so far: 1.5, null, 2 give 1.5,
        // 1.5, 3.5.
        if (const std::optional<double> value = scan.number(row))
            sum.add(*value);
        running.sums.push_back(sum.value());
    }
    return running;
}

RvAggregateValue firstValue(Scan& scan, RvExprType type, Direction direction) {
    RvValue found;
    // Answering false stops the scan at the first value that is not null, so the remaining rows
    // are not evaluated. If there is none, the result is empty.
    const auto keep = [&found](int, RvValue value) {
        found = std::move(value);
        return false;
    };
    scan.eachValue(type, keep, direction);
    return resultOf(std::move(found));
}

// Unlike a sort, MAX and MIN compare texts byte by byte and times without their dates.
std::weak_ordering compareForExtreme(const RvValue& a, const RvValue& b, RvExprType type) {
    // Both values must hold the alternative of the type, or std::get throws; extreme passes only
    // values that are not null and were evaluated as that type. By bytes, a lower-case a ranks
    // above an upper-case Z.
    if (type == RvExprType::String)
        return std::get<std::string>(a) <=> std::get<std::string>(b);
    if (type == RvExprType::Time)
        return RvMomentKey{std::get<RvDateTime>(a)}.time <=> RvMomentKey{std::get<RvDateTime>(b)}.time;
    return rvCompareKeys(a, b);
}

RvAggregateValue extreme(Scan& scan, RvExprType type, std::weak_ordering better) {
    RvValue best;
    scan.eachValue(type, [&](int, RvValue value) {
        // Only a strictly better value replaces the best, so among equal ones the first met stays.
        if (rvIsNull(best) || compareForExtreme(value, best, type) == better)
            best = std::move(value);
        return true;
    });
    return resultOf(std::move(best));
}

std::vector<RvAggrItem> sortedItems(Scan& scan, RvExprType type) {
    std::vector<RvAggrItem> items;
    scan.eachValue(type, [&items](int row, RvValue value) {
        items.push_back({row, std::move(value)});
        return true;
    });
    // Stability matters to ranked: among equal values the row that came first in the scan stays
    // first, and that decides which row is returned.
    std::ranges::stable_sort(items,
                             [](const auto& a, const auto& b) { return std::is_lt(rvCompareKeys(a.value, b.value)); });
    return items;
}

RvAggregateValue median(Scan& scan) {
    const std::vector<RvAggrItem> items = sortedItems(scan, RvExprType::Number);
    if (items.empty())
        return {};
    // With 1, 3, 5, 10 the upper middle is 5 at index 2, and the mean with 3 at index 1 is 4. With
    // an odd count the middle value is the answer.
    const double upper = std::get<double>(items[items.size() / 2].value);
    return items.size() % 2 != 0 ? upper : (std::get<double>(items[items.size() / 2 - 1].value) + upper) / 2;
}

// The smallest of the most frequent values; null when none occurs twice.
RvAggregateValue mode(Scan& scan) {
    const std::vector<RvAggrItem> items = sortedItems(scan, RvExprType::Number);
    RvAggregateValue best;
    // Starting at 1 means that a value needs a second occurrence to win.
    size_t longestRun = 1;
    for (size_t start = 0, next = 0; next < items.size(); ++next) {
        if (items[next].value != items[start].value)
            start = next;
        // Equal values are adjacent after the sort, and a run must be strictly longer to win. In
        // 2, 2, 5, 5, 7 the run of 5 only equals that of 2, so 2 stays.
        if (next - start + 1 > longestRun) {
            longestRun = next - start + 1;
            best = std::get<double>(items[next].value);
        }
    }
    return best;
}

RvAggregateValue ranked(const RvExprNode& aggregate, Scan scan, Direction direction) {
    // The rank is evaluated once, in the first row of the range, even if its expression would
    // differ in other rows.
    const double rank = rvExprEvalNumber(aggregate[kRank], scan.at(scan.rowAt(0)));
    // Compared as a double before the conversion to an index, so a huge rank cannot overflow it. A
    // rank of 2.7 counts as 2.
    if (rvIsNull(rank) || rank < 1 || std::trunc(rank) > scan.size())
        return {};
    const std::vector<RvAggrItem> items = sortedItems(scan, scan.argumentType());
    const auto place = static_cast<size_t>(rank);
    // Nulls and repeats are missing from the items, so the rank can fit the range and still exceed
    // the values.
    if (place > items.size())
        return {};
    // For 10, 20, 30 and rank 1, the smallest is index 0 and the largest is index 3 - 1 = 2.
    const RvAggrItem& item = items[direction == Direction::Forwards ? place - 1 : items.size() - place];
    // The answer comes from another operand in the row found, so it need not be the value that was
    // ranked.
    return resultOf(rvEvalKey(aggregate[kReturned], aggregate.type, scan.at(item.row)));
}

// The functions come in families that run number, string, date, time.
std::optional<RvExprType> memberType(RvOp op, RvOp numberMember) {
    // Takes the number member of a family and answers which type's member the operator is, or
    // nothing when it belongs to another family.
    for (const RvExprType type : {RvExprType::Number, RvExprType::String, RvExprType::Date, RvExprType::Time}) {
        if (op == rvTypedOp(numberMember, type))
            return type;
    }
    return std::nullopt;
}

}  // namespace

RvAggregateValue rvAggrCompute(const RvExprNode& aggregate, const RvEvalContext& context, RvRowRange rows) {
    const RvOp op = aggregate.op;
    // The ranked functions come before the common scan because theirs runs over the second
    // operand, not the first.
    if (memberType(op, RvOp::LargeNumber))
        return ranked(aggregate, {aggregate, context, rows, kRanked}, Direction::Backwards);
    if (memberType(op, RvOp::SmallNumber))
        return ranked(aggregate, {aggregate, context, rows, kRanked}, Direction::Forwards);

    Scan scan{aggregate, context, rows};
    if (const auto type = memberType(op, RvOp::CountNumber))
        return countOf(scan, *type);
    if (const auto type = memberType(op, RvOp::FirstNumber))
        return firstValue(scan, *type, Direction::Forwards);
    if (const auto type = memberType(op, RvOp::LastNumber))
        return firstValue(scan, *type, Direction::Backwards);
    if (const auto type = memberType(op, RvOp::MaxNumber))
        return extreme(scan, *type, std::weak_ordering::greater);
    if (const auto type = memberType(op, RvOp::MinNumber))
        return extreme(scan, *type, std::weak_ordering::less);

    // A full computation uses the same exact tally as the row-by-row path, so both round to the
    // same result.
    if (op == RvOp::Sum || op == RvOp::Avg)
        return rvAggrTallyValue(aggregate, tallyOf(scan));
    if (usesMoments(op))
        return *fromMoments(op, moments(scan));
    switch (op) {
    case RvOp::CumulativeSum: return runningSum(scan);
    case RvOp::Median: return median(scan);
    case RvOp::Mode: return mode(scan);
    default: return {};
    }
}

bool rvAggrIsTally(const RvExprNode& aggregate, RvRowRange rows) {
    const bool adds =
        aggregate.op == RvOp::Sum || aggregate.op == RvOp::Avg || memberType(aggregate.op, RvOp::CountNumber);
    // Distinct is ruled out because whether a row counts would depend on the others, and an order
    // because the tally assumes a plain range of rows.
    return adds && !rows.order && !aggregate.as<RvAggregateSpec>().distinct && !aggregate.operands.empty() &&
           aggregate.operands[0] && readsOwnRowOnly(aggregate[0]);
}

RvAggrTally rvAggrTallyRows(const RvExprNode& aggregate, const RvEvalContext& context, RvRowRange rows) {
    Scan scan{aggregate, context, rows};
    const std::optional<RvExprType> counted = memberType(aggregate.op, RvOp::CountNumber);
    if (!counted)
        return tallyOf(scan);
    // A count leaves the sum untouched, as rvAggrTallyValue reads only the count for it.
    RvAggrTally tally;
    scan.eachValue(*counted, [&tally](int, const RvValue&) { return ++tally.count != 0; });
    return tally;
}

// The direction must be 1 or -1, since it is added to the count. To replace a 5 by an 8, call with
// -1 while the row still holds 5 and with 1 once it holds 8; otherwise the wrong value is taken
// out.
void rvAggrTallyRow(const RvExprNode& aggregate, const RvEvalContext& context, int direction, RvAggrTally& tally) {
    const RvExprNode& argument = aggregate[0];
    if (const std::optional<RvExprType> counted = memberType(aggregate.op, RvOp::CountNumber)) {
        if (!rvIsNull(rvEvalKey(argument, *counted, context)))
            tally.count += direction;
        return;
    }
    const double value = rvExprEvalNumber(argument, context);
    // A null was never added, so it must not be taken out or counted either.
    if (rvIsNull(value))
        return;
    direction > 0 ? tally.sum.add(value) : tally.sum.subtract(value);
    tally.count += direction;
}

RvAggregateValue rvAggrTallyValue(const RvExprNode& aggregate, const RvAggrTally& tally) {
    switch (aggregate.op) {
    case RvOp::Sum: return tally.sum.value();
    // Without values an average is null; this test also prevents a division by zero.
    case RvOp::Avg: return tally.count == 0 ? RvAggregateValue{} : tally.sum.value() / static_cast<double>(tally.count);
    default: return static_cast<double>(tally.count);
    }
}

std::optional<RvAggregateValue> rvAggrComputeFrom(const RvExprNode& aggregate, const RvEvalContext& context,
                                                  RvRowRange rows, RvAggrCheckpoints& checkpoints) {
    const bool resumable = !rows.order && !aggregate.as<RvAggregateSpec>().distinct && !aggregate.operands.empty() &&
                           aggregate.operands[0] && readsOwnRowOnly(aggregate[0]) && usesMoments(aggregate.op);
    // The caller has to compute the aggregate in full when it gets no value here.
    if (!resumable)
        return std::nullopt;
    Scan scan{aggregate, context, rows};
    // Checkpoints count steps from the first row of the range, so a range that starts elsewhere
    // cannot use them. Changed rows are not seen here: the checkpoints passed in must all precede
    // the first change.
    if (checkpoints.first != std::max(rows.first, 0))
        checkpoints = {.first = std::max(rows.first, 0), .atSteps = {}};
    // A checkpoint past the rows there are now is of no use.
    const size_t usable =
        static_cast<size_t>((scan.size() + RvAggrCheckpoints::kStride - 1) / RvAggrCheckpoints::kStride);
    // With a stride of 100, 250 rows keep at most 3 entries, for steps 0, 100 and 200. The cut
    // also guarantees that the step resumed from lies within the range.
    if (checkpoints.atSteps.size() > usable)
        checkpoints.atSteps.resize(usable);
    if (checkpoints.atSteps.empty())
        return fromMoments(aggregate.op, moments(scan, 0, {}, &checkpoints));
    const int fromStep = static_cast<int>(checkpoints.atSteps.size() - 1) * RvAggrCheckpoints::kStride;
    const Moments start = checkpoints.atSteps.back();
    // The last entry is removed because moments notes the same totals again at that step. With 3
    // entries and a stride of 100, reading resumes at step 200 and entry 2 is put back first.
    checkpoints.atSteps.pop_back();
    return fromMoments(aggregate.op, moments(scan, fromStep, start, &checkpoints));
}
