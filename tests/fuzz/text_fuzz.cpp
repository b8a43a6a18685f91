// The ways in that take text: definitions, expressions, Describe and Modify, style descriptions, criteria, display
// formats and edit masks.
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/generate.h>
#include <recordview/rows.h>
#include <recordview/syntax.h>

#include <optional>

#include "base/display_format.h"
#include "base/edit_mask.h"
#include "base/pool.h"
#include "compiler/compile.h"
#include "data/query/criteria.h"
#include "data/query/merge.h"
#include "expr/compile.h"
#include "expr/evaluate.h"
#include "expr/scope.h"
#include "fuzz/engine.h"
#include "model/instance.h"
#include "model/value.h"
#include "support/database.h"
#include "support/definitions.h"
#include "support/message_boxes.h"
#include "support/regional.h"
#include "support/view.h"

namespace {

// Feeds short texts taken from the sources of the tests and examples to a fuzz engine, one test
// for each way in. Every test holds regional settings, gathers its seeds and gives fuzz() a
// callback that drives one text through the product. The callbacks check no result themselves: a
// refused text is as good an answer as an accepted one. Expressions, Describe and Criteria share
// one view among all their inputs, so they forget message boxes after each input, while the
// definition, style and Modify runs build a new view each time.
bool startsWith(std::string_view text, std::string_view prefix) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && text.substr(start).starts_with(prefix);
}

// Definitions of the examples and the tests, of one release.
std::vector<std::string> definitions(std::string_view release) {
    std::vector<std::string> seeds;
    // The blanks before the text are skipped, so a raw literal that begins with a line break and
    // then "release 6" is kept too.
    const auto keep = [&](std::string_view text) { return startsWith(text, release); };
    for (const char* folder : {"tests", "examples"})
        for (std::string& text : literalsOf(folder, ".cpp", keep))
            seeds.push_back(std::move(text));
    for (std::string& text : filesOf("examples", ".rvd"))
        if (keep(text))
            seeds.push_back(std::move(text));
    return seeds;
}

// Counts bytes: a text of 399 passes, one of 400 does not, and the empty text passes.
bool isShort(std::string_view text) {
    return text.size() < 400;
}

// Answers every message box, and forgets it.
struct QuietBoxes {
    ~QuietBoxes() { forget(); }
    void forget() {
        boxes.shown.clear();
        // clear() keeps the capacity, so this asks for the memory back as well; one input with
        // many boxes then leaves little behind for the next.
        boxes.shown.shrink_to_fit();
    }
    MessageBoxes boxes;
};

// A definition is compiled, shown, painted and written out again.
void showDefinition(const std::string& text) {
    // Declared first and so destroyed last: boxes are still answered while the view below is torn
    // down.
    QuietBoxes quiet;
    RvCompiled compiled = rvCompileQuietly(text);
    if (!compiled.view)
        return;
    // Refusing to make the window is an answer too.
    std::optional<View> view;
    // The optional lets the view be made inside the try and used after it. Only a runtime_error
    // counts as a refusal; another exception leaves the function. The instance is moved from here
    // on, so compiled.view must not be used again.
    try {
        view.emplace(std::move(compiled.view));
    } catch (const std::runtime_error&) {
        return;
    }
    // Lets the window handle its waiting messages, painting among them, before it is asked for its
    // syntax.
    pumpMessages();
    const std::string syntax = view->describe("recordview.syntax");
    // The syntax written out goes through the compiler once more. Its result is dropped: neither
    // success nor equality with the first text is demanded.
    rvCompileQuietly(syntax);
}

TEST(Fuzz, DefinitionRelease6) {
    const RegionalSettings regional;
    // Each input may cost two compilations and a window, and ciRuns is 60 here against 400 for the
    // tests that evaluate short texts on a view already made.
    fuzz({.name = "DefinitionRelease6", .seeds = definitions("release 6"), .run = showDefinition, .ciRuns = 60});
}

TEST(Fuzz, DefinitionRelease1) {
    const RegionalSettings regional;
    fuzz({.name = "DefinitionRelease1", .seeds = definitions("release 1"), .run = showDefinition, .ciRuns = 60});
}

