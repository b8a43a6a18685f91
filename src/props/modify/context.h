// One Modify call: the instance that its statements change, the readers of their values and the work that they leave.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/scope.h"
#include "compiler/context.h"
#include "model/attributes/attribute.h"

// Done once, after the last statement.
enum class RvPending : uint8_t {
    Relayout = 0x1,
    Relabel = 0x2,
    GridApply = 0x4,
    GridRebuild = 0x8,
    GridResort = 0x10,
    Aggregates = 0x20,
    ScrollBars = 0x40,
    Crosstab = 0x80,
};

// Every reader throws RvSyntaxError when the tokens are not what it reads.
class RvModifyContext : NonCopyable {
public:
    RvModifyContext(RvInstance& view, std::string_view statements);

    // The instance on screen, unless that is a crosstab generated from a definition of its own.
    RvInstance& target() const { return *target_; }
    bool isRedirected() const { return target_ != &shown; }
    // Again after a crosstab got a new definition.
    void findTarget();
    // For one statement on an object that only the crosstab on screen has, such as a column generated for a later
    // combination of column values: the change holds until the crosstab is generated again.
    [[nodiscard]] ScopedValue<RvInstance*> targetShown() { return {target_, &shown}; }

    int integer();
    bool boolean() { return rvRequired(rvValueOfWord(kBooleanWords, word())); }
    std::string word() { return rvRequired(tokens.word()); }
    std::string string() { return rvRequired(tokens.string()); }
    std::string wordOrString();
    // Unlike in a definition, a text that does not compile is an error.
    RvAttr attribute(RvAttrKind kind);
    RvAttr compile(std::string_view text, RvAttrKind kind);

    // The attribute of that name, if Modify may change it in the target's style.
    const RvAttribute& modifiable(const RvAttributeTable& table, std::string_view name) const;
    // Reads a value into the field, for every form that has one.
    void assign(const RvAttribute& attribute);

    void needsNewEditor(RvColumn& column);
    // Chooses the cursor again for where the mouse is.
    void refreshPointer();

    RvInstance& shown;
    RvTokens tokens;
    Flags<RvPending> pending;
    std::vector<RvObjectRef> newEditors;
    bool carriesOver = false;  // The crosstab can take the statement's change without being recalculated.
    bool stopped = false;

private:
    RvInstance* target_ = nullptr;
    std::vector<std::unique_ptr<RvPin>> pins_;
};

// Each starts at the value, except that the first reads its own "=". The column object may be null.
void rvModifyRecordView(RvModifyContext& context, std::string_view name);
void rvModifyObject(RvModifyContext& context, RvObject& object, std::string_view name);
void rvModifyColumn(RvModifyContext& context, RvColumn* object, int column, std::string_view name);

// Each starts after the statement's word.
void rvModifyCreate(RvModifyContext& context);
void rvModifyDestroy(RvModifyContext& context);
void rvModifyTable(RvModifyContext& context);

// For every attribute of an object that has a field or is the slide-up word.
void rvAssignToObject(RvModifyContext& context, RvObject& object, const RvAttribute& attribute);
// Repaints the object and notes what must follow the change.
void rvObjectChanged(RvModifyContext& context, RvObject& object, const RvAttribute& attribute);
void rvRedrawObject(RvInstance& view, RvObject& object);

// `firstVisibleRow` is the one from before the statements. False when the crosstab could not be recalculated.
bool rvModifyAfterEffects(RvModifyContext& context, int firstVisibleRow);
