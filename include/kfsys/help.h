/* Help for the dialogs of the library and its hosts. */
#ifndef KFSYS_HELP_H
#define KFSYS_HELP_H

#include <kfvm/base.h>

VM_BEGIN_DECLS

/* Shows the help topic of a dialog. The host context may be null. Answers whether a topic was shown. */
BOOL VM_API KF_HelpForDialogEx(void* hostContext, int helpId);

VM_END_DECLS

#endif
