/*
 * Compiles definitions into published handles, and describes and modifies the definition of a live
 * view. Describing and modifying enter the instance behind a window; a nested view is first
 * attached to its parent's row unless it is a crosstab being filled. Returned texts are copied
 * into the instance's pool, and the caller gives them back through rvStgFree.
 */
#include <recordview/syntax.h>

#include <algorithm>

#include "base/pool.h"
#include "base/strings.h"
#include "compiler/compile.h"
#include "model/composite_objects.h"
#include "model/nesting.h"
#include "services/enter.h"
#include "services/props.h"

namespace {

constexpr RvEntry<char*> kAttachesItself{RvWhenNested::Leave};

// A crosstab that is being filled works on its own rows.
bool needsParentRow(const RvInstance& view) {
    return view.isNested() && !view.modeFlags.has(RvMode::CrosstabFilling);
}

// A child answers for the parent row that it last showed.
char* describeNested(RvInstance& child, const char* request) {
    RvInstance* parent = rvNestParent(child);
    const RvNestContext& nesting = child.state<RvNestContext>();
    const RvReport* report = nesting.report.as<RvReport>();
    if (!parent || !report)
        return nullptr;
    // An attached row below 0 is raised to 0, so a child that has shown no row yet answers for the
    // first. The attachment must stay in scope until the text is copied.
    const RvNestAttachment attachment{*parent, *report, std::max(nesting.attachedRow, 0)};
    return attachment.failed() ? nullptr
                               : child.state<RvPool>().copy(rvDescribeText(*attachment.child(), textOf(request)));
}

}  // namespace

RvHandle RV_API rvCompile(const char* syntax, char* error, void* ownerContext, DWORD) {
    return rvGuarded<RvHandle>(nullptr, [&]() -> RvHandle {
        // The presence of an error buffer selects the quiet compile; the buffer is written when
        // there is an error text and otherwise left untouched.
        const RvCompiled compiled = error ? rvCompileQuietly(textOf(syntax), ownerContext)
                                          : RvCompiled{rvCompileSyntax(textOf(syntax), ownerContext), {}};
        if (!compiled.error.empty())
            copyText(error, RV_COMPILE_ERROR_SIZE, compiled.error);
        return compiled.view ? compiled.view->publish() : nullptr;
    });
}

char* RV_API rvDescribe(HWND window, const char* request) {
    return rvEnter(window, kAttachesItself, [&](RvInstance& view) {
        return needsParentRow(view) ? describeNested(view, request)
                                    : view.state<RvPool>().copy(rvDescribeText(view, textOf(request)));
    });
}

char* RV_API rvModify(HWND window, const char* statements) {
    return rvEnter(window, kAttachesItself, [&](RvInstance& view) -> char* {
        // Held until the modification is done; a failed attachment is reported as a syntax error.
        const RvNestAttachment attachment{view, needsParentRow(view)};
        const std::optional<std::string> error = attachment.failed() ? rvMessageLoad(RvString::IncorrectSyntax, {1, 1})
                                                                     : rvModifyText(view, textOf(statements));
        return error ? view.state<RvPool>().copy(*error) : nullptr;
    });
}

void RV_API rvStgFree(HWND window, void* block) {
    if (RvInstance::fromWindow(window))
        RvPool::free(block);
}