TEST(Fuzz, Expressions) {
    const RegionalSettings regional;
    QuietBoxes quiet;
    RvCompiled compiled = rvCompileQuietly(kEveryKindOfObject);
    ASSERT_TRUE(compiled.view) << compiled.error;
    // Refers into compiled, which must therefore outlive the fuzz() call. No window is made: the
    // expressions are evaluated on the bare instance.
    RvInstance& view = *compiled.view;
    std::vector<std::string> seeds = literalsOf("tests/expr", ".cpp", isShort);
    for (std::string& text : literalsOf("tests/compiler", ".cpp", isShort))
        seeds.push_back(std::move(text));
    // The kinds asked of the parser, each tried for every text. The parsed root has a kind of its
    // own, which may be one not listed here.
    const RvAttrKind kinds[] = {RvAttrKind::Any, RvAttrKind::Boolean, RvAttrKind::Double, RvAttrKind::String,
                                RvAttrKind::DateTime};
    fuzz({.name = "Expressions",
          .seeds = std::move(seeds),
          .run =
              [&](const std::string& text) {
                  for (const RvAttrKind kind : kinds) {
                      const RvParsedExpr parsed = rvExprParse(RvViewScope{view}, text, kind);
                      // The text is no expression of this kind, but it may still be one of the
                      // next.
                      if (!parsed.root)
                          continue;
                      const RvEvalContext context{view, 0};
                      // Chosen by the root's kind and not by the kind asked for: a text parsed as
                      // Any whose root is an Integer goes to the number evaluator. Kinds without a
                      // case go to the string evaluator.
                      switch (parsed.root->kind) {
                      case RvAttrKind::Boolean: rvExprEvalBool(parsed.root, context); break;
                      case RvAttrKind::Double:
                      case RvAttrKind::Integer: rvExprEvalNumber(parsed.root, context); break;
                      case RvAttrKind::Date:
                      case RvAttrKind::Time:
                      case RvAttrKind::DateTime: rvExprEvalDateTime(parsed.root, context); break;
                      default: rvExprEvalString(parsed.root, context);
                      }
                  }
                  // quiet lives through all the runs, so without this its record of boxes would
                  // grow with every input.
                  quiet.forget();
              },
          .ciRuns = 400});
}

TEST(Fuzz, Describe) {
    const RegionalSettings regional;
    QuietBoxes quiet;
    // Made once, since a request only reads from it; Modify below needs a new view each time.
    const View view{kEveryKindOfObject};
    fuzz({.name = "Describe",
          .seeds = literalsOf("tests/props", ".cpp", isShort),
          .run =
              [&](const std::string& request) {
                  view.describe(request);
                  quiet.forget();
              },
          .ciRuns = 400});
}

TEST(Fuzz, Modify) {
    const RegionalSettings regional;
    std::vector<std::string> seeds = literalsOf("tests/props", ".cpp", isShort);
    for (std::string& text : literalsOf("tests/window", ".cpp", isShort))
        seeds.push_back(std::move(text));
    fuzz({.name = "Modify",
          .seeds = std::move(seeds),
          .run =
              [](const std::string& statements) {
                  QuietBoxes quiet;
                  // Statements change the view, so each input starts from the same definition.
                  // With a shared view, a failure could depend on the inputs before it and not be
                  // repeated from its own text.
                  const View view{kEveryKindOfObject, {.style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL}};
                  view.modify(statements);
                  pumpMessages();
                  view.describe("recordview.syntax");
              },
          .ciRuns = 60});
}

TEST(Fuzz, StyleDescriptions) {
    const RegionalSettings regional;
    // The columns fill different members: one has a length, one an expression, one only a name and
    // a type, and one a heading with a line break.
    const std::vector<RvSyntaxDescColumn> columns{{.name = "region", .type = 1, .length = 10},
                                                  {.name = "twice", .type = 2, .expression = "amount * 2"},
                                                  {.name = "born", .type = 5},
                                                  {.name = "amount", .type = 2, .heading = "Amount\r\nnet"}};
    // The description ends in an array of columns. The block is its head, zeroed up to that array,
    // followed by the bytes of the four columns, so the array runs past the size that the type
    // declares.
    std::string block(offsetof(RvSyntaxDesc, columns), '\0');
    block.append(reinterpret_cast<const char*>(columns.data()), columns.size() * sizeof(RvSyntaxDescColumn));
    // Taken only after the append, which may move the buffer. The block must not grow from here
    // on, or the pointer dangles.
    auto* description = reinterpret_cast<RvSyntaxDesc*>(block.data());
    description->count = columns.size();
    const auto isStyle = [](std::string_view text) {
        // "style(" counts anywhere in the text, "recordview(" only at its start.
        return isShort(text) && (startsWith(text, "style(") || startsWith(text, "recordview(") ||
                                 text.find("style(") != std::string_view::npos);
    };
    fuzz({.name = "StyleDescriptions",
          .seeds = literalsOf("tests/props", ".cpp", isStyle),
          .run =
              [&](const std::string& style) {
                  QuietBoxes quiet;
                  // Outlives the use of the syntax below, which is built with this pool.
                  RvPool pool;
                  char error[256] = "";
                  // A null result is a refusal, and the message in error is not looked at.
                  if (const char* syntax =
                          rvSyntaxFromDesc(pool.get(), nullptr, description, nullptr, nullptr, style.c_str(), error))
                      showDefinition(syntax);
              },
          .ciRuns = 100});
}

