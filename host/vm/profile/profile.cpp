#include <kfvm/profile.h>

int VM_API vmProfileGetString(const char* section, const char* key, const char* fallback, char* buffer, int size) {
    if (!section || !key || !buffer || size < 1)
        return 0;
    return static_cast<int>(GetProfileStringA(section, key, fallback, buffer, size));
}