// Its four columns match the table that Criteria creates, in the order of the select given to
// rvQueryApply, and each has a tabsequence, as the test types into all of them.
constexpr char kPeople[] = R"rv(release 6;
table(column=(type=long key=yes update=yes name=id dbname="people.id")
    column=(type=char(20) update=yes name=name dbname="people.name")
    column=(type=date update=yes name=born dbname="people.born")
    column=(type=decimal(2) update=yes name=paid dbname="people.paid")
    retrieve="select id, name, born, paid from people where id > 0 order by id" update="people")
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20)
column(band=detail id=3 x="90" y="0" height="16" width="60" tabsequence=30)
column(band=detail id=4 x="150" y="0" height="16" width="60" tabsequence=40)
)rv";

// Each criterion is read for every type of column, typed into a cell of query mode, and written as SQL.
TEST(Fuzz, Criteria) {
    const RegionalSettings regional;
    QuietBoxes quiet;
    const Database db{"create table people(id integer primary key, name varchar(20), born date, paid decimal(9, 2))"};
    View view{kPeople};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    view.reply(RVN_ITEM_ERROR, 1);
    // An empty answer means that the change was taken. Query mode is set once and stays on for
    // every input.
    ASSERT_EQ(view.modify("recordview.querymode=yes"), "");
    const RvColumnType types[] = {RvColumnType::Number,   RvColumnType::Char,    RvColumnType::Date, RvColumnType::Time,
                                  RvColumnType::DateTime, RvColumnType::Decimal, RvColumnType::Long};
    const auto isCriterion = [](std::string_view text) { return text.size() < 80; };
    fuzz({.name = "Criteria",
          .seeds = literalsOf("tests/data/query_mode_test.cpp", "", isCriterion),
          .run =
              [&](const std::string& text) {
                  for (const RvColumnType type : types)
                      rvParseCriterion(text, type);
                  for (short column = 1; column <= 4; ++column) {
                      // Alternates between two rows: columns 1 and 3 are typed in row 2, columns 2
                      // and 4 in row 1. Both rows thus hold criteria when the query is built.
                      rvSetCurrentRowCol(view, 1 + column % 2, column);
                      rvSetCurrentText(view, text.c_str());
                      // Typed text is still only in the edit; accepting it here comes before the
                      // move to the next cell and before the query is applied.
                      view.send(RVM_ACCEPTTEXT);
                  }
                  // Unlike the retrieve of kPeople, this select has no where clause of its own.
                  rvQueryApply(view.instance(), db.transaction(),
                               "select id, name, born, paid from people order by id");
                  quiet.forget();
                  // The view lives through all runs, so its recorded events are dropped like the
                  // boxes.
                  view.events.clear();
                  view.events.shrink_to_fit();
              },
          .ciRuns = 200});
}

TEST(Fuzz, FormatsAndMasks) {
    const RegionalSettings regional;
    std::vector<std::string> seeds = literalsOf("tests/host/format_test.cpp", "", isShort);
    for (std::string& text : literalsOf("tests/host/edit_mask_test.cpp", "", isShort))
        seeds.push_back(std::move(text));
    // Month, day, minute and second have one digit each, so a format's leading zeros matter.
    const RvDateTime moment = RvDateTime::make(2001, 3, 5, 14, 7, 9);
    // Negative, above a thousand, and a tie when rounded to two places.
    const RvDecimal amount = RvDecimal::parse("-1234.565").value();
    const RvMaskKind kinds[] = {RvMaskKind::Text, RvMaskKind::Number,   RvMaskKind::Date,
                                RvMaskKind::Time, RvMaskKind::DateTime, RvMaskKind::Decimal};
    // Each value goes to every kind of mask that the text is valid for, so a date mask also meets
    // "abc" and "1e300".
    const char* values[] = {"", "abc", "-12.5", "2001-03-05", "14:07:09", "2001-03-05 14:07:09", "1e300"};
    fuzz({.name = "FormatsAndMasks",
          .seeds = std::move(seeds),
          .run =
              [&](const std::string& text) {
                  for (const RvFormatKind kind : {RvFormatKind::Number, RvFormatKind::DateTime, RvFormatKind::String}) {
                      const std::optional<RvDisplayFormat> format = RvDisplayFormat::compile(text, kind);
                      if (!format)
                          continue;
                      // The kind that the format was compiled for does not limit what it is given:
                      // a string format gets numbers and dates too. Written out in full, 1e300 has
                      // 301 digits.
                      for (const double number : {0.0, -1.5, 1e300, 123456789.125})
                          format->number(number);
                      format->number(0, true);
                      format->real(-2.5f);
                      format->decimal(amount);
                      format->dateTime(moment);
                      format->string("text");
                      format->editForm().dateTime(moment);
                  }
                  // Only a mask found valid for a kind is applied as that kind, which gives at
                  // most 6 times 7 applications for a text.
                  for (const RvMaskKind kind : kinds)
                      if (rvIsValidEditMask(text, kind))
                          for (const char* value : values)
                              rvApplyEditMask(text, kind, value);
              },
          .ciRuns = 400});
}

}  // namespace
